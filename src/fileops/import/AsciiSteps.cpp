// The checks and texts of the import wizard's pages, on the sheet's state.
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "fileops/import/AsciiHeaderLines.h"
#include "fileops/import/AsciiSheet.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr std::size_t kPreviewLines = 10;
constexpr std::int64_t kPreviewChars = 1500;

void Tell(const std::string& text, const char* caption = asciimsg::kCaption) {
    CurrentReporter().Show(text, caption, MsgIcon::Warning, MsgButtons::Ok);
}

// An unsigned whole number, blanks around it allowed.
std::optional<long long> Whole(const std::string& text) {
    const std::optional<long long> v = ParseInteger(text);
    if (!v || *v < 0) return std::nullopt;
    for (char c : text)
        if (c == '-' || c == '+') return std::nullopt;
    return v;
}

// The missing code typed in a Step 2 box: 0, empty or no number means none.
double MissingCode(const std::string& text) {
    const std::optional<double> v = ParseDouble(text.substr(0, 255));
    return v && *v != 0 ? *v : kMissingD;
}

// The rows of a data region up to its last one that is not empty, and the widest of them.
AsciiSheet::DataRows ScanRows(std::string_view region) {
    AsciiSheet::DataRows out;
    const std::int64_t end = AsciiTextEnd(region);
    std::int64_t pos = 0, first = -1;
    AsciiLine l;
    while (pos < end && NextAsciiLine(region, pos, l)) {
        ++out.rows;
        out.widest = std::max(out.widest, l.textLength);
        if (first < 0) first = l.textLength;
        out.equal = out.equal && l.textLength == first;
    }
    return out;
}

// Columns within the shortest row of a data region that are blank in every row: where fixed
// fields meet, in the counting their writer padded by. Empty rows line up nothing.
std::int64_t CommonBlankColumns(std::string_view region) {
    const std::int64_t end = AsciiTextEnd(region);
    std::int64_t pos = 0;
    AsciiLine l;
    std::vector<bool> blank;
    bool first = true;
    while (pos < end && NextAsciiLine(region, pos, l)) {
        const std::string_view row = region.substr(static_cast<std::size_t>(l.start),
                                                   static_cast<std::size_t>(l.textLength));
        if (row.empty()) continue;
        if (first || row.size() < blank.size()) blank.resize(row.size(), true);
        first = false;
        for (std::size_t i = 0; i < blank.size(); ++i)
            if (row[i] != ' ') blank[i] = false;
    }
    return std::count(blank.begin(), blank.end(), true);
}

// How the rows of a fixed-column file whose accents are written apart line up. The rows
// holding no such accent read alike either way; the columns where all of them are blank, or
// all filled, show where the fields lie. Each row holding such an accent votes for the
// counting (characters as written, or letters shown) that crosses fewer of those columns
// within the length both countings give it; a row crossing as many either way (an accent in
// its last letters) does not vote. One odd row is one vote, not the layout.
struct LayoutVotes {
    std::int64_t written = 0, shown = 0;
    std::vector<std::int64_t> writtenLines, shownLines;  // the first few, from 0
};

