/*
 * Turns the data part of a text file into a new data set, reading the rows twice. RunAsciiImport
 * drives it: a first pass (ReadCommaCases or ReadFixedCases) counts rows and gathers per variable
 * what its fields look like, TellNotes reports what the user should know, ChooseKinds turns the
 * findings into storage kinds, and WriteImportCases reads the same rows again and stores them in
 * blocks. The variables must be defined beforehand, by DefineCommaVariables or ParseColumnList.
 * The passes share the counts kept in each ImportVariable and the row count in `cases`, so both
 * must cut and skip rows by the same rules.
 */
#include "fileops/import/AsciiSheet.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <system_error>
#include <utility>

#include "datastore/BigMats.h"
#include "datastore/CaseMatrix.h"
#include "datastore/FileRebuild.h"
#include "datastore/NumberDigits.h"
#include "datastore/OpenText.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "fileops/newfile/NewFileRules.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/NewDataSetHandOver.h"

namespace tb {

namespace {

constexpr int kMaxCases = AsciiLimits::kMaxCases;
// Rows written to the data set in one go. The text buffer of WriteImportCases is laid out for this
// many rows, so its offsets depend on the constant too.
constexpr int kBlockCases = 30;
constexpr int kMaxFixedText = 120;  // wider texts become open-ended texts
constexpr int kMaxDecimals = 13;
constexpr int kFirstRowsTold = 3;
constexpr int kColumnsNamed = 10;  // columns a note names before "..."

void Tell(const std::string& text) {
    CurrentReporter().Show(text, asciimsg::kCaption, MsgIcon::Warning, MsgButtons::Ok);
}

std::string LineList(const std::vector<std::int64_t>& lines) {
    std::string out;
    for (std::int64_t l : lines) {
        if (!out.empty()) out += ", ";
        out += std::to_string(l);
    }
    return out;
}

// Keeps the line numbers of the first few finds alone; callers hold the full count in a separate
// counter, which goes on growing after this list is full.
void Remember(std::vector<std::int64_t>& first, std::int64_t line) {
    if (first.size() < kFirstRowsTold) first.push_back(line);
}

// Gives a variable of a column list a name of at most 10 characters, by taking digits out of the
// middle: item 1234 at column 123456 makes "V1234c123456", 12 characters, of which the first 20 -
// 12 = 8 and those from position 10 on stay, "V1234c12" and "56".
std::string FixedName(int item, int column) {
    std::string name = CFormat("V%dc%d", item, column);
    const int l = static_cast<int>(name.size());
    if (l > 10) name = name.substr(0, static_cast<std::size_t>(20 - l)) + name.substr(10);
    return name;
}

// A variable's range is kept in floats: a number that rounds beyond the largest float would
// make it infinite. Below half a float step above the largest, it rounds down to it.
bool RangeHolds(double v) {
    // The comparison is strict because the bound lies exactly halfway between the largest float
    // and the next step, and a tie rounds to even, which here is infinity. A NaN compares false
    // and so does not hold either.
    return std::fabs(v) < 0x1.ffffffp+127;
}

// A field's text as a note shows it: in quotation marks, a long one cut.
std::string QuotedField(std::string_view text) {
    constexpr std::size_t kShown = 20;
    if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kShown)) + "...\"";
}

// A note in its form for one, or in its form for more with the count first.
template <class... Args>
std::string CountedText(const asciimsg::CountedNote& note, long long count, Args... args) {
    // The form for one gets no count, so the two formats differ in their arguments: the count is
    // the first argument of the many form and absent from the other. Callers here ask only with a
    // count above zero.
    return count == 1 ? CFormat(note.one, args...) : CFormat(note.many, count, args...);
}

}  // namespace

// The offsets dataStart and dataEnd refer to the string returned here, so they must have been
// measured in that same text. The column text serves the fixed-column reading alone; a comma file
// is read from the plain text whatever codePointColumns says.
const std::string& AsciiSheet::SourceText() const {
    return codePointColumns && !commaFlag ? source.columnText : source.text;
}

