// The checks and texts of the import wizard's pages, on the sheet's state.
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "fileops/import/AsciiSheet.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr std::size_t kPreviewLines = 10;
constexpr std::int64_t kPreviewChars = 1500;
// A names line is weighed against the lines below it, where numbers may begin only after rows
// of missing values.
constexpr std::size_t kNamesWeighedLines = 200;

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

// The fields of one line: comma-separated, or separated by blanks.
std::vector<CsvField> LineFields(std::string_view line, bool comma) {
    std::vector<CsvField> fields;
    if (comma) {
        CsvReader reader(line, 1);
        reader.Next(fields);
        return fields;
    }
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::size_t j = i;
        while (j < line.size() && !IsBlank(line[j])) ++j;
        if (j > i) {
            CsvField f;
            f.text = std::string(line.substr(i, j - i));
            f.quoted = f.text.front() == '"';
            fields.push_back(std::move(f));
        }
        i = j;
    }
    return fields;
}

bool IsNumberField(const CsvField& f) {
    return !f.quoted && ReadFieldNumber(f.text).kind == FieldNumber::Kind::Number;
}

// The first `most` lines of `text`, without their line ends.
std::vector<std::string_view> FirstLinesOf(std::string_view text, std::size_t most) {
    std::vector<std::string_view> lines;
    std::int64_t pos = 0;
    AsciiLine l;
    while (lines.size() < most && NextAsciiLine(text, pos, l))
        lines.push_back(
            text.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.textLength)));
    return lines;
}

// What a field of a line is, for weighing a first line against the lines below it: a blank
// or a missing mark says nothing.
enum class FieldKind { Empty, Number, Text };

// A quoted number is a number where its writer quotes every field (`quotedNumber`), else a
// text; there a quoted number written with a comma (3,5 or 1,950.00) says nothing.
FieldKind KindOf(const CsvField& f, bool quotedNumber = false) {
    const std::string_view t = TrimBlanks(f.text);
    if (f.quoted && (t.empty() || !quotedNumber))
        return t.empty() ? FieldKind::Empty : FieldKind::Text;
    if (f.quoted && (IsDecimalCommaNumber(t) || IsThousandsNumber(t))) return FieldKind::Empty;
    if (t.empty() || (!f.quoted && IsMissingMark(t))) return FieldKind::Empty;
    return ReadFieldNumber(t).kind == FieldNumber::Kind::Number ? FieldKind::Number
                                                                : FieldKind::Text;
}

// The lines that go before the data: `count` of them, the names from line `first` (from 0) on,
// a title above; no names: first -1.
struct HeaderLines {
    std::int64_t first = -1;
    std::int64_t count = 0;
};

// One column under a first line.
struct ColumnBelow {
    std::int64_t numbers = 0, fractions = 0, texts = 0;  // fractions: written with a full stop
    std::int64_t quotedNumbers = 0;  // of the numbers, those in quotation marks
    double low = 0, high = 0;
    bool Numeric() const { return numbers > texts; }
};