LayoutVotes VoteOnLayout(std::string_view writtenRows, std::string_view shownRows) {
    LayoutVotes votes;
    std::vector<std::pair<std::string_view, std::string_view>> apart;
    std::vector<std::int64_t> apartLines;
    std::vector<std::int64_t> blank, filled;  // per column, over the rows alike
    std::int64_t alike = 0;
    std::int64_t wPos = 0, sPos = 0, index = 0;
    AsciiLine w, sh;
    while (NextAsciiLine(writtenRows, wPos, w) && NextAsciiLine(shownRows, sPos, sh)) {
        const std::string_view a = writtenRows.substr(static_cast<std::size_t>(w.start),
                                                      static_cast<std::size_t>(w.textLength));
        const std::string_view b = shownRows.substr(static_cast<std::size_t>(sh.start),
                                                    static_cast<std::size_t>(sh.textLength));
        const std::int64_t line = index++;
        if (a.empty() && b.empty()) continue;
        if (a != b) {
            apart.emplace_back(a, b);
            apartLines.push_back(line);
            continue;
        }
        ++alike;
        if (a.size() > filled.size()) {
            // Columns beyond a row's end are blank in it.
            blank.resize(a.size(), alike - 1);
            filled.resize(a.size(), 0);
        }
        for (std::size_t c = 0; c < filled.size(); ++c) {
            if (c < a.size() && a[c] != ' ')
                ++filled[c];
            else
                ++blank[c];
        }
    }
    if (alike == 0) return votes;
    const auto crossed = [&](std::string_view row) {
        std::int64_t n = 0;
        for (std::size_t c = 0; c < filled.size(); ++c) {
            const bool isBlank = c >= row.size() || row[c] == ' ';
            if ((isBlank && filled[c] == alike) || (!isBlank && blank[c] == alike)) ++n;
        }
        return n;
    };
    for (std::size_t k = 0; k < apart.size(); ++k) {
        // The columns both countings fill: the marks that end a row lengthen it as written
        // but move no field, so they decide nothing.
        const std::size_t both = std::min(apart[k].first.size(), apart[k].second.size());
        const std::int64_t byWritten = crossed(apart[k].first.substr(0, both));
        const std::int64_t byShown = crossed(apart[k].second.substr(0, both));
        if (byWritten == byShown) continue;
        auto& count = byWritten < byShown ? votes.written : votes.shown;
        auto& lines = byWritten < byShown ? votes.writtenLines : votes.shownLines;
        ++count;
        if (lines.size() < 3) lines.push_back(apartLines[k]);
    }
    return votes;
}

// Line `first` of `text` (from 0), and where line `end` begins (the text's end for -1 or a
// line beyond the last).
std::pair<AsciiLine, std::int64_t> LinesOf(std::string_view text, std::int64_t first,
                                           std::int64_t end) {
    std::pair<AsciiLine, std::int64_t> out{AsciiLine{}, static_cast<std::int64_t>(text.size())};
    std::int64_t pos = 0;
    AsciiLine line;
    for (std::int64_t k = 0; NextAsciiLine(text, pos, line); ++k) {
        if (k == first) out.first = line;
        if (k == end) {
            out.second = line.start;
            break;
        }
    }
    return out;
}

// How Step 3 shows an accent written apart: the code page's spacing form of it, else "?".
char SpacingAccent(char32_t cp) {
    switch (cp) {
        case 0x300: return '`';
        case 0x301: return '\xB4';
        case 0x302: return '\x88';
        case 0x303: return '\x98';
        case 0x304: return '\xAF';
        case 0x308: return '\xA8';
        case 0x30A: return '\xB0';
        case 0x327: return '\xB8';
        default: return '?';
    }
}

bool IsAccentApart(char32_t cp) {
    return cp >= 0x300 && cp <= 0x36F;
}

// A line that is one quoted field: a comma-separated file of one variable.
bool IsOneQuotedField(std::string_view line) {
    line = TrimBlanks(line);
    return line.size() >= 2 && line.front() == '"' && line.back() == '"' &&
           !HasCommaOutsideQuotes(line);
}

}  // namespace