// The rows to import, as a view into the source text: it is valid only while that text stays
// unchanged. Both ends are clamped, the end to no less than the start, so offsets outside the text
// give a shorter or empty region: in a text of 100 bytes, a start of 120 and an end of 80 both
// become 100.
std::string_view AsciiSheet::DataRegion() const {
    const std::string& text = SourceText();
    const auto size = static_cast<std::int64_t>(text.size());
    const std::int64_t from = std::clamp<std::int64_t>(dataStart, 0, size);
    const std::int64_t to = std::clamp<std::int64_t>(dataEnd, from, size);
    return std::string_view(text)
        .substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

// Line numbers in the notes count from 1 at the top of the file, so the lines before the region
// are added in.
std::int64_t AsciiSheet::DataFirstLine() const {
    return rowsBefore + 1;
}

// Both passes build their reader here, so the second one meets the same records in the same order
// as the first. Negative counts are raised to 0 before the cast, which would otherwise make them
// huge.
CsvReader AsciiSheet::CommaReader() const {
    // One field more than the variables tells a long row; the rest is only counted. In a file
    // of one variable a line of blanks is a missing value (as the comma export writes it).
    return CsvReader(DataRegion(), DataFirstLine(),
                     static_cast<std::size_t>(std::max(variables, 0)) + 1, variables == 1);
}

// Reports progress in thousandths, to match Start(1000): 50 of 200 is 250. True means that the
// work is to stop, and the callers then return 0 without a message; without a progress display it
// is false.
bool AsciiSheet::Step(long done, long total) {
    return progress && progress->Step(total > 0 ? 1000L * done / total : 0) != 0;
}

// Sets up V1, V2 and so on for a comma file from the count in `variables`. The kinds and widths
// given here are provisional: ResetFirstPass clears them, and ChooseKinds sets them again from all
// the rows read.
int AsciiSheet::DefineCommaVariables() {
    try {
        vars.assign(static_cast<std::size_t>(std::max(variables, 0)), ImportVariable{});
    } catch (const std::bad_alloc&) {
        vars.clear();
        Tell(asciimsg::kNoMemoryVariables);
        return 0;
    }
    // The first record gives a first idea of the types; the first pass decides over all rows.
    CsvReader reader(DataRegion(), DataFirstLine(), vars.size());
    std::vector<CsvField> fields;
    reader.Next(fields);
    for (int i = 0; i < variables; ++i) {
        ImportVariable& v = vars[static_cast<std::size_t>(i)];
        v.name = CFormat("V%d", i + 1);
        v.record.number = i + 1;
        v.record.rangeCheck = -1;
        // The first record may have fewer fields than there are variables; those beyond it start
        // as numbers.
        const bool quoted =
            i < static_cast<int>(fields.size()) && fields[static_cast<std::size_t>(i)].quoted;
        v.record.kind = quoted ? static_cast<int>(StorageKind::FixedText)
                               : static_cast<int>(StorageKind::Float64);
        v.record.width =
            quoted ? static_cast<int>(fields[static_cast<std::size_t>(i)].text.size()) : -1;
    }
    return 1;
}

// Reads a list such as "1-3, A5-8, 12" into variables: here a number in columns 1 to 3, a text in
// 5 to 8 and a number in 12. `columns` must be known, since it bounds each item. The old variables
// stay until the whole list has been read without error. On a syntax error errorPosition is the
// offset where reading stopped, on success it is -1.
int AsciiSheet::ParseColumnList(const std::string& list, int& errorPosition) {
    struct Item {
        bool text;
        int start, end;
    };
    std::vector<Item> items;
    const std::string& s = list;
    std::size_t i = 0;
    const auto skip = [&] {
        while (i < s.size() && s[i] == ' ') ++i;
    };
    // All digits are consumed, but the value stops growing once it reaches 1,000,000,000. It thus
    // stays below ten thousand million, and a long run of digits cannot overflow.
    const auto number = [&](long long& value) {
        value = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (value < 1000000000LL) value = value * 10 + (s[i] - '0');
            ++i;
        }
    };
    // Items are stored only when complete, so the one at fault is one past those stored. The
    // result 0 lets each check leave the parser with a single return.
    const auto fail = [&](const char* why) {
        errorPosition = static_cast<int>(i);
        Tell(CFormat(asciimsg::kListError, static_cast<int>(items.size()) + 1) + why);
        return 0;
    };
    const auto separator = [&](std::size_t k) {
        return k >= s.size() || s[k] == ',' || s[k] == '\r' || s[k] == '\n';
    };
    // Blank lines before the first item are no items (Return typed at the list's start).
    while (i < s.size() && (s[i] == ' ' || s[i] == '\r' || s[i] == '\n')) ++i;
    while (true) {
        skip();
        Item item{false, 0, 0};
        if (i < s.size() && (s[i] == 'A' || s[i] == 'a')) {
            item.text = true;
            ++i;
            skip();
            // The column after the A must begin with 1 to 9, so "A0" and a lone "A" both get this
            // message.
            if (i >= s.size() || s[i] < '1' || s[i] > '9') return fail(asciimsg::kAlphaNoColumn);
        }
        if (i < s.size() && s[i] == '-') return fail(asciimsg::kHyphenNoStart);
        if (!item.text && separator(i)) return fail(asciimsg::kEmptyItem);
        long long start = 0;
        number(start);
        // Covers a written 0 and also any character that is no digit, since `number` then reads
        // nothing and leaves 0.
        if (start < 1) return fail(asciimsg::kBadStart);
        if (start > columns) return fail(asciimsg::kStartPastEnd);
        long long end = start;
        skip();
        if (i < s.size() && s[i] == '-') {
            ++i;
            skip();
            if (i >= s.size() || s[i] < '1' || s[i] > '9') return fail(asciimsg::kHyphenNoEnd);
            number(end);
            if (end < 1) return fail(asciimsg::kBadEnd);
            if (end > columns) return fail(asciimsg::kEndPastEnd);
            if (end < start) return fail(asciimsg::kEndBeforeStart);
            skip();
        }
        if (!separator(i)) return fail(asciimsg::kExpectedComma);
        item.start = static_cast<int>(start);
        item.end = static_cast<int>(end);
        items.push_back(item);
        // A separator or the end of the list is certain here; at the end the item just stored was
        // the last.
        if (i >= s.size()) break;
        ++i;
        // Line ends between items are separators too; a comma after blanks is an empty item.
        while (i < s.size() && (s[i] == ' ' || s[i] == '\r' || s[i] == '\n')) ++i;
        // A separator at the end opens no further item: "1-3,5," holds two items, while "1,,5"
        // fails at its second.
        if (i >= s.size()) break;
    }
    try {
        vars.assign(items.size(), ImportVariable{});
    } catch (const std::bad_alloc&) {
        vars.clear();
        Tell(asciimsg::kNoMemoryVariables);
        return 0;
    }
    variables = static_cast<int>(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        ImportVariable& v = vars[k];
        v.text = items[k].text;
        // The list counts columns from 1 and includes both ends; the variable holds an offset from
        // 0 and a width. "5-8" becomes offset 4 and width 4.
        v.column = items[k].start - 1;
        v.width = items[k].end - items[k].start + 1;
        v.name = FixedName(static_cast<int>(k) + 1, items[k].start);
        v.record.number = static_cast<int>(k) + 1;
        v.record.kind = static_cast<int>(v.text ? StorageKind::FixedText : StorageKind::Float64);
        v.record.width = v.text ? v.width : -1;
        v.record.rangeCheck = -1;
    }
    errorPosition = -1;
    return 1;
}

// Must be called after readCases_ has been raised for the row, since that count is taken as its
// case number. The first call fixes the start, as case 0 means none yet, and each call moves the
// end, so names spread over several lines give a span of cases and of lines.
void AsciiSheet::NamesRowRead(std::int64_t row) {
    if (namesCase_ == 0) namesCase_ = readCases_, namesRow_ = row;
    namesLastCase_ = readCases_;
    namesLastRow_ = row;
}

// Makes the first pass repeatable: everything an earlier run found is dropped, and only what the
// definition gave is kept, namely the name, place, width, number and text choice.
void AsciiSheet::ResetFirstPass() {
    for (ImportVariable& v : vars) {
        const std::string name = v.name;
        const int column = v.column, width = v.width;
        // A column that an earlier run turned into a text for its long numbers must be examined as
        // numbers again. Left as a text, it would be passed over by ReadFixedCases and its long
        // numbers would not be counted.
        const bool text = v.text && !v.longAsText;  // as the column list has it
        const int number = v.record.number;
        v = ImportVariable{};
        v.name = name;
        v.column = column;
        v.width = width;
        v.text = text;
        v.record.number = number;
    }
    readCases_ = shortRows_ = longRows_ = blankRows_ = 0;
    namesCase_ = namesLastCase_ = namesRow_ = namesLastRow_ = 0;
    rowsNotRead_ = firstNotRead_ = lastNotRead_ = 0;
    shortFirst_.clear();
    longFirst_.clear();
    blankFirst_.clear();
}