// Names over data: the first of `lines` differs in kind from the columns under it. A text
// (quoted, or no number) over a column of numbers is a name, wherever the numbers begin; whole
// numbers running in order (years across, a column index) are names over columns of decimals,
// or over whole numbers lying far outside them whose rows do not run in order, or beside an
// empty corner over a row index. Every number of the line must be such a name, so that a data
// row like the others is never one; a text over texts (the corner of a table with names
// across) and blanks say nothing.
bool NamesOverData(const std::vector<std::string_view>& lines, bool comma) {
    if (lines.size() < 2) return false;
    const std::vector<CsvField> first = LineFields(lines[0], comma);
    std::vector<ColumnBelow> below(first.size());
    std::vector<std::vector<CsvField>> rows;
    bool anyNumberBelow = false;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        std::vector<CsvField> row = LineFields(lines[k], comma);
        // Below the first line, a quoted number is a number: a writer that quotes every field
        // (pandas' QUOTE_ALL) writes its numbers so.
        anyNumberBelow = anyNumberBelow || std::any_of(row.begin(), row.end(), [](const auto& f) {
                             return KindOf(f, true) == FieldKind::Number;
                         });
        for (std::size_t j = 0; j < std::min(row.size(), below.size()); ++j) {
            ColumnBelow& c = below[j];
            switch (KindOf(row[j], true)) {
                case FieldKind::Empty:
                    break;
                case FieldKind::Text:
                    ++c.texts;
                    break;
                case FieldKind::Number: {
                    const FieldNumber n = ReadFieldNumber(row[j].text);
                    if (!n.whole) ++c.fractions;
                    if (row[j].quoted) ++c.quotedNumbers;
                    c.low = c.numbers == 0 ? n.value : std::min(c.low, n.value);
                    c.high = c.numbers == 0 ? n.value : std::max(c.high, n.value);
                    ++c.numbers;
                    break;
                }
            }
        }
        rows.push_back(std::move(row));
    }
    bool differs = false;
    std::vector<std::size_t> numberColumns;
    std::vector<double> values;
    for (std::size_t j = 0; j < first.size(); ++j) {
        // A quoted number over numbers written alike is one of them; over numbers written
        // without quotation marks, a name.
        const FieldKind kind = KindOf(first[j], below[j].quotedNumbers > 0);
        if (kind == FieldKind::Text && below[j].Numeric()) differs = true;
        if (kind != FieldKind::Number) continue;
        const FieldNumber n = ReadFieldNumber(first[j].text);
        if (!n.whole || !below[j].Numeric()) return false;
        numberColumns.push_back(j);
        values.push_back(n.value);
    }
    if (numberColumns.empty()) {
        if (differs || comma) return differs;
        // Fields cut at blanks line up with the names only while no text holds a blank
        // ("Zo\xEB Smith"): a first line of texts alone, no missing mark among them, over lines
        // holding numbers is names all the same.
        const auto isText = [](const CsvField& f) { return KindOf(f) == FieldKind::Text; };
        return !first.empty() && std::all_of(first.begin(), first.end(), isText) && anyNumberBelow;
    }
    // Numbers: two or more whole ones in order, up or down.
    if (numberColumns.size() < 2) return false;
    const bool up = values[1] > values[0];
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] == values[i - 1] || (values[i] > values[i - 1]) != up) return false;
    // Labels in equal steps beside an empty corner over a row index (0, 1, 2, ... or 1, 2, 3,
    // ... down every row): a data-frame library's table whose column labels are numbers,
    // whatever the numbers under them.
    bool evenSteps = true;
    for (std::size_t i = 2; i < values.size(); ++i)
        evenSteps = evenSteps && values[i] - values[i - 1] == values[1] - values[0];
    if (evenSteps && KindOf(first[0]) == FieldKind::Empty && !rows.empty()) {
        double start = 0;
        bool index = true;
        for (std::size_t k = 0; k < rows.size() && index; ++k) {
            index = !rows[k].empty() && KindOf(rows[k][0], true) == FieldKind::Number;
            if (!index) break;
            const FieldNumber n = ReadFieldNumber(TrimBlanks(rows[k][0].text));
            if (k == 0) start = n.value;
            index = n.whole && (start == 0 || start == 1) &&
                    n.value == start + static_cast<double>(k);
        }
        if (index) return true;
    }
    const auto inOrder = [&](const std::vector<CsvField>& row) {
        std::optional<double> last;
        for (std::size_t j : numberColumns) {
            if (j >= row.size() || KindOf(row[j], true) != FieldKind::Number) return false;
            const double v = ReadFieldNumber(row[j].text).value;
            if (last && (v == *last || (v > *last) != up)) return false;
            last = v;
        }
        return true;
    };
    const auto rowsInOrder = std::count_if(rows.begin(), rows.end(), inOrder);
    const auto rowsFilled = std::count_if(rows.begin(), rows.end(), [&](const auto& row) {
        return std::all_of(numberColumns.begin(), numberColumns.end(), [&](std::size_t j) {
            return j < row.size() && KindOf(row[j], true) == FieldKind::Number;
        });
    });
    for (std::size_t i = 0; i < numberColumns.size(); ++i) {
        const ColumnBelow& c = below[numberColumns[i]];
        if (2 * c.fractions > c.numbers) continue;
        // Over whole numbers: far outside them (a year over counts, not the first of the years
        // down a column), and under it rows that do not run in order as it does.
        const double gap = std::max(c.low - values[i], values[i] - c.high);
        if (gap <= c.high - c.low || 2 * rowsInOrder >= rowsFilled) return false;
    }
    return true;
}