int AsciiSheet::ExamineSource() {
    switch (LoadAsciiSource(sourcePath, source, limits)) {
        case AsciiLoad::Ok: break;
        case AsciiLoad::CannotOpen: Tell(asciimsg::kCannotOpen); return 0;
        case AsciiLoad::TooLarge:
            Tell(CFormat(asciimsg::kTooLarge, static_cast<long long>(source.fileBytes),
                         static_cast<long long>(limits.maxSourceBytes)));
            return 0;
        case AsciiLoad::NoMemory:
            Tell(CFormat(asciimsg::kNoMemoryFile, static_cast<long long>(source.fileBytes)));
            return 0;
        case AsciiLoad::RowTooLong:
            Tell(CFormat(asciimsg::kRowTooLong, static_cast<long long>(source.longRow),
                         static_cast<long long>(limits.maxRowBytes), limits.maxVariables,
                         static_cast<int>(AsciiLimits::kWidestField)));
            source = AsciiSource{};
            return 0;
    }
    if (source.text.empty()) {
        Tell(asciimsg::kEmptyFile);
        return 0;
    }
    {
        std::string notes;
        if (source.unmappable == 1)
            notes = asciimsg::kUnmappable.one;
        else if (source.unmappable > 1)
            notes = CFormat(asciimsg::kUnmappable.many, source.unmappable);
        if (source.marksDropped > 0) {
            std::string lines;
            for (std::int64_t l : source.marksDroppedLines)
                lines += (lines.empty() ? "" : ", ") + std::to_string(l);
            if (!notes.empty()) notes += "\r\n\r\n";
            notes += source.marksDropped == 1
                         ? CFormat(asciimsg::kMarksDropped.one, lines.c_str())
                         : CFormat(asciimsg::kMarksDropped.many,
                                   static_cast<long long>(source.marksDropped), lines.c_str());
        }
        if (!notes.empty()) Tell(notes);
    }
    commaFlag = nonTextFlag = 0;
    codePointColumns = false;
    // The first and the last lines are kept, the others only counted.
    firstLines.clear();
    lastLines.clear();
    lineCount = 0;
    {
        std::int64_t pos = 0;
        AsciiLine line;
        std::size_t ring = 0;
        while (NextAsciiLine(source.text, pos, line)) {
            ++lineCount;
            if (firstLines.size() < kPreviewLines) firstLines.push_back(line);
            if (lastLines.size() < kPreviewLines) {
                lastLines.push_back(line);
            } else {
                lastLines[ring] = line;
                ring = (ring + 1) % kPreviewLines;
            }
        }
        std::rotate(lastLines.begin(), lastLines.begin() + static_cast<std::ptrdiff_t>(ring),
                    lastLines.end());
    }
    const AsciiLine& tenth = firstLines.back();
    const std::int64_t scanned = std::max<std::int64_t>(tenth.start + tenth.length, 4096);
    for (std::int64_t i = 0;
         i < std::min<std::int64_t>(scanned, static_cast<std::int64_t>(source.text.size())); ++i)
        if (IsNonTextByte(static_cast<unsigned char>(source.text[static_cast<std::size_t>(i)]))) {
            nonTextFlag = 1;
            break;
        }
    const auto lineText = [this](const AsciiLine& l) {
        return std::string_view(source.text)
            .substr(static_cast<std::size_t>(l.start),
                    static_cast<std::size_t>(std::min(l.textLength, kPreviewChars)));
    };
    const auto wholeLine = [this](const AsciiLine& l) {
        return std::string_view(source.text)
            .substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.textLength));
    };
    preview.clear();
    namesNote.clear();
    namesFirst = namesLine = -1;
    namesMay = false;
    separator = FieldSeparator::None;
    separatorNote.clear();
    readingNote.clear();
    if (nonTextFlag) {
        Tell(asciimsg::kNotText);
    } else {
        bool anyComma = false, anyQuotedLine = false;
        std::vector<std::string_view> first;
        for (const AsciiLine& l : firstLines) {
            preview.append(lineText(l));
            preview += "\r\n";
            first.push_back(wholeLine(l));
            const bool comma = HasCommaOutsideQuotes(wholeLine(l)) != 0;
            anyComma = anyComma || comma;
            anyQuotedLine = anyQuotedLine || IsOneQuotedField(wholeLine(l));
            if (l.textLength > 1) commaFlag = comma ? 1 : 0;
        }
        // Lines of one quoted field and no comma: a comma-separated file of one variable,
        // whose texts and R's NAs only the comma-separated reading takes apart.
        if (!anyComma && anyQuotedLine) commaFlag = 1;
        // The separator is weighed on lines from all over the file: a decimal comma may come
        // first after many whole numbers.
        // Blanks are judged against the columns as the file's writer counted them too.
        const std::vector<std::string_view> sample = SampleLines(source.text);
        separator = GuessFieldSeparator(sample, source.columnText.empty()
                                                    ? std::vector<std::string_view>{}
                                                    : SampleLines(source.columnText));
        separatorNote = SeparatorNote(separator, sample);
        readingNote = ReadingDoubts(sample, separator);
        // The lines from all over the file decide over the first ten: quoted texts holding line
        // breaks make lines with no comma outside quotation marks.
        if (separator == FieldSeparator::Comma) commaFlag = 1;
        // Names over data are weighed on fields cut at commas or blanks: not for such a file.
        if (separatorNote.empty()) {
            const HeaderLines header = JudgeHeaderLines(source.text, first, commaFlag != 0);
            namesNote = header.note;
            namesFirst = header.first;
            namesLine = header.last;
            namesMay = header.may;
        }
    }
    crlfFlag = firstLines.front().length - firstLines.front().textLength == 2 ? 1 : 0;
    // A short file shows no last lines, and rows after are not offered.
    const std::int64_t firstTen = tenth.start + tenth.length;
    const bool shortFile = firstLines.size() < kPreviewLines ||
                           static_cast<std::int64_t>(source.text.size()) < 2 * firstTen;
    if (shortFile) {
        lastLines.clear();
    } else {
        if (!nonTextFlag) {
            preview += "(last 10 lines)\r\n";
            for (std::size_t k = 0; k < lastLines.size(); ++k) {
                if (k > 0) preview += "\r\n";
                preview.append(lineText(lastLines[k]));
            }
        }
    }
    rowsBefore = rowsAfter = 0;
    return 1;
}