// Sorts one unquoted field into the variable's counts: a blank counts nowhere, a missing mark and
// any other text are counted apart, and a number also widens the range and the decimals from which
// ChooseKinds picks the storage. Both passes over the file formats use it, and the kind returned
// lets ReadCommaCases count texts.
FieldNumber::Kind AsciiSheet::NoteNumber(ImportVariable& v, std::string_view field,
                                         std::int64_t line) {
    const FieldNumber n = ReadFieldNumber(field);
    if (n.kind == FieldNumber::Kind::Blank) return n.kind;
    if (n.kind == FieldNumber::Kind::NotNumber) {
        v.anyNotNumber = true;
        // R writes a missing value as NA, numpy and others a NaN or an Inf: a missing value,
        // not a text set to missing.
        if (IsMissingMark(field)) {
            const std::string_view mark = TrimBlanks(field);
            ++v.unquotedNAs;
            v.markWidth = std::max(v.markWidth, static_cast<int>(mark.size()));
            if (v.unquotedNALines.size() < kFirstRowsTold) {
                v.unquotedNALines.push_back(line);
                v.unquotedNATexts.emplace_back(mark);
            }
            return n.kind;
        }
        ++v.notNumbers;
        if (v.notNumberLines.size() < kFirstRowsTold) {
            v.notNumberLines.push_back(line);
            v.notNumberTexts.emplace_back(TrimBlanks(field));
        }
        return n.kind;
    }
    ++v.numbers;
    if (v.numberLines.size() < kFirstRowsTold) {
        v.numberLines.push_back(line);
        v.numberTexts.emplace_back(TrimBlanks(field));
    }
    if (!n.whole) ++v.fractionNumbers;
    // The missing code still counts as a number, which helps decide whether the column is numeric,
    // but it must not widen the range: a code of -999 among values 1 to 5 would otherwise give
    // 1005 categories instead of 5.
    if (n.value == missingCode) return n.kind;
    const bool holds = RangeHolds(n.value);
    if (n.moreDigits) {
        const auto count = [&](std::int64_t& counted, std::vector<std::int64_t>& lines,
                               std::vector<std::string>& texts) {
            ++counted;
            if (lines.size() < kFirstRowsTold) {
                lines.push_back(line);
                texts.emplace_back(TrimBlanks(field));
            }
        };
        // The two counts serve different notes, and one number can be in both. Long whole numbers
        // may turn the column into a text; lost digits are counted only where the number is stored
        // at all, as those out of range are told as too large.
        if (n.whole) count(v.longWholes, v.longWholeLines, v.longWholeTexts);
        if (holds && n.lostDigits) count(v.longRounded, v.longRoundedLines, v.longRoundedTexts);
    }
    // Left out of the range, since WriteImportCases stores such a number as missing.
    if (!holds) {
        ++v.tooLarge;
        Remember(v.tooLargeLines, line);
        return n.kind;
    }
    // The first value sets both ends; starting from 0 instead would stretch the range of a column
    // holding 50 to 60 down to 0.
    if (!v.anyNumber) {
        v.low = v.high = n.value;
        v.anyNumber = true;
    }
    v.low = std::min(v.low, n.value);
    v.high = std::max(v.high, n.value);
    v.decimals = std::max(v.decimals, n.decimals);
    return n.kind;
}

// Goes through the records of a comma file up to the number of cases asked for, or the most a data
// set holds, then settles for each variable whether it is a text and what its unquoted missing
// marks mean. Returns 0 only when the user stops it.
int AsciiSheet::ReadCommaCases() {
    ResetFirstPass();
    const long limit = cases > 0 ? cases : kMaxCases;
    const auto region = DataRegion();
    CsvReader reader = CommaReader();
    std::vector<CsvField> fields;
    // The limit is tested before the reader is asked, so that no record is taken and lost. The
    // count of rows not read further down relies on starting at the first of them.
    while (readCases_ < limit && reader.Next(fields)) {
        ++readCases_;
        if (readCases_ % 50 == 0 &&
            Step(static_cast<long>(reader.Position()), static_cast<long>(region.size())))
            return 0;
        const std::int64_t line = reader.RecordLine();
        // namesFirst and namesLine count lines from 0 while the reader counts from 1, hence the
        // additions.
        const bool namesRow = line >= namesFirst + 1 && line <= namesLine + 1;
        if (namesRow) NamesRowRead(line);
        // The reader keeps at most one field more than there are variables. With 3 variables, a
        // row of 7 fields gives 4 kept and 3 dropped, so n is 7 and the row is long; the loop
        // below still stays within the fields kept.
        const std::int64_t n = static_cast<std::int64_t>(fields.size()) + reader.DroppedFields();
        if (n < variables) ++shortRows_, Remember(shortFirst_, line);
        if (n > variables) ++longRows_, Remember(longFirst_, line);
        for (int i = 0; i < std::min<std::int64_t>(n, variables); ++i) {
            const CsvField& f = fields[static_cast<std::size_t>(i)];
            ImportVariable& v = vars[static_cast<std::size_t>(i)];
            // An unquoted missing mark widens the text only when it stays a text (below).
            if (f.quoted || !IsMissingMark(f.text))
                v.textWidth = std::max(
                    v.textWidth, static_cast<int>(std::min<std::size_t>(f.text.size(), 1 << 30)));
            if (f.quoted) {
                // An empty pair of quotation marks says nothing about the type, so it does not
                // make the column a text.
                if (!f.text.empty()) v.quotedText = true;
                // A quoted name is a text, a year as much as a word.
                if (namesRow && !f.text.empty())
                    v.quotedName = true;
                else if (!namesRow && !f.text.empty())
                    v.quotedElsewhere = true;
                bool fraction = false;
                const bool decimal = IsDecimalCommaNumber(f.text);
                const bool thousands = IsThousandsNumber(f.text, &fraction);
                // The counter stands last in the condition, so it rises only for quoted fields
                // that are neither blank nor numbers with commas, and the block keeps the first of
                // these.
                if (!decimal && !thousands && !TrimBlanks(f.text).empty() &&
                    v.quotedTexts++ == 0) {
                    v.firstQuotedTextLine = line;
                    v.firstQuotedText = TrimBlanks(f.text);
                }
                if (decimal || thousands) {
                    if (v.quotedDecimalCommas++ == 0) v.firstDecimalComma = TrimBlanks(f.text);
                    // "3,5" can only be a decimal comma and "1,200.50" only thousands, so each
                    // sets its flag. "1,234" passes both tests and sets neither, and "12,345,678"
                    // has no decimals and sets neither as well. TellNotes uses the flags to word
                    // its note.
                    if (decimal && !thousands) v.decimalCommaOnly = true;
                    if (thousands && fraction) v.thousandsOnly = true;
                } else if (ReadFieldNumber(f.text).kind == FieldNumber::Kind::NotNumber) {
                    // A text in the first case may be the column's name, so only texts from the
                    // second case on count against a column of quoted numbers with commas.
                    if (readCases_ > 1) v.laterText = true;
                }
                // Quoted fields do not reach NoteNumber, so a quoted "12" is not among the
                // column's numbers.
                continue;
            }
            if (NoteNumber(v, f.text, line) == FieldNumber::Kind::NotNumber &&
                !IsMissingMark(f.text)) {
                if (readCases_ > 1) v.laterText = true;
                ++v.unquotedTexts;
                if (f.text == "TRUE" || f.text == "FALSE") ++v.unquotedLogicals;
            }
        }
    }
    // Without a number of cases given, the rows beyond what a data set holds are counted.
    if (cases <= 0 && readCases_ == limit) {
        while (reader.Next(fields)) {
            if (rowsNotRead_++ == 0) firstNotRead_ = reader.RecordLine();
            lastNotRead_ = reader.RecordLine();
        }
    }
    blankRows_ = reader.BlankLines();
    blankFirst_ = reader.BlankLineNumbers();
    // Any quoted text that is not empty makes the column a text. Otherwise the majority decides,
    // and a tie goes to text: 6 unquoted texts beside 4 numbers give a text, 3 beside 7 a numeric
    // column whose 3 texts become missing.
    for (ImportVariable& v : vars) {
        // Most writers quote no texts: a column mostly of texts is a text whose few number-like
        // values ("90", "100") are texts too. Where the numbers win, the texts are told.
        v.text = v.quotedText || (!v.anyNumber && v.anyNotNumber) ||
                 (v.unquotedTexts > 0 && v.unquotedTexts >= v.numbers);
        // Some writers quote every text and write a missing one as an unquoted NA; R writes a
        // logical column as unquoted TRUE, FALSE and NA. A mark counts as neither a number nor
        // a text: a column of numbers and marks is numeric, one of texts and marks a text.
        v.logicalNAs = !v.quotedText && !v.anyNumber && v.unquotedNAs > 0 &&
                       v.unquotedTexts == v.unquotedLogicals;
        // In a column of quoted texts with a bare NA, the NA is a missing text. Among unquoted
        // words such as red, NA, blue nothing tells it from a value, so it is kept as the text
        // "NA".
        v.naIsMissing = v.logicalNAs || (v.quotedText && v.unquotedNAs > 0 && v.unquotedTexts == 0);
        if (v.logicalNAs && v.unquotedTexts == 0) {
            // Nothing but NAs: a numeric variable without values.
            v.text = false;
            v.anyNotNumber = false;
            v.notNumbers = 0;
            v.notNumberLines.clear();
        }
        // Has to come after the text decision, which it reads, and before the width below, since
        // it may turn missing marks back into texts to be kept.
        KeepLongWholesAsText(v);
        // A mark that stays a text needs room: one-letter codes with an NA among them need width
        // 2, not 1.
        if (v.unquotedNAs > 0 && !v.naIsMissing) v.textWidth = std::max(v.textWidth, v.markWidth);
    }
    return 1;
}

