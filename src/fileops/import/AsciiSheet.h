// Import of ASCII text data: a comma-separated file (text values in quotation marks) or a
// fixed-field file with a column list typed by the user becomes a new data set. The wizard
// (AsciiWizard) fills this sheet step by step; the engine reads all rows once to learn every
// variable's type, range, decimals and text width, chooses the storage kinds, writes the
// definitions and then the cases in blocks. Rows are read one by one: a short row leaves its
// last variables missing, surplus fields are dropped, blank rows are skipped, and each of these
// is told once with counts and the first rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/FileLayout.h"
#include "fileops/import/AsciiSeparators.h"
#include "fileops/import/AsciiText.h"

namespace tb {

class CTabulorDoc;
class ProgressSink;

namespace asciimsg {
inline constexpr const char* kCaption = "Import ASCII Text File";
inline constexpr const char* kCannotOpen = "Unable to open ASCII text file.";
inline constexpr const char* kEmptyFile = "The ASCII text file is empty.";
inline constexpr const char* kTooLarge =
    "The ASCII text file is too large to import: it holds %lld bytes, and a data set can take "
    "the data of at most %lld.";
inline constexpr const char* kNoMemoryFile =
    "Not enough memory to read the ASCII text file (%lld bytes).";
inline constexpr const char* kRowTooLong =
    "Row %lld of the ASCII text file is longer than %lld characters, more than one case of a "
    "data set can hold (%d variables of at most %d characters).  The file was not read "
    "further: it is probably not a data file, or its rows do not end in line breaks.";
inline constexpr const char* kTooManyVariables =
    "Number of Variables must be at most %d: a data set holds no more.";
inline constexpr const char* kNotText =
    "Warning!  The file is probably NOT an ASCII text file -- it contains non-alphabetic "
    "characters (i.e. not '0-9', 'a-z', 'A-Z', or punctuation).  The file is probably some "
    "program's internal format, such as SPSS .sav format, or is not a data set at all.";
// A note in the form for one and in the form for more, which takes the count first.
struct CountedNote {
    const char* one;
    const char* many;
};
inline constexpr CountedNote kUnmappable{
    "1 character of the file has no Windows-1252 form; it was imported as \"?\".",
    "%d characters of the file have no Windows-1252 form; each was imported as \"?\"."};
// Marks beyond what a letter carries (kMostMarksInARow), dropped while the file is composed.
inline constexpr CountedNote kMarksDropped{
    "1 accent written apart from its letter was dropped: Tabulor keeps at most 30 in a row after "
    "a letter (row %s).",
    "%lld accents written apart from their letters were dropped: Tabulor keeps at most 30 in a "
    "row after a letter (first rows: %s)."};
// Step 3, under the ruler, when a row shown holds an accent written apart from its letter.
inline constexpr const char* kAccentsApartNote =
    "Each accent written apart from its letter takes a column of its own, as in the file: it "
    "shows after its letter, and the import joins it to the letter.";
inline constexpr const char* kRowsNotNumber =
    "The number of rows (lines) dropped must be between 0 and 9";
inline constexpr const char* kRowsNotNumberCaption = "Not A Number";
inline constexpr const char* kNotEnoughLines =
    "The number of rows (lines) dropped is more than the total lines in the file.";
inline constexpr const char* kNotEnoughLinesCaption = "Not Enough Lines";
inline constexpr const char* kRowEmpty =
    "The first data row (line) has a length of 0 -- you probably need to increase the number of "
    "rows dropped from the start of the file.";
inline constexpr const char* kRowEmptyCaption = "Row Is Empty";
inline constexpr const char* kBadVariables = "Number of Variables must be at least 1.";
inline constexpr const char* kBadVariablesCaption = "Invalid Number of Variables";
inline constexpr const char* kBadCommaCases =
    "Number of Cases must be at least 1, or 0 if you want Tabulor to find the number by reading "
    "to the end of the file.";
inline constexpr const char* kBadCasesCaption = "Invalid Number of Cases";
inline constexpr const char* kBadColumns = "Number of columns must be a valid number greate than 0";
inline constexpr const char* kBadColumnsCaption = "Invalid Number of Columns";
inline constexpr const char* kBadFixedCases =
    "Number of cases must be a valid number greate than 0";
inline constexpr const char* kTooManyCommaCases =
    "Number of Cases must be at most 9,999,999: a data set holds no more.";
inline constexpr const char* kTooManyFixedCases =
    "Number of cases must be at most 9,999,999: a data set holds no more.  To import the first "
    "9,999,999 cases of the file, type 9999999.";
inline constexpr const char* kSizeCaption = "Cases Don't Match File Size";
inline constexpr const char* kExtraBytes =
    "Note:  Columns and cases would leave %d extra bytes unused at the end of the file.  The "
    "bytes could be non-data line(s) such as comments, or your columns or cases could be wrong.";
inline constexpr const char* kMoreBytes =
    "Warning:  Columns and cases would require %d more bytes than are in the file.  If you don't "
    "change your columns or cases, some cases will be left filled with Missing Data.";
// Rows of unequal length: the file's rows, not its bytes, are weighed against the cases.
inline constexpr const char* kFewerRows =
    "Warning:  The file holds only %d data rows, fewer than the %d cases.  The import will read "
    "the %d rows.";
inline constexpr const char* kMoreRows =
    "Note:  The file holds %d data rows; only the first %d will be imported as cases.";
inline constexpr const char* kRestoreNote =
    "\r\n(You can restore the original cases and columns by moving back to step 1.)";
inline constexpr const char* kAutoFillNote =
    "Note: the list of auto-filled columns is probably NOT correct!\r\nYou must replace the "
    "columns for any variable that is in more than one column (e.g. change '10,11,12' to "
    "'10-12,') and you must also place an 'A' before alpha variables.";
// Step 1, under the rows to omit, when the first line is texts over a line of numbers.
inline constexpr const char* kNamesLine =
    "The first line looks like the names of the variables.  It will be read as data (case 1) "
    "unless you type 1 in \"Rows (lines) to omit before the data\".";
// Step 1, when the first line holds numbers in order that may be labels (years, times, class
// boundaries) over rows of numbers of their kind that do not run as they do.
inline constexpr const char* kMayNamesLine =
    "The first line may be the names of the variables: it holds numbers in order, as years or "
    "times across a table are written.  It will be read as data (case 1) unless you type 1 in "
    "\"Rows (lines) to omit before the data\"; type 1 if it names the variables.";
// The same of the levels of a pivot table whose lowest level is such numbers, and of a title
// above such a line.
inline constexpr const char* kMayNamesLines =
    "The first %d lines may be the names of the variables, in levels: the lowest level holds "
    "numbers in order under each label above it, as years or times across a table are written.  "
    "They will be read as data unless you type %d in \"Rows (lines) to omit before the data\"; "
    "type %d if they name the variables.";
inline constexpr const char* kMayTitleLines =
    "The first %d lines may be a title above the names of the variables: the last holds numbers "
    "in order, as years or times across a table are written.  They will be read as data unless "
    "you type %d in \"Rows (lines) to omit before the data\"; type %d if they name the "
    "variables.";
// Step 1, when the first lines are the names of the variables in levels, as a pivot table's.
inline constexpr const char* kNamesLines =
    "The first %d lines look like the names of the variables.  They will be read as data unless "
    "you type %d in \"Rows (lines) to omit before the data\".";
// With the import's notes, when two or more of the lines Step 1 took for the names were read as
// cases (their rows, their cases, the rows to omit).
inline constexpr const char* kNamesRowsRead =
    "Rows %lld to %lld of the file look like the names of the variables and were imported as "
    "cases %lld to %lld, their names as values.  To leave them out, import the file again and "
    "type %lld in \"Rows (lines) to omit before the data\".";
// With the import's notes, when the line Step 1 took for the names was read as a case (its
// row, its case, the rows to omit); and the columns of numbers its quoted names made texts.
inline constexpr const char* kNamesRowRead =
    "Row %lld of the file looks like the names of the variables and was imported as case %lld, "
    "its names as values.  To leave it out, import the file again and type %lld in \"Rows "
    "(lines) to omit before the data\".";
// A column of numbers holding a few fields in quotation marks (fewer than its numbers) is a
// text variable, as every column holding a quoted field: named, each with its first such field.
inline constexpr CountedNote kQuotedMadeTexts{
    "1 column of numbers holds a field in quotation marks, which is a text, so it was imported "
    "as a text variable, its numbers kept as written (%s).",
    "%lld columns of numbers hold fields in quotation marks, which are texts, so they were "
    "imported as text variables, their numbers kept as written (%s)."};
// The same, where the lines hold numbers in order like labels (years, times, class
// boundaries) over numbers of their kind: said in doubt, as Step 1 said them.
inline constexpr const char* kMayNamesRowsRead =
    "Rows %lld to %lld of the file may be the names of the variables (among them numbers in "
    "order, as years or times across a table are written) and were imported as cases %lld to "
    "%lld.  If they name the variables, import the file again and type %lld in \"Rows (lines) "
    "to omit before the data\".";
inline constexpr const char* kMayNamesRowRead =
    "Row %lld of the file may be the names of the variables (numbers in order, as years or times "
    "across a table are written) and was imported as case %lld.  If it names the variables, "
    "import the file again and type %lld in \"Rows (lines) to omit before the data\".";
inline constexpr CountedNote kNamesMadeTexts{
    "  A name in quotation marks is a text, so the column of numbers under it was imported as a "
    "text variable (%s).",
    "  Names in quotation marks are texts, so %lld columns of numbers under them were imported "
    "as text variables (%s)."};
inline constexpr const char* kNoMemoryVariables = "Not enough memory to hold variable list";
inline constexpr const char* kNoMemoryCases = "Not enough memory to hold case data.";
inline constexpr const char* kListError = "Error in variable list (variable %d): ";
inline constexpr const char* kAlphaNoColumn = "'A' (alpha) must be followed by a column number";
inline constexpr const char* kBadStart = "Not a valid starting column number";
inline constexpr const char* kStartPastEnd = "Starting column number is past end of record";
inline constexpr const char* kHyphenNoStart = "'-' without a starting column number";
inline constexpr const char* kHyphenNoEnd = "'-' without an ending column number";
inline constexpr const char* kBadEnd = "Not a valid ending column number";
inline constexpr const char* kEndPastEnd = "Ending column number is past end of record";
inline constexpr const char* kEndBeforeStart = "Ending column number is LESS than starting column";
inline constexpr const char* kExpectedComma = "Invalid character -- expected ','";
inline constexpr const char* kEmptyItem = "Empty item -- a column number or range is expected";
// Step 3, under a list it proposed.
inline constexpr const char* kProposalNote =
    "Check the list: it takes each run of filled columns as one variable, and fields that touch "
    "look like one run.";
inline constexpr const char* kFewerCases =
    "Warning:  ASCII file only had enough data for %d cases, not the %d cases you specified.";
inline constexpr const char* kNoCases = "The ASCII file holds no data rows to import.";
inline constexpr const char* kCannotCreate = "Unable to create new file (disk full or read-only)";
inline constexpr const char* kEmptyLayout = "Problem creating empty TB4 file";
inline constexpr const char* kNoCaseSpace =
    "Unable to add empty cases to TB4 file (check disk space).";
inline constexpr const char* kCannotWriteCases =
    "Unable to write the case data to the new file (disk full or read-only).";
// The notes of the first pass, told together once. The fields counted in the row notes are
// given as "1 field" or "%d fields".
inline constexpr CountedNote kShortRows{
    "1 row had fewer than %s; its last variables were set to missing (row %s).",
    "%lld rows had fewer than %s; their last variables were set to missing (first rows: %s)."};
inline constexpr CountedNote kLongRows{
    "1 row had more than %s; its extra fields were not imported (row %s).",
    "%lld rows had more than %s; the extra fields were not imported (first rows: %s)."};
inline constexpr CountedNote kBlankRows{"1 blank row was skipped (row %s).",
                                        "%lld blank rows were skipped (first rows: %s)."};
inline constexpr CountedNote kTooLargeNumbers{
    "1 number was too large to store (beyond 3.4028235e38 either way) and was set to missing "
    "(%s).",
    "%lld numbers were too large to store (beyond 3.4028235e38 either way) and were set to "
    "missing (first: %s)."};
// Each field told names its variable, its row and its text.
// A column list that parts a letter from its accent written apart (fixed columns).
inline constexpr CountedNote kPartedAccents{
    "1 field began with an accent written apart from its letter, which stands in the column "
    "before, outside the field: the accent was imported as \"?\" and the letter without it "
    "(%s).  Step 3 shows each accent in a column of its own, after its letter.",
    "%lld fields began with an accent written apart from its letter, which stands in the "
    "column before, outside the field: each such accent was imported as \"?\" and its letter "
    "without it (first: %s).  Step 3 shows each accent in a column of its own, after its "
    "letter."};
// Fixed columns of accents written apart: rows that line their fields up with the rows without
// such accents only when counted the other way than most (a way, the rows).
inline constexpr const char* kAccentOwnColumn =
    "each accent written apart from its letter takes a column of its own";
inline constexpr const char* kAccentWithLetter =
    "each accent written apart from its letter is counted with its letter";
inline constexpr CountedNote kRowsCountedOtherwise{
    "1 row lines up its fields with the other rows only when %s, unlike most rows: its fields "
    "were cut where the other rows have theirs and may be a column or more off (row %s).  "
    "Check its values, or save the file again with every row padded alike.",
    "%lld rows line up their fields with the other rows only when %s, unlike most rows: their "
    "fields were cut where the other rows have theirs and may be a column or more off (first "
    "rows: %s).  Check their values, or save the file again with every row padded alike."};
// Under the ruler when the file holds such rows (the rows, a way).
inline constexpr CountedNote kRulerRowsOtherwise{
    "Row %s lines up its fields only when %s, unlike most rows; the column list cuts it at the "
    "same columns as the others.",
    "Rows %s line up their fields only when %s, unlike most rows; the column list cuts them at "
    "the same columns as the others."};
inline constexpr CountedNote kNotNumbers{
    "1 field of a numeric variable was neither a number nor blank and was set to missing (%s).",
    "%lld fields of numeric variables were neither numbers nor blank and were set to missing "
    "(first: %s)."};
// A column read as text for its many texts keeps its number-like fields as written.
inline constexpr CountedNote kNumbersKeptAsTexts{
    "1 number-like field of a text variable was kept as a text (%s).",
    "%lld number-like fields of text variables were kept as texts (first: %s)."};
// R's NA and the NaN and Inf of other writers (IsMissingMark), unquoted: each field told names
// its variable, its row and its text.
inline constexpr CountedNote kNumericNAs{
    "1 unquoted NA, NaN or Inf field of a numeric variable was taken as missing (%s).",
    "%lld unquoted NA, NaN or Inf fields of numeric variables were taken as missing (first: "
    "%s)."};
inline constexpr CountedNote kTextNAs{
    "1 unquoted NA, NaN or Inf field of a text variable whose other texts are quoted was taken "
    "as a missing text (%s).",
    "%lld unquoted NA, NaN or Inf fields of text variables whose other texts are quoted were "
    "taken as missing texts (first: %s)."};
inline constexpr CountedNote kLogicalNAs{
    "1 unquoted NA, NaN or Inf field of a column holding no other values than TRUE and FALSE "
    "was taken as missing (%s).",
    "%lld unquoted NA, NaN or Inf fields of columns holding no other values than TRUE and FALSE "
    "were taken as missing (first: %s)."};
inline constexpr CountedNote kNAsKept{
    "1 unquoted NA, NaN or Inf field of a text variable was kept as a text (%s).",
    "%lld unquoted NA, NaN or Inf fields of text variables were kept as texts (first: %s)."};
// Numbers of more digits than a double variable holds: a column of them written as digits
// alone (identifiers) is kept as a text; any other such number is stored as the nearest number
// a double holds. Each field told names its variable, its row and its text.
inline constexpr CountedNote kLongWholesKeptAsTexts{
    "1 whole number had more than the 15 digits a number variable keeps, so its variable was "
    "imported as a text, every value as written (%s).",
    "%lld whole numbers had more than the 15 digits a number variable keeps, so their variables "
    "were imported as texts, every value as written (first: %s)."};
inline constexpr CountedNote kLongNumbersRounded{
    "1 number had more than the 15 digits a number variable keeps; its digits after the 15th "
    "may have changed (%s).",
    "%lld numbers had more than the 15 digits a number variable keeps; their digits after the "
    "15th may have changed (first: %s)."};
// Quoted numbers written with a decimal comma are texts: the text variables holding them and no
// other texts are named, each with its first such field.
inline constexpr CountedNote kDecimalCommaTexts{
    "1 text variable holds numbers written with a decimal comma in quotation marks (%s); as "
    "every quoted field, it was imported as a text.  To import them as numbers, save the file "
    "again from the spreadsheet with its language setting (locale) set to one that writes a "
    "full stop (.) as the decimal mark.",
    "%lld text variables hold numbers written with a decimal comma in quotation marks (%s); as "
    "every quoted field, they were imported as texts.  To import them as numbers, save the file "
    "again from the spreadsheet with its language setting (locale) set to one that writes a "
    "full stop (.) as the decimal mark."};
// Quoted numbers whose commas may be decimal commas or thousands separators ("1,234",
// "1,200.50"): texts, named as above.
inline constexpr CountedNote kCommaNumberTexts{
    "1 text variable holds numbers written with commas in quotation marks (%s), which may be "
    "decimal commas or thousands separators; as every quoted field, it was imported as a text.  "
    "To import them as numbers, save the file again with a full stop (.) as the decimal mark "
    "and no thousands separator.",
    "%lld text variables hold numbers written with commas in quotation marks (%s), which may be "
    "decimal commas or thousands separators; as every quoted field, they were imported as "
    "texts.  To import them as numbers, save the file again with a full stop (.) as the decimal "
    "mark and no thousands separator."};
// A fixed-column row with characters beyond the columns per case; takes the columns twice.
inline constexpr CountedNote kLongFixedRows{
    "1 row was longer than the %d columns per case; its characters after column %d were not "
    "imported (row %s).",
    "%lld rows were longer than the %d columns per case; their characters after column %d were "
    "not imported (first rows: %s)."};
// More rows than a data set holds cases: the first 9,999,999 cases are imported. The form for
// one names its row, the form for more the count and the first and last rows.
inline constexpr CountedNote kRowsNotRead{
    "A data set holds at most 9,999,999 cases: the row after case 9,999,999 was not read (row "
    "%lld of the file).",
    "A data set holds at most 9,999,999 cases: the %lld rows after case 9,999,999 were not "
    "read (rows %lld to %lld of the file)."};
}  // namespace asciimsg

// One import record and its source (fixed-field files).
struct ImportVariable {
    VarRecord record;
    std::string name;
    int column = 0;  // fixed-field: first column, from 0
    int width = 0;   // fixed-field: columns read
    bool text = false;
    // First pass.
    bool anyNumber = false;
    bool quotedText = false;  // a non-blank field in quotation marks
    // Quoted fields that are numbers written with a decimal comma ("3,385") and the first of
    // them: a text column of such numbers alone is named after the import. A text in the first row (a names line left in the data) does
    // not hide the column.
    std::int64_t quotedDecimalCommas = 0;
    std::string firstDecimalComma;
    // Of those, one that only a decimal comma explains ("44,5") and one that only thousands
    // separators explain ("1,200.50"): they decide which the file's "3,385" is.
    bool decimalCommaOnly = false;
    bool thousandsOnly = false;
    bool laterText = false;  // a text, quoted or not, below the first row
    // Quoted fields other than numbers written with a comma, and the first of them: in a
    // column of numbers, they alone make it a text variable.
    std::int64_t quotedTexts = 0;
    std::int64_t firstQuotedTextLine = 0;
    std::string firstQuotedText;
    // A quoted text in the row Step 1 took for the names, and a quoted field in any other row.
    bool quotedName = false;
    bool quotedElsewhere = false;
    bool anyNotNumber = false;
    std::int64_t numbers = 0;                  // fields read as numbers
    std::vector<std::int64_t> numberLines;     // the first few rows of them
    std::vector<std::string> numberTexts;      // and their texts
    // Fixed columns whose first column holds an accent written apart from the letter in the
    // column before: the column list parts them.
    std::int64_t partedAccents = 0;
    std::vector<std::int64_t> partedAccentLines;
    std::int64_t notNumbers = 0;               // fields neither numbers nor blank (marks apart)
    std::vector<std::int64_t> notNumberLines;  // the first few rows of them
    std::vector<std::string> notNumberTexts;   // and their texts
    std::int64_t tooLarge = 0;                 // numbers beyond what a range can hold
    std::vector<std::int64_t> tooLargeLines;
    // Numbers of more digits than a double variable holds (FieldNumber::moreDigits): those
    // written as digits alone (identifiers), and those a range holds whose double does not give
    // back the digits written (FieldNumber::lostDigits), stored rounded while the column stays
    // numeric.
    std::int64_t fractionNumbers = 0;  // numbers not written as digits alone
    std::int64_t longWholes = 0;
    std::vector<std::int64_t> longWholeLines;
    std::vector<std::string> longWholeTexts;
    std::int64_t longRounded = 0;
    std::vector<std::int64_t> longRoundedLines;
    std::vector<std::string> longRoundedTexts;
    // A column of whole numbers some of which have more digits than a double holds is a text,
    // each value as written, so that no identifier changes.
    bool longAsText = false;
    // Unquoted fields that are no numbers: missing marks (another program's missing value,
    // IsMissingMark) and others.
    std::int64_t unquotedNAs = 0;
    std::vector<std::int64_t> unquotedNALines;
    std::vector<std::string> unquotedNATexts;
    int markWidth = 0;  // the widest mark, for a text that keeps them
    std::int64_t unquotedTexts = 0;
    std::int64_t unquotedLogicals = 0;  // of them, TRUE and FALSE as R writes them
    // A text variable whose texts are quoted and whose only unquoted texts are missing marks,
    // or a column of TRUE, FALSE and marks alone: the marks are missing, not categories.
    bool naIsMissing = false;
    bool logicalNAs = false;  // naIsMissing in a column of TRUE, FALSE and NA alone
    int decimals = -1;
    int textWidth = 0;
    double low = 0, high = 0;
};

class AsciiSheet {
public:
    // The wizard's state (set by its pages, read by the engine).
    std::filesystem::path sourcePath;
    AsciiSource source;
    int columns = 0;  // first data row without its line end
    int cases = 0;    // 0: not known (read to the end)
    int variables = 0;
    int rowsBefore = 0;
    int rowsAfter = 0;
    std::int64_t dataStart = 0;
    std::int64_t dataEnd = 0;
    int commaFlag = 0;
    int nonTextFlag = 0;
    int crlfFlag = 1;
    // Fixed columns of a file whose accents are written apart count its characters as written
    // (source.columnText), unless only the composed letters line its rows up.
    bool codePointColumns = false;
    // Of such a file, the rows holding an accent written apart that line their fields up with
    // the rows holding none only when counted the other way (told with the import), and the
    // first few of their lines.
    std::int64_t rowsCountedOtherwise = 0;
    std::vector<std::int64_t> rowsCountedOtherwiseLines;
    int recordLength = 0;            // first data row with its line end
    double missingCode = kMissingD;  // kMissingD: no missing code
    int importResult = 0;
    std::vector<ImportVariable> vars;
    ProgressSink* progress = nullptr;  // null: no progress shown
    AsciiLimits limits;