int AsciiSheet::TakeRows(const std::string& before, const std::string& after, bool comma) {
    commaFlag = comma ? 1 : 0;
    const std::optional<long long> b = Whole(before), a = Whole(after);
    if (!b || !a) {
        Tell(asciimsg::kRowsNotNumber, asciimsg::kRowsNotNumberCaption);
        return -1;
    }
    if (*b >= static_cast<long long>(firstLines.size())) {
        Tell(asciimsg::kNotEnoughLines, asciimsg::kNotEnoughLinesCaption);
        return -1;
    }
    rowsBefore = static_cast<int>(*b);
    // Rows after never reach into the first data row.
    const long long room = static_cast<long long>(lineCount) - rowsBefore - 1;
    rowsAfter = static_cast<int>(std::min({*a, static_cast<long long>(lastLines.size()), room}));
    AsciiLine first = firstLines[static_cast<std::size_t>(rowsBefore)];
    dataStart = first.start;
    dataEnd = rowsAfter > 0 ? lastLines[lastLines.size() - static_cast<std::size_t>(rowsAfter)].start
                            : static_cast<std::int64_t>(source.text.size());
    codePointColumns = false;
    rowsCountedOtherwise = 0;
    rowsCountedOtherwiseLines.clear();
    if (!comma && !source.columnText.empty()) {
        // Accents written apart: writers pad fixed columns by the characters they write (Python,
        // pandas, R's formatC), some by the letters shown. The columns are the characters as
        // written unless only the letters shown make rows of one length or, rows of unequal
        // length either way, line up more blank columns between the fields.
        const auto [written, end] =
            LinesOf(source.columnText, rowsBefore, rowsAfter > 0 ? lineCount - rowsAfter : -1);
        const std::string_view writtenRows = std::string_view(source.columnText)
                                                 .substr(static_cast<std::size_t>(written.start),
                                                         static_cast<std::size_t>(end - written.start));
        // Rows of one length settle it; otherwise the rows holding such accents vote, each
        // against the rows holding none, and only where they do not decide (as many votes
        // each way, or no row without such an accent) do the blank columns of all rows.
        const std::string_view shownRows = DataRegion();
        const LayoutVotes votes = VoteOnLayout(writtenRows, shownRows);
        if (ScanRows(writtenRows).equal)
            codePointColumns = true;
        else if (ScanRows(shownRows).equal)
            codePointColumns = false;
        else if (votes.written != votes.shown)
            codePointColumns = votes.written > votes.shown;
        else
            codePointColumns = CommonBlankColumns(writtenRows) >= CommonBlankColumns(shownRows);
        // The rows that line up only the other way are told.
        rowsCountedOtherwise = codePointColumns ? votes.shown : votes.written;
        for (std::int64_t l : codePointColumns ? votes.shownLines : votes.writtenLines)
            rowsCountedOtherwiseLines.push_back(DataFirstLine() + l);
        if (codePointColumns) {
            first = written;
            dataStart = written.start;
            dataEnd = end;
        }
    }
    recordLength = static_cast<int>(std::min<std::int64_t>(first.length, 1 << 30));
    columns = static_cast<int>(std::min<std::int64_t>(first.textLength, 1 << 30));
    crlfFlag = first.length - first.textLength == 2 ? 1 : 0;
    if (columns < 1) {
        Tell(asciimsg::kRowEmpty, asciimsg::kRowEmptyCaption);
        return -1;
    }
    // A last row without a line end still counts a line end's bytes in the arithmetic.
    if (recordLength == columns) recordLength = columns + 1 + crlfFlag;
    cases = variables = 0;
    return 0;
}