// Runs at the end of both first passes, because it judges by the totals of the whole column.
void AsciiSheet::KeepLongWholesAsText(ImportVariable& v) {
    // Identifiers (bank transactions, national numbers) of 16 digits and more would be stored
    // rounded, many becoming one: as texts they stay as written. A column holding any number
    // with a full stop or an exponent is a measure and stays numeric; its long numbers are told.
    if (v.text || v.longWholes == 0 || v.fractionNumbers > 0) return;
    v.text = true;
    // Tells this choice from a text by quotes or by the column list: ResetFirstPass undoes it,
    // TellNotes gives it a note of its own, and WriteImportCases trims such fields and blanks the
    // missing code.
    v.longAsText = true;
    v.logicalNAs = false;
    v.naIsMissing = false;
}

// Both the counting and the writing ask here which lines are no cases. If they differed, cases
// would be filled from the wrong lines or run out early.
bool AsciiSheet::SkipsFixedLine(const AsciiLine& l, std::int64_t textEnd) const {
    // In a file of one variable an empty line is a missing value, as in the comma-separated
    // reading; only the empty lines after the last line that is not empty end nothing.
    return l.textLength == 0 && (vars.size() != 1 || l.start >= textEnd);
}

// The first pass for fixed columns. Which variables are texts comes from the column list, so only
// the numeric ones are examined, apart from the check for accents cut from their letters.
int AsciiSheet::ReadFixedCases() {
    ResetFirstPass();
    const long limit = cases > 0 ? cases : kMaxCases;
    const std::string_view region = DataRegion();
    const std::int64_t textEnd = AsciiTextEnd(region);
    std::int64_t pos = 0;
    AsciiLine l;
    std::int64_t lineIndex = 0;
    std::string composed;
    // lineIndex counts skipped lines too, as the notes give line numbers in the file, while
    // readCases_ counts only cases. When the limit stops the loop, pos stands just after the last
    // case read.
    for (; readCases_ < limit && NextAsciiLine(region, pos, l); ++lineIndex) {
        const std::int64_t lineNumber = DataFirstLine() + lineIndex;
        if (SkipsFixedLine(l, textEnd)) {
            ++blankRows_;
            Remember(blankFirst_, lineNumber);
            continue;
        }
        ++readCases_;
        if (lineNumber >= namesFirst + 1 && lineNumber <= namesLine + 1) NamesRowRead(lineNumber);
        if (readCases_ % 50 == 0 && Step(static_cast<long>(pos), static_cast<long>(region.size())))
            return 0;
        const std::string_view row = region.substr(static_cast<std::size_t>(l.start),
                                                   static_cast<std::size_t>(l.textLength));
        // Characters beyond the columns per case are read by no variable.
        if (row.size() > static_cast<std::size_t>(std::max(columns, 0)) &&
            !TrimBlanks(row.substr(static_cast<std::size_t>(std::max(columns, 0)))).empty()) {
            // Blanks beyond the last column are mere padding and do not make a row long.
            ++longRows_;
            Remember(longFirst_, lineNumber);
        }
        for (ImportVariable& v : vars) {
            // A line that ends before the variable's first column gives an empty field, thus a
            // missing value. The test is needed because substr throws when it starts beyond the
            // end.
            const auto from = static_cast<std::size_t>(v.column);
            std::string_view field = from < row.size()
                                         ? row.substr(from, static_cast<std::size_t>(v.width))
                                         : std::string_view();
            // At the first column of a row there is no letter before the mark from which it could
            // have been cut. The check stands before text variables are passed over, since it
            // concerns them as well.
            if (codePointColumns && from > 0 && BeginsWithJoiningMark(source, field)) {
                ++v.partedAccents;
                Remember(v.partedAccentLines, lineNumber);
            }
            if (v.text) continue;
            // Cut where the writer put it, then composed.
            if (codePointColumns) field = ComposedColumns(source, field, composed);
            NoteNumber(v, field, lineNumber);
        }
    }
    // Empty lines right after the last case read are skipped lines, as when reading on.
    if (readCases_ == limit) {
        // A copy of the position moves on here, because the count of rows not read below must
        // start from pos itself.
        std::int64_t after = pos;
        for (std::int64_t k = DataFirstLine() + lineIndex;
             NextAsciiLine(region, after, l) && SkipsFixedLine(l, textEnd); ++k) {
            ++blankRows_;
            Remember(blankFirst_, k);
        }
    }
    if (cases <= 0 && readCases_ == limit) {
        for (std::int64_t k = DataFirstLine() + lineIndex; NextAsciiLine(region, pos, l); ++k) {
            if (SkipsFixedLine(l, textEnd)) continue;
            if (rowsNotRead_++ == 0) firstNotRead_ = k;
            lastNotRead_ = k;
        }
    }
    for (ImportVariable& v : vars) KeepLongWholesAsText(v);
    return 1;
}

