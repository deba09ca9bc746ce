// Which character divides the fields of a text file's lines, for the import's Step 1. The
// import reads commas and fixed columns only; a file written with semicolons (a spreadsheet
// set for decimal commas), tabs or blanks between its fields, or one column of numbers written
// with decimal commas, is named, with how to save it again, so that no type is proposed that
// would cut its fields wrong. Where the comma reading is taken but another is about as likely
// (a semicolon file with decimal commas, numbers with a decimal comma or a thousands
// separator), Step 1 says so beside the type proposed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

// DecimalComma: no separator; one number a line, written with a decimal comma, which a
// comma-separated reading would cut in two. Blanks: fields between blanks that do not stand
// in fixed columns (or are quoted, or hold decimal commas), as R's write.table() writes them.
// FixedDecimalComma: fixed columns whose numbers are written with decimal commas.
enum class FieldSeparator { None, Comma, Semicolon, Tab, DecimalComma, Blanks, FixedDecimalComma };

namespace asciimsg {
// Step 1, under the types, and again in a box when Next finds no type chosen.
inline constexpr const char* kSemicolonFile =
    "The fields of this file are separated by semicolons (;).  Tabulor reads fields separated "
    "by commas, or in fixed columns: save the file again from the spreadsheet as "
    "comma-separated values, with a full stop (.) as the decimal mark, and import that file.";
inline constexpr const char* kTabFile =
    "The fields of this file are separated by tabs.  Tabulor reads fields separated by commas, "
    "or in fixed columns: save the file again from the spreadsheet as comma-separated values, "
    "with a full stop (.) as the decimal mark, and import that file.";
inline constexpr const char* kBlanksFile =
    "The fields of this file are separated by blanks, and do not stand in fixed columns (or "
    "are in quotation marks).  Tabulor reads fields separated by commas, or in fixed columns: "
    "save the file again as comma-separated values, with a full stop (.) as the decimal mark, "
    "and import that file.";
// After any of them, where the file's numbers are written with decimal commas.
inline constexpr const char* kFullStopAdvice =
    "  Its numbers are written with a decimal comma (3,5): a spreadsheet writes a full stop "
    "instead when its language setting (locale) is one that uses it, such as English; change "
    "that setting before you save the file.";
// Instead, where every such number has three digits after its comma (1,234).
inline constexpr const char* kCommaMarkAdvice =
    "  Its numbers are written with a comma (1,234), which may be a decimal comma or a "
    "thousands separator: save them with a full stop (.) as the decimal mark and no thousands "
    "separator (a spreadsheet writes a full stop when its language setting (locale) is one that "
    "uses it, such as English).";
inline constexpr const char* kDecimalCommaFile =
    "The numbers of this file are written with a decimal comma (3,5), one to a line.  Tabulor "
    "reads a full stop (.) as the decimal mark, and read as comma-separated values each number "
    "would be cut in two at its comma: save the file again from the spreadsheet with its "
    "language setting (locale) set to one that writes a full stop, such as English, and import "
    "that file.  If the commas do divide the fields, choose Comma-Separated.";
inline constexpr const char* kCommaMarkFile =
    "The numbers of this file are written with a comma (1,234), one to a line: a decimal comma "
    "or a thousands separator.  Read as comma-separated values each number would be cut in two "
    "at its comma: save the file again with a full stop (.) as the decimal mark and no "
    "thousands separator (a spreadsheet writes a full stop when its language setting (locale) "
    "is one that uses it, such as English), and import that file.  If the commas do divide the "
    "fields, choose Comma-Separated.";
inline constexpr const char* kFixedDecimalCommaFile =
    "The numbers of this file are written with a decimal comma (3,5), in fixed columns.  "
    "Tabulor reads a full stop (.) as the decimal mark: read in fixed columns these numbers "
    "would be missing, and read as comma-separated values each would be cut in two.  Save the "
    "file again with a full stop as the decimal mark (a spreadsheet writes one when its "
    "language setting (locale) is one that uses it, such as English), and import that file.";
inline constexpr const char* kSemicolonCaption = "Fields Separated by Semicolons";
inline constexpr const char* kTabCaption = "Fields Separated by Tabs";
inline constexpr const char* kBlanksCaption = "Fields Separated by Blanks";
inline constexpr const char* kDecimalCommaCaption = "Numbers Written with Decimal Commas";
// Step 1, under the types, with the comma type proposed: where another reading is about as
// likely. Each is one paragraph; several are shown one under the other.
// Quoted fields that are such numbers: imported as texts, as every quoted field.
inline constexpr const char* kQuotedDecimalCommas =
    "Some fields of this file are numbers written with a decimal comma in quotation marks "
    "(\"3,5\"), which Tabulor imports as texts, as every field in quotation marks.  To import "
    "them as numbers, save the file again from the spreadsheet with its language setting "
    "(locale) set to one that writes a full stop (.) as the decimal mark, such as English, and "
    "import that file.";
inline constexpr const char* kQuotedCommaMarks =
    "Some fields of this file are numbers written with a comma in quotation marks (\"1,234\"), "
    "which may be a decimal comma or a thousands separator; Tabulor imports them as texts, as "
    "every field in quotation marks.  To import them as numbers, save the file again with a "
    "full stop (.) as the decimal mark and no thousands separator, and import that file.";
inline constexpr const char* kQuotedThousands =
    "Some fields of this file are numbers written with thousands separators in quotation marks "
    "(\"1,200.50\"), which Tabulor imports as texts, as every field in quotation marks.  To "
    "import them as numbers, save the file again from the spreadsheet with a number format "
    "without thousands separators, and import that file.";
inline constexpr const char* kUnquotedThousands =
    "Some numbers of this file seem to be written with a comma as thousands separator "
    "(1,950.00): read as comma-separated values each is cut in two at that comma, and its row "
    "gets one field more than the names line or the other rows.  Save the file again from the "
    "spreadsheet with a number format without thousands separators, and import that file.";
// Where such numbers stand in every row and no names line tells how many fields a row has.
inline constexpr const char* kEveryRowThousands =
    "The numbers of one column of this file seem to be written with a comma as thousands "
    "separator (1,950.00): read as comma-separated values each is cut in two at that comma, and "
    "no names line shows how many fields a row should have.  Save the file again from the "
    "spreadsheet with a number format without thousands separators, and import that file.  If "
    "commas divide those fields, go on.";
// After either, where some of them are a million or more.
inline constexpr const char* kMillionsCut =
    "  A number of a million or more (4,512,733.50) is cut at each of its commas, into three "
    "fields or more.";
// After either, where such numbers follow a currency sign.
inline constexpr const char* kCurrencySigns =
    "  They follow a currency sign ($1,950.00), which is not part of a number Tabulor reads: "
    "choose a number format without currency signs too.";
inline constexpr const char* kMaySemicolons =
    "Most lines of this file hold semicolons (;) outside quotation marks as well as commas: its "
    "fields may be separated by semicolons, with decimal commas in its numbers (3,5).  If so, "
    "the comma-separated reading cuts them wrong: save the file again from the spreadsheet as "
    "comma-separated values, with a full stop (.) as the decimal mark, and import that file.  "
    "If commas divide the fields, go on.";
inline constexpr const char* kMayTabs =
    "Most lines of this file hold tabs as well as commas: its fields may be separated by tabs.  "
    "If so, the comma-separated reading cuts them wrong: save the file again from the "
    "spreadsheet as comma-separated values, with a full stop (.) as the decimal mark, and "
    "import that file.  If commas divide the fields, go on.";
inline constexpr const char* kMayDecimalCommas =
    "Each line of this file is two whole numbers divided by a comma (3,5): it may be one column "
    "of numbers written with a decimal comma.  If so, save the file again from the spreadsheet "
    "with its language setting (locale) set to one that writes a full stop (.) as the decimal "
    "mark, such as English, and import that file.  If commas divide two fields, go on.";
// Where the commas of most lines lie inside numbers between blanks, as written with a decimal
// comma, and the fields do not stand in fixed columns.
inline constexpr const char* kMayBlanksDecimalCommas =
    "Most lines of this file hold numbers written with a decimal comma (3,5) between blanks: "
    "its fields may be separated by blanks, or stand in fixed columns, and read as "
    "comma-separated values each such number is cut in two, its decimals read as a field of "
    "their own.  If so, save the file again as comma-separated values, with a full stop (.) as "
    "the decimal mark, and import that file.  If commas divide the fields, go on.";
// Where one number a line, some with a decimal comma, stands among many other values.
inline constexpr const char* kMayDecimalCommasManyOdd =
    "Most lines of this file hold one number, some of them written with a comma (3,5), and many "
    "lines hold another value (n/a, <0,05): it may be one column of numbers written with a "
    "decimal comma, and read as comma-separated values each such number is cut in two.  If so, "
    "save the file again from the spreadsheet with its language setting (locale) set to one "
    "that writes a full stop (.) as the decimal mark, such as English, and import that file.  "
    "If commas divide two fields, go on.";
// Step 1, under the rows to omit, when two lines or more of texts alone go before the data.
inline constexpr const char* kTitleLines =
    "The first %d lines look like a title above the names of the variables.  They will be read "
    "as data unless you type %d in \"Rows (lines) to omit before the data\".";
// Step 3, under the ruler, when a row shown holds a tab.
inline constexpr const char* kTabMarkNote = "Each \xBB in the rows is a tab: it takes one column.";
}  // namespace asciimsg