    // Step 1's view of the file.
    std::int64_t lineCount = 0;
    std::vector<AsciiLine> firstLines;  // up to 10
    std::vector<AsciiLine> lastLines;   // up to 10; none for a short file
    std::string preview;                // "\r\n" between lines
    std::string namesNote;              // kNamesLine when the first line looks like names
    // The lines (from 0) that look like the names of the variables, from namesFirst to
    // namesLine, the last line before the data; -1 for none. Read as cases, they are told with
    // the import.
    std::int64_t namesFirst = -1;
    std::int64_t namesLine = -1;
    bool namesMay = false;  // they are numbers like the data's, said in doubt
    // Semicolons or tabs between the fields: named on Step 1, and no type is proposed.
    FieldSeparator separator = FieldSeparator::None;
    std::string separatorNote;  // SeparatorNote(separator)
    // A comma file that may be read another way (ReadingDoubts): shown under the types, the
    // type proposed all the same.
    std::string readingNote;

    // Step 1, first activation: reads and examines the source. 0 (after a message) closes the
    // wizard.
    int ExamineSource();
    // Step 1, Next: rows before and after as typed, and the type. -1 after a message (stay).
    int TakeRows(const std::string& before, const std::string& after, bool comma);
    // Step 1, Next with no type chosen (none is proposed for a file whose fields semicolons or
    // tabs divide): names the separator again; -1 (stay).
    int RefuseNoType() const;
    // Step 2 comma-separated: activation (counts the fields of the first data record).
    void PrepareCommaCounts();
    // Step 2 comma-separated, Next: -1 after a message.
    int TakeCommaCounts(const std::string& variablesText, const std::string& casesText,
                        const std::string& missingText);
    // Step 2 fixed-field: the estimated cases; activation stores it while cases is 0.
    int EstimatedCases() const;
    void PrepareFixedCounts();
    // Step 2 fixed-field, Next: -1 after a message; the size note does not stop it.
    int TakeFixedCounts(const std::string& columnsText, const std::string& casesText,
                        const std::string& missingText);
    // Step 3: the ruler's two lines and the rows shown under it.
    std::vector<std::string> RulerLines() const;
    std::vector<std::string> RulerRows() const;
    // The note under the ruler: kTabMarkNote when a row shown holds a tab, kAccentsApartNote
    // when one holds an accent written apart, else empty.
    std::string RulerNote() const;
    std::string AutoFillList() const;
    // The list Step 3 proposes: one item per run of columns filled in some data row, "A"
    // before a run holding a text that is no number. Fields that touch look like one run, so a
    // list is proposed only for rows that are each one run of filled columns, not all over the
    // same columns (values of unequal length: a file of one variable). Otherwise empty: the
    // user types the list.
    std::string ProposedColumnList() const;
    // The data rows up to the last one that is not empty, and the widest of them.
    struct DataRows {
        std::int64_t rows = 0;
        std::int64_t widest = 0;
        bool equal = true;  // every row as long as the first
    };
    DataRows ScanDataRows() const;
    int EstimatedCases(const DataRows& rows) const;  // from rows already scanned
    // Finished: the summary of the settings.
    std::string SummaryText() const;