// Picks for each variable the smallest storage that holds what the first pass found, and adds up
// the space of one case for ResizeDataFile. Space is counted in half bytes, since a Code4 value
// takes one; fixed texts are added in whole bytes.
void AsciiSheet::ChooseKinds() {
    bytesPerCase_ = 0;
    std::int64_t halfBytes = 0;
    for (ImportVariable& v : vars) {
        VarRecord& r = v.record;
        const int number = r.number;
        r = VarRecord{};
        r.number = number;
        if (v.text) {
            // A comma file's text is as wide as its widest field, and at least 1 where all are
            // empty; in fixed columns the list sets the width.
            const int width = commaFlag ? std::max(v.textWidth, 1) : v.width;
            r.rangeCheck = 1;
            if (width > kMaxFixedText) {
                r.kind = static_cast<int>(StorageKind::OpenText);
                r.width = 0;
                halfBytes += 8;
            } else {
                r.kind = static_cast<int>(StorageKind::FixedText);
                r.width = width;
                bytesPerCase_ += width;
            }
            continue;
        }
        int decimals = std::max(v.decimals, 0);
        // Without a usable number there is no range to derive, so the smallest kind serves for a
        // column of missing values.
        if (!v.anyNumber) {
            r.kind = static_cast<int>(StorageKind::Code4);
            r.rangeCheck = 1;
            halfBytes += 1;
            continue;
        }
        r.minimum = r.foundMin = static_cast<float>(v.low);
        r.maximum = r.foundMax = static_cast<float>(v.high);
        // This is the span of the range, not the number of different values: a column holding only
        // 1 and 1000 counts 1000 categories. The cap keeps the figure bounded for huge ranges.
        r.numCategories = static_cast<float>(std::min(v.high - v.low + 1, 2.0e9));
        // A float column takes only what the entry views take into it, so that an imported
        // column is never locked there.
        const bool floatTooNarrow = NeedsMoreDigits(v.low, decimals, 3) ||
                                   NeedsMoreDigits(v.high, decimals, 3);
        r.rangeCheck = -1;
        // The tests go from the widest need to the narrowest, and their order matters. Values 0 to
        // 1 with 6 decimals span 2 categories yet need a double. Whole numbers 1 to 7 give Code4,
        // 0 to 100 with 101 categories Code8, and 1 to 1000 Float32.
        if (floatTooNarrow || decimals > 5) {
            r.kind = static_cast<int>(StorageKind::Float64);
            r.width = std::min(decimals, kMaxDecimals);
            halfBytes += 16;
        } else if (r.numCategories > 254 || decimals > 0) {
            r.kind = static_cast<int>(StorageKind::Float32);
            r.width = decimals;
            halfBytes += 8;
        } else if (r.numCategories > 15) {
            r.kind = static_cast<int>(StorageKind::Code8);
            r.rangeCheck = 1;
            halfBytes += 2;
        } else {
            r.kind = static_cast<int>(StorageKind::Code4);
            r.rangeCheck = 1;
            halfBytes += 1;
        }
    }
    // Rounded up to whole bytes: one Code4 and one Float32 take 1 + 8 = 9 half bytes, counted as 5
    // bytes.
    bytesPerCase_ += (halfBytes + 1) / 2;
}