int AsciiSheet::RefuseNoType() const {
    Tell(separatorNote, SeparatorCaption(separator));
    return -1;
}

void AsciiSheet::PrepareCommaCounts() {
    if (variables == 0) {
        // More fields than a data set holds show as one more than it holds, and Next says so.
        const std::int64_t n = CountCommaFields(DataRegion());
        if (n > 0) variables = static_cast<int>(std::min<std::int64_t>(n, limits.maxVariables + 1));
    }
}

int AsciiSheet::TakeCommaCounts(const std::string& variablesText, const std::string& casesText,
                                const std::string& missingText) {
    const std::optional<long long> v = Whole(variablesText);
    if (!v || *v < 1) {
        Tell(asciimsg::kBadVariables, asciimsg::kBadVariablesCaption);
        return -1;
    }
    if (*v > limits.maxVariables) {
        Tell(CFormat(asciimsg::kTooManyVariables, limits.maxVariables),
             asciimsg::kBadVariablesCaption);
        return -1;
    }
    const std::optional<long long> c = Whole(casesText);
    if (!c) {
        Tell(asciimsg::kBadCommaCases, asciimsg::kBadCasesCaption);
        return -1;
    }
    if (*c > AsciiLimits::kMaxCases) {
        Tell(asciimsg::kTooManyCommaCases, asciimsg::kBadCasesCaption);
        return -1;
    }
    variables = static_cast<int>(*v);
    cases = static_cast<int>(*c);
    missingCode = MissingCode(missingText);
    return DefineCommaVariables() ? 0 : -1;
}

AsciiSheet::DataRows AsciiSheet::ScanDataRows() const {
    return ScanRows(DataRegion());
}

int AsciiSheet::EstimatedCases() const { return EstimatedCases(ScanDataRows()); }

int AsciiSheet::EstimatedCases(const DataRows& r) const {
    // Rows of unequal length hold no whole number of records: they are counted.
    if (!r.equal)
        return static_cast<int>(std::min<std::int64_t>(r.rows, std::numeric_limits<int>::max()));
    if (recordLength <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>((dataEnd - dataStart + 3) / recordLength,
                                                   std::numeric_limits<int>::max()));
}

void AsciiSheet::PrepareFixedCounts() {
    if (cases != 0) return;
    // Columns that hold the widest row, so that the proposal cuts no row.
    const DataRows rows = ScanDataRows();
    if (rows.widest > columns)
        columns = static_cast<int>(std::min<std::int64_t>(rows.widest, 1000000));
    cases = EstimatedCases(rows);
}