// Leading lines of texts alone (and blank lines) above the first line holding a number or a
// missing mark, as a spreadsheet saves a sheet with a title above the names: how many, when the
// last of them (the names) has more fields filled than each other one (the title, a cell or
// two), and no more than nine go before the data; else 0.
int TitleAndNamesLines(const std::vector<std::string_view>& lines, bool comma) {
    std::vector<std::size_t> filled;  // per leading line
    std::size_t k = 0;
    for (; k < lines.size(); ++k) {
        const std::vector<CsvField> fields = LineFields(lines[k], comma);
        if (std::any_of(fields.begin(), fields.end(), [](const CsvField& f) {
                return IsNumberField(f) || (!f.quoted && IsMissingMark(f.text));
            }))
            break;
        filled.push_back(static_cast<std::size_t>(std::count_if(
            fields.begin(), fields.end(),
            [](const CsvField& f) { return f.quoted || !TrimBlanks(f.text).empty(); })));
    }
    if (k >= lines.size() || k > 9) return 0;
    while (!filled.empty() && filled.back() == 0) filled.pop_back();
    if (filled.size() < 2) return 0;
    std::size_t titles = 0;
    for (std::size_t i = 0; i + 1 < filled.size(); ++i) {
        if (filled[i] >= filled.back()) return 0;
        if (filled[i] > 0) ++titles;
    }
    return titles > 0 ? static_cast<int>(k) : 0;
}

// Lines of column labels in levels above the data, as a data-frame library writes a table whose
// columns have two or more levels (a pivot table): from `start`, two or more lines of labels,
// then, where the rows are labelled by name, a line naming the index (its first fields alone
// filled). Strict: every line as wide as the first row under it, its labels all filled; each
// upper level texts in runs, one at least repeated, each run of a level lying within one run
// of the level above; no two columns labelled alike; a corner empty; and each line of labels,
// alone over the rows, told as names over data. How many lines, else 0.
int LevelLines(const std::vector<std::string_view>& lines, std::size_t start) {
    constexpr std::size_t kMostLevels = 8;
    std::vector<std::vector<CsvField>> block;
    for (std::size_t k = start; k < lines.size() && block.size() <= kMostLevels + 1; ++k)
        block.push_back(LineFields(lines[k], true));
    if (block.size() < 3) return 0;
    const std::size_t width = block[0].size();
    if (width < 3) return 0;
    const auto empty = [](const CsvField& f) { return KindOf(f) == FieldKind::Empty; };
    // The line naming the index: its first fields texts, the rest empty.
    const auto indexNames = [&](const std::vector<CsvField>& row) -> std::size_t {
        if (row.size() != width) return 0;
        std::size_t named = 0;
        while (named < width && KindOf(row[named]) == FieldKind::Text) ++named;
        if (named == 0 || named >= width) return 0;
        return std::all_of(row.begin() + static_cast<std::ptrdiff_t>(named), row.end(), empty)
                   ? named
                   : 0;
    };
    const auto labels = [&](const std::vector<CsvField>& row, std::size_t corner) {
        if (row.size() != width) return false;
        for (std::size_t j = 0; j < width; ++j) {
            const FieldKind kind = KindOf(row[j]);
            if (j < corner ? kind == FieldKind::Number : kind == FieldKind::Empty) return false;
        }
        return true;
    };
    // The levels, each count tried in turn: above a line naming the index, or above the rows
    // (one index column then).
    const auto fits = [&](std::size_t levels, std::size_t corner, bool named) {
        const std::size_t header = levels + (named ? 1 : 0);
        if (header >= block.size()) return false;
        bool emptyCorner = false;
        for (std::size_t i = 0; i < levels; ++i) {
            if (!labels(block[i], corner)) return false;
            emptyCorner =
                emptyCorner ||
                std::all_of(block[i].begin(),
                            block[i].begin() + static_cast<std::ptrdiff_t>(corner), empty);
        }
        if (!emptyCorner) return false;
        // Each column's labels down the levels, level by level.
        std::vector<std::string> tuples(width);
        for (std::size_t i = 0; i < levels; ++i) {
            const bool upper = i + 1 < levels;
            bool repeated = false;
            std::vector<std::string> seen;  // the run starts of this level: parent labels and label
            for (std::size_t j = corner; j < width; ++j) {
                const std::string label(TrimBlanks(block[i][j].text));
                if (upper && KindOf(block[i][j]) != FieldKind::Text) return false;
                const bool sameParent = j > corner && tuples[j] == tuples[j - 1];
                const bool continues = sameParent && TrimBlanks(block[i][j - 1].text) == label;
                if (continues) {
                    repeated = true;
                } else {
                    // A label begins a run once within its parent run.
                    const std::string key = tuples[j] + '\x1F' + label;
                    if (upper && std::find(seen.begin(), seen.end(), key) != seen.end())
                        return false;
                    seen.push_back(key);
                }
            }
            if (upper && !repeated) return false;
            for (std::size_t j = corner; j < width; ++j)
                tuples[j] += std::string(TrimBlanks(block[i][j].text)) + '\x1E';
        }
        std::vector<std::string> sorted(tuples.begin() + static_cast<std::ptrdiff_t>(corner),
                                        tuples.end());
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
        // The rows begin with a number, as wide as the labels.
        const std::vector<CsvField>& firstRow = block[header];
        if (firstRow.size() != width ||
            std::none_of(firstRow.begin(), firstRow.end(),
                         [](const CsvField& f) { return KindOf(f, true) == FieldKind::Number; }))
            return false;
        std::vector<std::string_view> over(
            lines.begin() + static_cast<std::ptrdiff_t>(start + header), lines.end());
        over.insert(over.begin(), std::string_view());
        for (std::size_t i = 0; i < levels; ++i) {
            over.front() = lines[start + i];
            if (!NamesOverData(over, true)) return false;
        }
        return true;
    };
    for (std::size_t levels = 2; levels <= kMostLevels && levels < block.size(); ++levels) {
        if (const std::size_t corner = indexNames(block[levels]);
            corner > 0 && fits(levels, corner, true))
            return static_cast<int>(levels + 1);
        if (fits(levels, 1, false)) return static_cast<int>(levels);
    }
    return 0;
}