// Gathers everything worth telling from the first pass into a single box, one paragraph per
// subject. It must run after a first pass and changes none of the findings. Its conditions are
// arranged so that one find is not explained twice under different headings.
void AsciiSheet::TellNotes() {
    std::string notes;
    const auto add = [&](const std::string& s) {
        if (!notes.empty()) notes += "\r\n\r\n";
        notes += s;
    };
    // The rows of one note: the count and the first few lines.
    const auto rowsNote = [&](std::int64_t count, const std::vector<std::int64_t>& lines,
                              const asciimsg::CountedNote& note, const std::string& fieldText) {
        if (count <= 0) return;
        // An empty fieldText means that the note's format has no place for it. The arguments have
        // to match the format, hence the two calls below.
        const std::string list = LineList(lines);
        if (fieldText.empty())
            add(CountedText(note, count, list.c_str()));
        else
            add(CountedText(note, count, fieldText.c_str(), list.c_str()));
    };
    // The columns `told` picks: how many, and the first few as `name` writes each.
    const auto columnsNamed = [&](const auto& told, const auto& name) {
        long long count = 0;
        std::string named;
        for (const ImportVariable& v : vars) {
            if (!told(v)) continue;
            // With 13 such columns, ten are named, the eleventh adds "..." once, and the count
            // still reaches 13.
            if (count < kColumnsNamed)
                named += (named.empty() ? "" : ", ") + name(v);
            else if (count == kColumnsNamed)
                named += ", ...";
            ++count;
        }
        return std::pair{count, named};
    };
    const auto nameOf = [](const ImportVariable& v) { return v.name; };
    if (namesCase_ > 0) {
        // The names line read as a case: said first, since the notes below count its fields.
        const auto omit = static_cast<long long>(namesLine + 1);
        // Names that spread over several rows read as cases are told as a span, a single row by
        // its line and case. The wording is more cautious where namesMay is set.
        std::string note =
            namesLastCase_ > namesCase_
                ? CFormat(namesMay ? asciimsg::kMayNamesRowsRead : asciimsg::kNamesRowsRead,
                          static_cast<long long>(namesRow_), static_cast<long long>(namesLastRow_),
                          static_cast<long long>(namesCase_),
                          static_cast<long long>(namesLastCase_), omit)
                : CFormat(namesMay ? asciimsg::kMayNamesRowRead : asciimsg::kNamesRowRead,
                          static_cast<long long>(namesRow_), static_cast<long long>(namesCase_),
                          omit);
        // A column of numbers but for its quoted name.
        const auto [count, named] = columnsNamed(
            [](const ImportVariable& v) {
                // Picks columns that are texts only because of the quoted name: nothing else in
                // them is quoted, and their numbers outnumber their unquoted texts. A quoted
                // "1998" above forty plain numbers is such a case.
                return v.text && v.quotedName && !v.quotedElsewhere && !v.longAsText &&
                       v.numbers != 0 && v.unquotedTexts < v.numbers;
            },
            nameOf);
        if (count > 0) note += CountedText(asciimsg::kNamesMadeTexts, count, named.c_str());
        add(note);
    }
    const std::string fieldsText =
        variables == 1 ? std::string("1 field") : CFormat("%d fields", variables);
    rowsNote(blankRows_, blankFirst_, asciimsg::kBlankRows, {});
    if (commaFlag) {
        rowsNote(shortRows_, shortFirst_, asciimsg::kShortRows, fieldsText);
        rowsNote(longRows_, longFirst_, asciimsg::kLongRows, fieldsText);
    } else if (longRows_ > 0) {
        add(CountedText(asciimsg::kLongFixedRows, longRows_, columns, columns,
                        LineList(longFirst_).c_str()));
    }
    // The fields of the variables `told` picks: the count and the first few.
    const auto fields = [&](const asciimsg::CountedNote& note,
                            const std::function<bool(const ImportVariable&)>& told,
                            std::int64_t ImportVariable::*counted,
                            std::vector<std::int64_t> ImportVariable::*lines,
                            std::vector<std::string> ImportVariable::*texts = nullptr) {
        long long count = 0;
        std::string first;
        int listed = 0;
        for (const ImportVariable& v : vars) {
            if (!told(v)) continue;
            count += v.*counted;
            for (std::size_t k = 0; k < (v.*lines).size(); ++k) {
                // The limit holds for the whole note, not for each variable. It ends only the
                // inner loop, so later variables still add to the count: 5 fields in V1 and 4 in
                // V2 give a count of 9 and three examples, all from V1.
                if (listed == kFirstRowsTold) break;
                if (!first.empty()) first += ", ";
                first += v.name + " in row " + std::to_string((v.*lines)[k]);
                if (texts && k < (v.*texts).size()) first += ": " + QuotedField((v.*texts)[k]);
                ++listed;
            }
        }
        if (count > 0) add(CountedText(note, count, first.c_str()));
    };
    // In a text column a field that is no number is kept as it stands, so only numeric columns
    // report such fields as lost.
    const auto numeric = [](const ImportVariable& v) { return !v.text; };
    if (!commaFlag)
        fields(
            asciimsg::kPartedAccents, [](const ImportVariable&) { return true; },
            &ImportVariable::partedAccents, &ImportVariable::partedAccentLines);
    if (!commaFlag && rowsCountedOtherwise > 0)
        add(CountedText(asciimsg::kRowsCountedOtherwise, rowsCountedOtherwise,
                        codePointColumns ? asciimsg::kAccentWithLetter : asciimsg::kAccentOwnColumn,
                        LineList(rowsCountedOtherwiseLines).c_str()));
    fields(asciimsg::kNotNumbers, numeric, &ImportVariable::notNumbers,
           &ImportVariable::notNumberLines, &ImportVariable::notNumberTexts);
    if (commaFlag)
        fields(
            asciimsg::kNumbersKeptAsTexts,
            [](const ImportVariable& v) { return v.text && !v.quotedText && !v.longAsText; },
            &ImportVariable::numbers, &ImportVariable::numberLines, &ImportVariable::numberTexts);
    if (commaFlag) {
        // A column of numbers but for a few quoted fields, unless told above as its name or
        // below as numbers with decimal commas.
        const auto [count, named] = columnsNamed(
            [this](const ImportVariable& v) {
                const bool toldAsName = namesCase_ > 0 && v.quotedName && !v.quotedElsewhere;
                const bool toldAsCommas = v.quotedDecimalCommas > 0 && !v.laterText;
                // Numbers must outnumber both the quoted and the unquoted texts: 50 plain numbers
                // and 2 quoted words qualify, since without the quotation marks the column would
                // have been numeric.
                return v.text && !v.longAsText && v.quotedTexts != 0 && v.quotedTexts < v.numbers &&
                       v.unquotedTexts < v.numbers && !toldAsName && !toldAsCommas;
            },
            [](const ImportVariable& v) {
                return v.name + " in row " + std::to_string(v.firstQuotedTextLine) + ": " +
                       QuotedField(v.firstQuotedText);
            });
        if (count > 0) add(CountedText(asciimsg::kQuotedMadeTexts, count, named.c_str()));
    }
    if (commaFlag) {
        // A text column of quoted numbers with decimal commas (unquoted numbers beside them,
        // and a name in the first row, allowed): named, each with its first such field.
        // A decimal comma elsewhere in the file says what "3,385" is, unless thousands
        // separators are there too.
        bool decimalSeen = false, thousandsSeen = false;
        for (const ImportVariable& v : vars) {
            if (!v.text || v.laterText) continue;
            decimalSeen = decimalSeen || v.decimalCommaOnly;
            thousandsSeen = thousandsSeen || v.thousandsOnly;
        }
        const auto [count, named] = columnsNamed(
            [](const ImportVariable& v) {
                return v.text && v.quotedDecimalCommas != 0 && !v.laterText;
            },
            [](const ImportVariable& v) {
                return v.name + ": " + QuotedField(v.firstDecimalComma);
            });
        // One "3,5" in such a column settles that "3,385" in another is a decimal too; if
        // "1,200.50" also occurs, the note leaves open what the commas mean.
        if (count > 0)
            add(CountedText(decimalSeen && !thousandsSeen ? asciimsg::kDecimalCommaTexts
                                                          : asciimsg::kCommaNumberTexts,
                            count, named.c_str()));
    }
    fields(
        asciimsg::kLongWholesKeptAsTexts, [](const ImportVariable& v) { return v.longAsText; },
        &ImportVariable::longWholes, &ImportVariable::longWholeLines,
        &ImportVariable::longWholeTexts);
    fields(asciimsg::kLongNumbersRounded, numeric, &ImportVariable::longRounded,
           &ImportVariable::longRoundedLines, &ImportVariable::longRoundedTexts);
    // The four notes on missing marks divide the columns among them: numeric, quoted texts,
    // logical, and texts that keep the mark as written. A column with marks falls under exactly
    // one, and logicalNAs is tested in the first two because it can go with either type.
    fields(
        asciimsg::kNumericNAs, [](const ImportVariable& v) { return !v.text && !v.logicalNAs; },
        &ImportVariable::unquotedNAs, &ImportVariable::unquotedNALines,
        &ImportVariable::unquotedNATexts);
    fields(asciimsg::kTooLargeNumbers, numeric, &ImportVariable::tooLarge,
           &ImportVariable::tooLargeLines);
    fields(
        asciimsg::kTextNAs, [](const ImportVariable& v) { return v.naIsMissing && !v.logicalNAs; },
        &ImportVariable::unquotedNAs, &ImportVariable::unquotedNALines,
        &ImportVariable::unquotedNATexts);
    fields(
        asciimsg::kLogicalNAs, [](const ImportVariable& v) { return v.logicalNAs; },
        &ImportVariable::unquotedNAs, &ImportVariable::unquotedNALines,
        &ImportVariable::unquotedNATexts);
    fields(
        asciimsg::kNAsKept, [](const ImportVariable& v) { return v.text && !v.naIsMissing; },
        &ImportVariable::unquotedNAs, &ImportVariable::unquotedNALines,
        &ImportVariable::unquotedNATexts);
    if (rowsNotRead_ == 1)
        add(CFormat(asciimsg::kRowsNotRead.one, static_cast<long long>(firstNotRead_)));
    else if (rowsNotRead_ > 1)
        add(CFormat(asciimsg::kRowsNotRead.many, static_cast<long long>(rowsNotRead_),
                    static_cast<long long>(firstNotRead_), static_cast<long long>(lastNotRead_)));
    if (!notes.empty()) Tell(notes);
}