int AsciiSheet::TakeFixedCounts(const std::string& columnsText, const std::string& casesText,
                                const std::string& missingText) {
    const std::optional<long long> col = Whole(columnsText);
    if (!col || *col < 1 || *col > 1000000) {
        Tell(asciimsg::kBadColumns, asciimsg::kBadColumnsCaption);
        return -1;
    }
    const std::optional<long long> c = Whole(casesText);
    if (!c || *c < 1) {
        Tell(asciimsg::kBadFixedCases, asciimsg::kBadCasesCaption);
        return -1;
    }
    if (*c > AsciiLimits::kMaxCases) {
        Tell(asciimsg::kTooManyFixedCases, asciimsg::kBadCasesCaption);
        return -1;
    }
    missingCode = MissingCode(missingText);
    cases = static_cast<int>(*c);
    columns = static_cast<int>(*col);
    recordLength = columns + 1 + crlfFlag;
    if (const DataRows r = ScanDataRows(); !r.equal) {
        const int rows =
            static_cast<int>(std::min<std::int64_t>(r.rows, std::numeric_limits<int>::max()));
        if (cases > rows)
            Tell(CFormat(asciimsg::kFewerRows, rows, cases, rows) + asciimsg::kRestoreNote,
                 asciimsg::kSizeCaption);
        else if (cases < rows)
            Tell(CFormat(asciimsg::kMoreRows, rows, cases) + asciimsg::kRestoreNote,
                 asciimsg::kSizeCaption);
        return 0;
    }
    const long long diff = dataEnd - dataStart - static_cast<long long>(cases) * recordLength + 3;
    if (diff > 3 || diff < -3) {
        const std::string note = diff >= 0 ? CFormat(asciimsg::kExtraBytes, static_cast<int>(diff))
                                           : CFormat(asciimsg::kMoreBytes, static_cast<int>(-diff));
        Tell(note + asciimsg::kRestoreNote, asciimsg::kSizeCaption);
    }
    return 0;
}

std::vector<std::string> AsciiSheet::RulerLines() const {
    const int width = std::clamp(columns, 0, 10000);
    std::string tens(static_cast<std::size_t>(width), ' ');
    for (int c = 10; c < width; c += 10) {
        const std::string n = std::to_string(c);
        for (std::size_t k = 0; k < n.size() && c - 1 + static_cast<int>(k) < width; ++k)
            tens[static_cast<std::size_t>(c - 1) + k] = n[k];
    }
    std::string units(static_cast<std::size_t>(width), ' ');
    for (int c = 1; c <= width; ++c)
        units[static_cast<std::size_t>(c - 1)] = c % 2 == 0 ? '+' : static_cast<char>('0' + c % 10);
    return {tens, units};
}

std::vector<std::string_view> AsciiSheet::RulerBytes() const {
    const int width = std::clamp(columns, 0, 10000);
    int shown = EstimatedCases();
    if (recordLength > 0) shown = std::min(shown, 30111 / recordLength - 2);
    shown = std::clamp(shown, 1, 10);
    std::vector<std::string_view> rows;
    const std::vector<AsciiLine> lines =
        ScanAsciiLines(DataRegion(), 0, static_cast<std::size_t>(shown));
    for (const AsciiLine& l : lines)
        rows.push_back(std::string_view(SourceText())
                           .substr(static_cast<std::size_t>(dataStart + l.start),
                                   static_cast<std::size_t>(
                                       std::min<std::int64_t>(l.textLength, width))));
    return rows;
}

template <class Each>
void AsciiSheet::ForEachColumnMark(std::string_view row, Each each) const {
    const std::string& all = source.columnText;
    if (row.empty() || all.empty()) return;
    const auto from = static_cast<std::size_t>(row.data() - all.data());
    const auto& marks = source.columnMarks;
    auto mark = std::lower_bound(
        marks.begin(), marks.end(), from,
        [](const AsciiSource::ColumnMark& m, std::size_t at) { return m.at < at; });
    for (; mark != marks.end() && mark->at < from + row.size(); ++mark)
        each(mark->at - from, mark->cp);
}

std::vector<std::string> AsciiSheet::RulerRows() const {
    std::vector<std::string> rows;
    for (std::string_view row : RulerBytes()) {
        std::string shown(row);
        // An accent written apart shows in its own column, as the import counts it.
        if (codePointColumns)
            ForEachColumnMark(row, [&](std::size_t at, char32_t cp) {
                if (IsAccentApart(cp)) shown[at] = SpacingAccent(cp);
            });
        rows.push_back(RulerRowText(shown));
    }
    return rows;
}