// How Step 3 shows a tab of a row under the ruler: one column, as the column list counts it.
inline constexpr char kRulerTabMark = '\xBB';

// The fields of `line` between `separator`s outside double quotation marks (as written,
// quotation marks kept).
std::vector<std::string_view> SplitOutsideQuotes(std::string_view line, char separator);

// "3,385", "-44,5": one comma between digits, and a number as the import reads it once the
// comma is a full stop. Blanks around it are allowed.
bool IsDecimalCommaNumber(std::string_view field);

// $, euro, pound, yen: the signs a spreadsheet writes before an amount.
bool IsCurrencySign(char c);

// "1,234", "12,345,678", "-1,200.50": digits grouped by threes with commas; `fraction` tells
// whether a full stop and decimals follow.
bool IsThousandsNumber(std::string_view field, bool* fraction = nullptr);

// The separator of `lines` (lines from all over the file; blank lines passed over), by weighing
// each reading: cut at commas, semicolons, tabs or blanks, how many lines get the usual number
// of fields, and hold no field that reading cannot explain (a quoted text with more after it; a
// field the comma cuts out of "Arctic fox;3,385" holding a semicolon between a text and a
// number; between semicolons, a comma that is neither a decimal mark nor before a blank), and,
// as many lines being read well, how many fields are numbers (one written with a decimal comma
// counts where commas do not divide the fields). Leading lines of one text without the separator
// are titles. The comma wins a tie: its reading imports, a note says what else the file may be
// (ReadingDoubts). Where the commas are decimal marks of numbers one to a line, or between blanks,
// DecimalComma, Blanks or FixedDecimalComma; the last only where blanks pad the lines into
// columns (a comma file's lines are never padded, whatever one of them holds). None when
// nothing fits. `written`, where given, are
// the same lines with one column per character as the file's writer counted them (accents
// written apart): fields that stand in fixed columns counted either way are fixed columns.
FieldSeparator GuessFieldSeparator(const std::vector<std::string_view>& lines,
                                   const std::vector<std::string_view>& written = {});