// Creates the new file with its variables but no cases yet. ChooseKinds comes first, as its
// records are what is written. Success is reported in two ways by the calls here and in
// WriteImportCases: CreateWorkFile, LayOutNewFile, WriteHeader and GetVarInfo give 0, while
// PutVariable, ResizeDataFile and PutBigMats give 1.
int AsciiSheet::WriteImportDefinitions(DataSetFile& made) {
    ChooseKinds();
    if (progress) progress->ShowText("Writing Variable Definitions");
    made.Init();
    DataSetHeader& h = made.header;
    h.SetNumCases(0);
    h.SetCaseCapacity(20);
    h.SetNumVars(0);
    // Ten places are left for variables to be added later; the count is a 16-bit number, so it
    // stops at 32767.
    h.SetVarCapacity(static_cast<std::int16_t>(std::min(variables + 10, 32767)));
    // Every task a file can allow, as for a new file.
    h.SetAllowedTasks(kNewFileAllowedTasks);
    if (made.CreateWorkFile() != 0) {
        Tell(asciimsg::kCannotCreate);
        return 0;
    }
    if (made.LayOutNewFile() != 0) {
        Tell(asciimsg::kEmptyLayout);
        return 0;
    }
    for (int i = 0; i < variables; ++i) {
        if (i % 10 == 0 && Step(i, variables)) return 0;
        ImportVariable& v = vars[static_cast<std::size_t>(i)];
        VarRecord r = v.record;
        r.number = i + 1;
        if (PutVariable(made, r, v.name, {}, 0, {}, {}, {}) != 1) {
            Tell(asciimsg::kCannotCreate);
            return 0;
        }
    }
    h.SetLabelSetting(10);
    if (made.WriteHeader() != 0) {
        Tell(asciimsg::kCannotCreate);
        return 0;
    }
    return 1;
}