std::string AsciiSheet::RulerNote() const {
    const std::vector<std::string_view> rows = RulerBytes();
    const bool tab = std::any_of(rows.begin(), rows.end(), [](std::string_view row) {
        return row.find('\t') != std::string_view::npos;
    });
    bool accent = false;
    if (codePointColumns)
        for (std::string_view row : rows)
            ForEachColumnMark(row, [&](std::size_t, char32_t cp) {
                accent = accent || IsAccentApart(cp);
            });
    std::string note = tab ? asciimsg::kTabMarkNote : "";
    if (accent) note += std::string(note.empty() ? "" : "  ") + asciimsg::kAccentsApartNote;
    if (!commaFlag && rowsCountedOtherwise > 0) {
        std::string lines;
        for (std::int64_t l : rowsCountedOtherwiseLines)
            lines += (lines.empty() ? "" : ", ") + std::to_string(l);
        if (rowsCountedOtherwise > static_cast<std::int64_t>(rowsCountedOtherwiseLines.size()))
            lines += ", ...";
        note += std::string(note.empty() ? "" : "  ") +
                CFormat(rowsCountedOtherwise == 1 ? asciimsg::kRulerRowsOtherwise.one
                                                  : asciimsg::kRulerRowsOtherwise.many,
                        lines.c_str(),
                        codePointColumns ? asciimsg::kAccentWithLetter
                                         : asciimsg::kAccentOwnColumn);
    }
    return note;
}

std::string AsciiSheet::AutoFillList() const {
    std::string list = "1";
    for (int c = 2; c <= std::min(columns, 5000); ++c) list += "," + std::to_string(c);
    return list;
}

std::string AsciiSheet::ProposedColumnList() const {
    const std::string_view region = DataRegion();
    const std::int64_t end = AsciiTextEnd(region);
    const auto width = static_cast<std::size_t>(std::clamp(columns, 0, 1000000));
    std::vector<char> used(width, 0);
    std::vector<std::string_view> rows;
    std::int64_t pos = 0;
    AsciiLine l;
    // The filled columns of the first row that is not blank, to weigh the others against.
    std::size_t firstFrom = 0, firstTo = 0;
    bool anyRow = false, unequal = false;
    while (pos < end && NextAsciiLine(region, pos, l)) {
        const std::string_view row =
            region.substr(static_cast<std::size_t>(l.start),
                          std::min(static_cast<std::size_t>(l.textLength), width));
        std::size_t from = row.size(), to = 0;
        for (std::size_t c = 0; c < row.size(); ++c)
            if (!IsBlank(row[c])) {
                used[c] = 1;
                from = std::min(from, c);
                to = c + 1;
            }
        rows.push_back(row);
        if (from >= to) continue;
        // Two runs in one row: fields between blanks, and maybe fields that touch.
        for (std::size_t c = from; c < to; ++c)
            if (IsBlank(row[c])) return {};
        if (!anyRow) {
            firstFrom = from;
            firstTo = to;
            anyRow = true;
        }
        unequal = unequal || from != firstFrom || to != firstTo;
    }
    // Every row filled over the same columns: one value, or fields that touch.
    if (!unequal) return {};
    std::string list;
    int items = 0;
    for (std::size_t c = 0; c < width && items < 5000;) {
        if (!used[c]) {
            ++c;
            continue;
        }
        std::size_t e = c;
        while (e < width && used[e]) ++e;
        // R's NA, a NaN or an Inf is a missing number, no text.
        const bool text = std::any_of(rows.begin(), rows.end(), [&](std::string_view row) {
            if (c >= row.size()) return false;
            const std::string_view field = row.substr(c, e - c);
            return !IsMissingMark(field) &&
                   ReadFieldNumber(field).kind == FieldNumber::Kind::NotNumber;
        });
        if (!list.empty()) list += ',';
        if (text) list += 'A';
        list += e - c == 1 ? std::to_string(c + 1)
                           : CFormat("%d-%d", static_cast<int>(c + 1), static_cast<int>(e));
        ++items;
        c = e;
    }
    return list;
}

std::string AsciiSheet::SummaryText() const {
    std::string s = CFormat("Number of Variables:  %d\r\nNumber of Cases:   ", variables);
    s += cases == 0 ? std::string("-not yet known-") : std::to_string(cases);
    if (!commaFlag) s += CFormat("\r\nColumns per Case:  %d", columns);
    return s;
}

}  // namespace tb