    // The engine.
    int DefineCommaVariables();
    // 1, or 0 with `errorPosition` set after a message.
    int ParseColumnList(const std::string& list, int& errorPosition);
    // Writes the new data set into `made` (left open on its working file). 1 on success; 0
    // after a message or a Cancel, with no file left behind.
    int RunAsciiImport(DataSetFile& made);
    // RunAsciiImport, and on success the new data set becomes the document's, untitled and
    // modified. On failure the document is left as it was.
    int ImportIntoDocument(CTabulorDoc& doc);

    // The steps of RunAsciiImport.
    int ReadCommaCases();
    int ReadFixedCases();
    // Whether a fixed-column line is left out: an empty line, unless it is a case of the one
    // variable before the end of the text.
    bool SkipsFixedLine(const AsciiLine& l, std::int64_t textEnd) const;
    int WriteImportDefinitions(DataSetFile& made);
    int WriteImportCases(DataSetFile& made);

private:
    void ResetFirstPass();
    void NamesRowRead(std::int64_t row);  // a names line (row from 1) read as the latest case
    // After the first pass: a numeric column of whole numbers too long for a double becomes a
    // text (ImportVariable::longAsText).
    static void KeepLongWholesAsText(ImportVariable& v);
    void ChooseKinds();
    void TellNotes();
    // Counts one field of a variable in the first pass; returns what the field is.
    FieldNumber::Kind NoteNumber(ImportVariable& v, std::string_view field, std::int64_t line);
    // The text the data rows are cut from: as written for code-point columns, else composed.
    const std::string& SourceText() const;
    std::string_view DataRegion() const;
    // The rows shown under the ruler, as their bytes.
    std::vector<std::string_view> RulerBytes() const;
    // Calls `each(column, character)` for each character the code page lacks in `row`, a part
    // of source.columnText.
    template <class Each>
    void ForEachColumnMark(std::string_view row, Each each) const;
    std::int64_t DataFirstLine() const;
    // A reader of the data rows as the first pass and the writing read them.
    CsvReader CommaReader() const;
    bool Step(long done, long total);

    std::int64_t readCases_ = 0;
    // The first and last cases read from the names lines, and their rows (from 1); 0 for none.
    std::int64_t namesCase_ = 0, namesLastCase_ = 0, namesRow_ = 0, namesLastRow_ = 0;
    // Rows beyond the most cases a data set holds, and the lines of the first and the last.
    std::int64_t rowsNotRead_ = 0, firstNotRead_ = 0, lastNotRead_ = 0;
    std::int64_t shortRows_ = 0, longRows_ = 0, blankRows_ = 0;
    std::vector<std::int64_t> shortFirst_, longFirst_, blankFirst_;
    std::int64_t bytesPerCase_ = 0;
};

}  // namespace tb