// The second pass: makes room, then reads the rows again and writes them in blocks of kBlockCases.
// `cases` must be the number of rows the first pass counted, the kinds must be chosen and the
// definitions already in the file.
int AsciiSheet::WriteImportCases(DataSetFile& made) {
    if (progress) progress->ShowText("Adding Space for Case Data");
    const std::int32_t capacity = made.header.CaseCapacity();
    // The file was created with space for 20 cases, so an import of 35 asks for 15 more and one of
    // 12 for none.
    if (capacity < cases &&
        ResizeDataFile(made, cases - capacity,
                       static_cast<std::int32_t>(std::min<std::int64_t>(bytesPerCase_, 1 << 30)), 1,
                       progress) != 1) {
        // A resize stopped by the user ends here too and needs no message.
        if (!progress || !progress->Cancelled()) Tell(asciimsg::kNoCaseSpace);
        return 0;
    }
    if (progress) {
        // The rebuild counts its own steps; the writing counts in thousandths again.
        progress->Start(1000, asciimsg::kCaption);
        progress->ShowText("Writing Case Data");
    }
    made.header.SetNumCases(cases);
    if (made.WriteHeader() != 0) {
        Tell(asciimsg::kNoCaseSpace);
        return 0;
    }
    std::vector<VarInfo> infos(vars.size());
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (GetVarInfo(made, infos[i], static_cast<int>(i) + 1) != 0) {
            Tell(asciimsg::kCannotWriteCases);
            return 0;
        }
    // Columns: float for codes, floats and fixed texts, double for kind 4.
    std::vector<int> column(vars.size(), -1);
    // The text buffer holds one stretch per fixed-text variable, of kBlockCases cells of width + 1
    // bytes. With widths 4 and 9 the stretches start at 0 and 5 * 30 = 150, and the third row of
    // the second variable is at 150 + 2 * 10 = 170. The matrix column itself holds that offset.
    // Open-ended texts keep column -1, as they bypass the matrix.
    std::vector<std::size_t> textBase(vars.size(), 0);
    int floats = 0, doubles = 0;
    std::size_t textBytes = 0;
    for (std::size_t i = 0; i < vars.size(); ++i) {
        const auto kind = static_cast<StorageKind>(vars[i].record.kind);
        if (kind == StorageKind::Float64) {
            column[i] = doubles++;
        } else if (kind != StorageKind::OpenText) {
            column[i] = floats++;
            if (kind == StorageKind::FixedText) {
                textBase[i] = textBytes * kBlockCases;
                textBytes += static_cast<std::size_t>(vars[i].record.width) + 1;
            }
        }
    }
    CaseMatrix m;
    if (!m.Allocate(kBlockCases, floats, doubles, static_cast<int>(textBytes))) {
        Tell(asciimsg::kNoMemoryCases);
        return 0;
    }
    // Row 0 of each column holds the index of its variable, counted from 0, which is why values go
    // to row k + 1 below.
    for (std::size_t i = 0; i < vars.size(); ++i) {
        if (column[i] < 0) continue;
        if (vars[i].record.kind == static_cast<int>(StorageKind::Float64))
            m.DoubleCol(column[i])[0] = static_cast<double>(i);
        else
            m.Col(column[i])[0] = static_cast<float>(i);
    }
    // Blank fields, texts, the missing code and numbers too large for a float all become missing.
    // These are the same fields NoteNumber left out of the range, so no stored value lies outside
    // it.
    const auto number = [this](std::string_view field) {
        const FieldNumber n = ReadFieldNumber(field);
        return n.kind == FieldNumber::Kind::Number && n.value != missingCode &&
                       RangeHolds(n.value)
                   ? n.value
                   : kMissingD;
    };
    // The rows, one by one, in the order of the first pass.
    CsvReader reader = CommaReader();
    std::vector<CsvField> fields;
    const std::string_view region = DataRegion();
    const std::int64_t textEnd = commaFlag ? 0 : AsciiTextEnd(region);
    std::int64_t linePos = 0;
    std::string_view row;
    std::string composed;  // a field composed after its cut
    // Moves to the next case, filling `fields` for a comma file or `row` for fixed columns. False
    // means that the text has ended.
    const auto nextRow = [&]() {
        if (commaFlag) return reader.Next(fields);
        AsciiLine l;
        do {
            if (!NextAsciiLine(region, linePos, l)) return false;
        } while (SkipsFixedLine(l, textEnd));
        row = region.substr(static_cast<std::size_t>(l.start),
                            static_cast<std::size_t>(l.textLength));
        return true;
    };
    // The text of variable i in the current row; a row too short for it gives an empty one. In
    // fixed columns the view may point into `composed`, which the next call overwrites, so it must
    // be used up before another field is asked for.
    const auto field = [&](std::size_t i) -> std::string_view {
        if (commaFlag) {
            if (i >= fields.size()) return {};
            // An unquoted missing mark among quoted texts is a missing text; in another text
            // it is the text as written.
            if (!fields[i].quoted && IsMissingMark(fields[i].text))
                return vars[i].naIsMissing ? std::string_view() : TrimBlanks(fields[i].text);
            return fields[i].text;
        }
        const auto from = static_cast<std::size_t>(vars[i].column);
        const std::string_view cut = from < row.size()
                                         ? row.substr(from, static_cast<std::size_t>(vars[i].width))
                                         : std::string_view();
        // Cut where the writer put it, then composed.
        return codePointColumns ? ComposedColumns(source, cut, composed) : cut;
    };
    // A number kept as a text is the number as written, without the blanks around it; one
    // equal to the missing code is a missing text.
    const auto numberText = [this](std::string_view f) {
        f = TrimBlanks(f);
        const FieldNumber n = ReadFieldNumber(f);
        return n.kind == FieldNumber::Kind::Number && n.value == missingCode ? std::string_view()
                                                                             : f;
    };

    for (std::int32_t first = 1; first <= cases; first += kBlockCases) {
        if (Step(first - 1, cases)) return 0;
        // The last block may be shorter: 65 cases go out as 1 to 30, 31 to 60 and 61 to 65.
        const std::int32_t count = std::min(kBlockCases, cases - first + 1);
        // Texts are copied without an end mark and rely on the zeros put here. Without them "Oslo"
        // written over an earlier "Bergen" would read "Osloen".
        std::fill(m.texts.begin(), m.texts.end(), '\0');
        for (std::int32_t k = 0; k < count; ++k) {
            // Should the rows end before the count is reached, the remaining cases become missing
            // instead of repeating the last row.
            if (!nextRow()) {
                fields.clear();
                row = {};
            }
            for (std::size_t i = 0; i < vars.size(); ++i) {
                const auto kind = static_cast<StorageKind>(vars[i].record.kind);
                std::string_view f = field(i);
                if (vars[i].longAsText) f = numberText(f);
                if (kind == StorageKind::Float64) {
                    m.DoubleCol(column[i])[k + 1] = number(f);
                } else if (kind == StorageKind::FixedText) {
                    const std::size_t w = static_cast<std::size_t>(vars[i].record.width);
                    const std::size_t at = textBase[i] + static_cast<std::size_t>(k) * (w + 1);
                    // In fixed columns the blanks at the end only fill the field; a comma file's
                    // fields keep theirs.
                    if (!commaFlag) f = TrimRight(f);
                    std::copy_n(f.data(), std::min(f.size(), w),
                                m.texts.begin() + static_cast<std::ptrdiff_t>(at));
                    m.Col(column[i])[k + 1] = static_cast<float>(at);
                } else if (kind == StorageKind::OpenText) {
                    if (!commaFlag)
                        while (!f.empty() && IsBlank(f.back())) f.remove_suffix(1);
                    // An open-ended text goes straight to the file under its case number, and an
                    // empty one is not written at all.
                    if (!f.empty() && PutOpenText(made, infos[i], first + k, f) != 1) {
                        Tell(asciimsg::kCannotWriteCases);
                        return 0;
                    }
                } else {
                    const double v = number(f);
                    // Float columns have a missing value of their own, so the double one is
                    // exchanged for it rather than cast.
                    m.Col(column[i])[k + 1] = IsMissing(v) ? kMissing : static_cast<float>(v);
                }
            }
        }
        m.firstCase = first;
        m.lastCase = first + count - 1;
        if (PutBigMats(made, m, infos, floats, doubles) != 1) {
            Tell(asciimsg::kCannotWriteCases);
            return 0;
        }
    }
    return 1;
}

// Runs the whole import into `made`. Returns 1 with a finished data set, or 0 after discarding it,
// whether by an error, by the user's stopping it or for want of cases.
int AsciiSheet::RunAsciiImport(DataSetFile& made) {
    importResult = 0;
    if (progress) {
        progress->Start(1000, asciimsg::kCaption);
        progress->ShowText("Reading Case Data");
    }
    made.Init();
    // `cases` is overwritten with the rows found, and on failure it is put back, so that another
    // attempt starts from the number the user gave, or from none.
    const int given = cases;
    int ok = commaFlag ? ReadCommaCases() : ReadFixedCases();
    if (ok) {
        if (given > 0 && readCases_ < given)
            Tell(CFormat(asciimsg::kFewerCases, static_cast<int>(readCases_), given));
        cases = static_cast<int>(readCases_);
        // Told before the check for no cases, so that notes on skipped blank rows can still
        // explain an empty result.
        TellNotes();
        if (cases == 0) {
            Tell(asciimsg::kNoCases);
            ok = 0;
        }
    }
    // Each step needs the one before it, so the first that fails keeps the others from running;
    // each has already told its own reason.
    ok = ok && WriteImportDefinitions(made) && WriteImportCases(made);
    if (ok && made.WriteHeader() != 0) {
        Tell(asciimsg::kCannotWriteCases);
        ok = 0;
    }
    if (progress) progress->Finish();
    if (!ok) {
        DiscardNewDataSet(made);
        if (cases != given) cases = given;
        return 0;
    }
    importResult = 1;
    return 1;
}

// The document is touched only after the import has succeeded, so a failed or stopped one leaves
// it as it was.
int AsciiSheet::ImportIntoDocument(CTabulorDoc& doc) {
    DataSetFile made;
    if (!RunAsciiImport(made)) return 0;
    AdoptNewDataSet(doc, std::move(made));
    return 1;
}

}  // namespace tb