// The lines before the data that are not data: a title (lines of texts alone, each with fewer
// fields filled than the line of names under it) over one names line or the levels of labels
// above.
HeaderLines FindHeaderLines(const std::vector<std::string_view>& lines, bool comma) {
    HeaderLines found;
    std::size_t widestTitle = 0, titleFields = 0;
    for (std::size_t start = 0; start < std::min<std::size_t>(lines.size(), 9); ++start) {
        if (start > 0) {
            // Line start - 1 joins the title: texts alone.
            const std::vector<CsvField> fields = LineFields(lines[start - 1], comma);
            if (std::any_of(fields.begin(), fields.end(),
                            [](const CsvField& f) {
                                return KindOf(f) != FieldKind::Text &&
                                       KindOf(f) != FieldKind::Empty;
                            }) ||
                std::any_of(fields.begin(), fields.end(),
                            [](const CsvField& f) { return !f.quoted && IsMissingMark(f.text); }))
                return found;
            titleFields = std::max(titleFields, fields.size());
            widestTitle = std::max<std::size_t>(
                widestTitle, static_cast<std::size_t>(std::count_if(
                                 fields.begin(), fields.end(),
                                 [](const CsvField& f) { return KindOf(f) != FieldKind::Empty; })));
        }
        const std::vector<CsvField> names = LineFields(lines[start], comma);
        const auto filled = static_cast<std::size_t>(
            std::count_if(names.begin(), names.end(),
                          [](const CsvField& f) { return KindOf(f) != FieldKind::Empty; }));
        // A title is written narrower than the names, not as a row missing its values, nor is
        // it all blank.
        if (start > 0 && (widestTitle == 0 || widestTitle >= filled || titleFields >= names.size()))
            continue;
        int count = comma ? LevelLines(lines, start) : 0;
        if (count == 0) {
            const std::vector<std::string_view> rest(
                lines.begin() + static_cast<std::ptrdiff_t>(start), lines.end());
            if (!NamesOverData(rest, comma)) continue;
            count = 1;
        }
        found.first = static_cast<std::int64_t>(start);
        found.count = static_cast<std::int64_t>(start) + count;
        return found;
    }
    return found;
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
            // Levels of labels first: their upper lines, texts alone, are no title.
            const std::vector<std::string_view> weighed =
                FirstLinesOf(source.text, kNamesWeighedLines);
            if (const int levels = commaFlag ? LevelLines(weighed, 0) : 0; levels > 0) {
                namesNote = CFormat(asciimsg::kNamesLines, levels, levels);
                namesFirst = 0;
                namesLine = levels - 1;
            } else if (const int titled = TitleAndNamesLines(first, commaFlag != 0); titled > 0) {
                namesNote = CFormat(asciimsg::kTitleLines, titled, titled);
                namesFirst = namesLine = titled - 1;
            } else if (const HeaderLines header = FindHeaderLines(weighed, commaFlag != 0);
                       header.count > 0) {
                const int n = static_cast<int>(header.count);
                namesNote = header.first > 0   ? CFormat(asciimsg::kTitleLines, n, n)
                            : header.count > 1 ? CFormat(asciimsg::kNamesLines, n, n)
                                               : std::string(asciimsg::kNamesLine);
                namesFirst = header.first;
                namesLine = header.count - 1;
            }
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