// Step 1's note for a file the import would cut wrong (Semicolon, Tab, Blanks, DecimalComma,
// FixedDecimalComma), with kFullStopAdvice (or kCommaMarkAdvice) where the fields of `lines`
// hold numbers written with a decimal comma; empty for None and Comma.
std::string SeparatorNote(FieldSeparator separator, const std::vector<std::string_view>& lines);
const char* SeparatorCaption(FieldSeparator separator);
// Step 1's notes for a comma file (Comma or None) where another reading is about as likely:
// semicolons or tabs on most lines, one column of decimal commas, quoted numbers with decimal
// commas or thousands separators, unquoted thousands separators (after a currency sign or not,
// in some rows or in every row, in one price column or more). Paragraphs joined by a line
// break; empty where the comma reading is clearly right.
std::string ReadingDoubts(const std::vector<std::string_view>& lines, FieldSeparator separator);

// The lines Step 1 weighs: the first `head`, then lines spread evenly over the rest of `text`
// (at most about `spread`), the sum of their lengths kept within `bytes` (the first line always
// in).
std::vector<std::string_view> SampleLines(std::string_view text, std::size_t head = 200,
                                          std::size_t spread = 800, std::size_t bytes = 4u << 20);

// A row under Step 3's ruler: each tab shown as kRulerTabMark, so that column N of the ruler
// is byte N of the record.
std::string RulerRowText(std::string_view row);

}  // namespace tb
