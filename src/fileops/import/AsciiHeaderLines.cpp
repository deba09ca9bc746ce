// The lines before a text file's data that are not data: a names line, levels of column
// labels, a title above them. Each is weighed against the lines below, never alone.
#include "fileops/import/AsciiHeaderLines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "fileops/import/AsciiSheet.h"
#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb {

namespace {

// A names line is weighed against the lines below it, where numbers may begin only after rows
// of missing values.
constexpr std::size_t kNamesWeighedLines = 200;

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
struct FoundLines {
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
FoundLines FindHeaderLines(const std::vector<std::string_view>& lines, bool comma) {
    FoundLines found;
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

}  // namespace

HeaderLines JudgeHeaderLines(std::string_view text, const std::vector<std::string_view>& firstTen,
                             bool comma) {
    HeaderLines out;
    // Levels of labels first: their upper lines, texts alone, are no title.
    const std::vector<std::string_view> weighed = FirstLinesOf(text, kNamesWeighedLines);
    if (const int levels = comma ? LevelLines(weighed, 0) : 0; levels > 0) {
        out.note = CFormat(asciimsg::kNamesLines, levels, levels);
        out.first = 0;
        out.last = levels - 1;
    } else if (const int titled = TitleAndNamesLines(firstTen, comma); titled > 0) {
        out.note = CFormat(asciimsg::kTitleLines, titled, titled);
        out.first = out.last = titled - 1;
    } else if (const FoundLines header = FindHeaderLines(weighed, comma); header.count > 0) {
        const int n = static_cast<int>(header.count);
        out.note = header.first > 0   ? CFormat(asciimsg::kTitleLines, n, n)
                   : header.count > 1 ? CFormat(asciimsg::kNamesLines, n, n)
                                      : std::string(asciimsg::kNamesLine);
        out.first = header.first;
        out.last = header.count - 1;
    }
    return out;
}

}  // namespace tb
