// The lines before a text file's data that are not data: a names line, levels of column
// labels, a title above them. Each is weighed against the lines below, never alone. The lines
// weighed are cut into fields once; every judgement after reads those fields.
#include "fileops/import/AsciiHeaderLines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <utility>

#include "fileops/import/AsciiSheet.h"
#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb {

namespace {

// A names line is weighed against the lines below it, where numbers may begin only after rows
// of missing values: the first 200 lines, within 4 MiB past the first three, so that a line of
// many fields is cut once and its cost stays that of its fields.
constexpr std::size_t kNamesWeighedLines = 200;
constexpr std::size_t kNamesWeighedBytes = std::size_t{4} << 20;
constexpr std::size_t kFewestWeighedLines = 3;
// Titles and levels of labels lie in the first lines: their texts are kept.
constexpr std::size_t kLabelLines = 20;

// What a field of a line is, for weighing a first line against the lines below it: a blank
// or a missing mark says nothing.
enum class FieldKind : std::uint8_t { Empty, Number, Text };

// How sure a line is the names: numbers like the data's (years over counts) are said in doubt.
enum class Verdict { No, May, Sure };

// One field of a weighed line, read once.
struct Cell {
    double value = 0;
    std::int16_t decimals = 0;
    FieldKind bare = FieldKind::Empty;  // its quotation marks aside
    bool quoted = false;
    bool whole = false;
    bool mark = false;   // an unquoted missing mark (R's NA, NaN)
    bool shown = false;  // a number as a spreadsheet shows it: "1,903.08", (1.05), 11.11%
    // Fixed columns: a text running into a number that begins where the column's numbers do.
    bool touching = false;
};

// A number as a spreadsheet saves it as it shows it: thousands separators or a decimal comma,
// a currency sign before it, a percent sign after it, brackets for a negative.
std::optional<FieldNumber> ShownNumber(std::string_view t) {
    bool marked = false, negative = false;
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        t = t.substr(1, t.size() - 2);
        marked = negative = true;
    }
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = negative != (t.front() == '-');
        t.remove_prefix(1);
    }
    if (!t.empty() && IsCurrencySign(t.front())) {
        t.remove_prefix(1);
        marked = true;
    }
    if (!t.empty() && t.back() == '%') {
        t.remove_suffix(1);
        marked = true;
    }
    std::string plain;
    if (IsThousandsNumber(t)) {
        for (char c : t)
            if (c != ',') plain += c;
    } else if (IsDecimalCommaNumber(t)) {
        plain = std::string(t);
        std::replace(plain.begin(), plain.end(), ',', '.');
    } else if (marked) {
        plain = std::string(t);
    } else {
        return std::nullopt;
    }
    if (plain.empty() || plain.front() == '-' || plain.front() == '+') return std::nullopt;
    FieldNumber n = ReadFieldNumber(plain);
    if (n.kind != FieldNumber::Kind::Number) return std::nullopt;
    if (negative) n.value = -n.value;
    return n;
}

Cell CellOf(std::string_view text, bool quoted) {
    Cell c;
    c.quoted = quoted;
    const std::string_view t = TrimBlanks(text);
    if (t.empty()) return c;
    FieldNumber n = ReadFieldNumber(t);
    if (n.kind != FieldNumber::Kind::Number) {
        if (!quoted && IsMissingMark(t)) {
            c.mark = true;
            c.bare = FieldKind::Text;
            return c;
        }
        const std::optional<FieldNumber> shown = ShownNumber(t);
        if (!shown) {
            c.bare = FieldKind::Text;
            return c;
        }
        n = *shown;
        c.shown = true;
    }
    c.bare = FieldKind::Number;
    c.value = n.value;
    c.whole = n.whole;
    c.decimals = static_cast<std::int16_t>(std::min(n.decimals, 99));
    return c;
}

// A quoted number is a number where its writer quotes the numbers under it (`quotedNumber`:
// pandas' QUOTE_ALL), else a text (a quoted name); one a spreadsheet quotes for its comma
// ("1,903.08") is a number either way.
FieldKind KindOf(const Cell& c, bool quotedNumber = false) {
    if (c.bare == FieldKind::Empty || c.mark) return FieldKind::Empty;
    if (c.quoted && !quotedNumber && !c.shown) return FieldKind::Text;
    return c.bare;
}

// A field of fixed columns that is no number, read for numbers touching each other or a text:
// "0.512-0.407 1.993" is number characters alone; "Smith23.5" a text with a number after it,
// "-336.600ws" one with a number before it (offsets within the field).
struct Touching {
    bool onlyNumbers = false;
    bool numberBefore = false, numberAfter = false;
    std::size_t textFrom = 0, textTo = 0;  // the text between them, blanks around it cut
};

Touching ReadTouching(std::string_view piece) {
    Touching t;
    const auto number = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; };
    const auto digits = [](std::string_view s) {
        return s.find_first_of("0123456789") != std::string_view::npos;
    };
    const std::size_t first = piece.find_first_not_of(' ');
    if (first == std::string_view::npos) return t;
    const std::size_t last = piece.find_last_not_of(' ') + 1;
    std::size_t i = first;
    while (i < last && number(piece[i])) ++i;
    std::size_t j = last;
    while (j > i && number(piece[j - 1])) --j;
    const std::string_view text = piece.substr(i, j - i);
    t.onlyNumbers = digits(piece) && std::all_of(text.begin(), text.end(), [&](char c) {
        return c == ' ' || number(c);
    });
    t.numberBefore = digits(piece.substr(first, i - first));
    t.numberAfter = digits(piece.substr(j, last - j));
    t.textFrom = piece.find_first_not_of(' ', i);
    t.textTo = piece.find_last_not_of(' ', j - 1) + 1;
    return t;
}

// The first lines of a file, each cut into fields once: at commas, or at the file's fixed
// columns (runs of columns filled in some line), never at blanks where fields touch.
struct Weighed {
    Weighed(std::string_view text, bool commaSeparated);

    bool comma = true;
    std::vector<std::vector<Cell>> cells;          // per line
    std::vector<std::vector<std::string>> labels;  // the first kLabelLines lines' texts, trimmed
    // Fixed columns: a column holding, in some line below the first, a text and then a number
    // (fields that touch, or are parted by blanks within one run) says nothing.
    std::vector<char> mixed;
    bool Mixed(std::size_t j) const { return j < mixed.size() && mixed[j]; }
};

Weighed::Weighed(std::string_view text, bool commaSeparated) : comma(commaSeparated) {
    std::vector<std::string_view> lines;
    {
        std::size_t bytes = 0;
        std::int64_t pos = 0;
        AsciiLine l;
        while (lines.size() < kNamesWeighedLines && NextAsciiLine(text, pos, l)) {
            const auto length = static_cast<std::size_t>(l.textLength);
            if (lines.size() >= kFewestWeighedLines && bytes + length > kNamesWeighedBytes) break;
            bytes += length;
            lines.push_back(text.substr(static_cast<std::size_t>(l.start), length));
        }
    }
    cells.resize(lines.size());
    labels.resize(std::min(lines.size(), kLabelLines));
    if (comma) {
        std::vector<CsvField> fields;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            CsvReader reader(lines[k], 1);
            if (!reader.Next(fields)) fields.clear();
            cells[k].reserve(fields.size());
            for (const CsvField& f : fields) cells[k].push_back(CellOf(f.text, f.quoted));
            if (k < labels.size()) {
                labels[k].reserve(fields.size());
                for (const CsvField& f : fields) labels[k].emplace_back(TrimBlanks(f.text));
            }
        }
        return;
    }
    // The runs of columns filled in some line.
    std::vector<char> filled;
    for (std::string_view line : lines) {
        if (line.size() > filled.size()) filled.resize(line.size(), 0);
        for (std::size_t c = 0; c < line.size(); ++c)
            if (!IsBlank(line[c])) filled[c] = 1;
    }
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t c = 0; c < filled.size();) {
        if (!filled[c]) {
            ++c;
            continue;
        }
        std::size_t e = c;
        while (e < filled.size() && filled[e]) ++e;
        runs.emplace_back(c, e);
        c = e;
    }
    const auto piece = [&](std::size_t k, std::size_t r) {
        const auto [from, to] = runs[r];
        const std::string_view line = lines[k];
        return from < line.size() ? line.substr(from, to - from) : std::string_view();
    };
    // Where the numbers of each column stand, in the lines below the first.
    mixed.assign(runs.size(), 0);
    std::vector<std::size_t> numbersFrom(runs.size(), std::string_view::npos);
    std::vector<std::size_t> numbersTo(runs.size(), 0);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        cells[k].reserve(runs.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const std::string_view p = piece(k, r);
            const Cell c = CellOf(p, !TrimBlanks(p).empty() && TrimBlanks(p).front() == '"');
            cells[k].push_back(c);
            if (k < labels.size()) labels[k].emplace_back(TrimBlanks(p));
            if (k == 0) continue;
            if (c.bare == FieldKind::Number) {
                numbersFrom[r] = std::min(numbersFrom[r], p.find_first_not_of(' '));
                numbersTo[r] = std::max(numbersTo[r], p.find_last_not_of(' ') + 1);
            } else if (c.bare == FieldKind::Text && !c.mark) {
                const Touching t = ReadTouching(p);
                if (!t.onlyNumbers && (t.numberBefore || t.numberAfter)) mixed[r] = 1;
            }
        }
    }
    // A line's field of numbers touching each other, or of a text touching a number that
    // stands where the numbers below do while the text stands beside them, is data ("x1" over
    // numbers is a name).
    for (std::size_t k = 0; k < lines.size(); ++k)
        for (std::size_t r = 0; r < runs.size(); ++r) {
            Cell& c = cells[k][r];
            if (c.bare != FieldKind::Text || c.mark) continue;
            const Touching t = ReadTouching(piece(k, r));
            c.touching = t.onlyNumbers || (t.numberAfter && t.textFrom < numbersFrom[r]) ||
                         (t.numberBefore && numbersTo[r] > 0 && t.textTo > numbersTo[r]);
        }
}

// The lines that go before the data: `count` of them, the names from line `first` (from 0) on,
// a title above; no names: first -1.
struct FoundLines {
    std::int64_t first = -1;
    std::int64_t count = 0;
    bool may = false;
};

// One column under a first line.
struct ColumnBelow {
    std::int64_t numbers = 0, fractions = 0, texts = 0;  // fractions: written with a full stop
    std::int64_t quotedNumbers = 0;  // of the numbers, those in quotation marks
    double low = 0, high = 0;
    bool Numeric() const { return numbers > texts; }
};

// One number of a first line.
struct Label {
    std::size_t column = 0;
    double value = 0;
    int decimals = 0;
    bool whole = false;
    std::size_t group = 0;  // the run of labels above it (levels), else 0
};

// Values in equal steps, up or down and never still, within half a unit of the last decimal
// written.
bool EqualSteps(const std::vector<double>& v, int decimals) {
    if (v.size() < 2) return false;
    const double step = v[1] - v[0];
    const double slack = 0.5 * std::pow(10.0, -decimals) + 1e-9 * std::fabs(v.back());
    if (std::fabs(step) <= slack) return false;
    for (std::size_t i = 2; i < v.size(); ++i)
        if (std::fabs(v[i] - v[i - 1] - step) > slack) return false;
    return true;
}

// Each group's values in strict order, the way `up` says.
bool InOrder(const std::vector<double>& v, const std::vector<std::size_t>& group, bool up) {
    for (std::size_t i = 1; i < v.size(); ++i)
        if (group[i] == group[i - 1] && (v[i] == v[i - 1] || (v[i] > v[i - 1]) != up))
            return false;
    return true;
}

// Each group's values in equal steps.
bool GroupsInEqualSteps(const std::vector<double>& v, const std::vector<std::size_t>& group,
                        int decimals) {
    for (std::size_t from = 0; from < v.size();) {
        std::size_t to = from;
        while (to < v.size() && group[to] == group[from]) ++to;
        if (!EqualSteps({v.begin() + static_cast<std::ptrdiff_t>(from),
                         v.begin() + static_cast<std::ptrdiff_t>(to)},
                        decimals))
            return false;
        from = to;
    }
    return true;
}

// Names over data: line `s` of `w` differs in kind from the columns under it, the rows from
// line `from` on. A text (quoted, or no number) over a column of numbers is a name, wherever
// the numbers begin; whole numbers in order (years across, a column index) are names over
// columns of decimals. Numbers like the data's are names in doubt (May): whole numbers in
// order far outside the whole numbers under them, whose rows do not run in order; labels in
// equal steps beside an empty corner over a row index; and, cut at commas, numbers that could
// be labels (all different and rising, in equal steps or five and more, beside a corner: a
// text, or empty over the rows' labels) over rows that do not run as they do. Every number of
// the line must be such a name, so that a data row like the others is never one; a text over
// texts (the corner of a table with names across) and blanks say nothing. `groups`, for a line
// of labels under others, gives each column's run of the labels above: the numbers run in order
// within each run.
Verdict NamesOverData(const Weighed& w, std::size_t s, std::size_t from,
                      const std::vector<std::size_t>* groups = nullptr) {
    if (from >= w.cells.size()) return Verdict::No;
    const std::vector<Cell>& first = w.cells[s];
    std::vector<ColumnBelow> below(first.size());
    for (std::size_t k = from; k < w.cells.size(); ++k) {
        const std::vector<Cell>& row = w.cells[k];
        for (std::size_t j = 0; j < std::min(row.size(), below.size()); ++j) {
            if (w.Mixed(j)) continue;
            ColumnBelow& c = below[j];
            // Below the first line, a quoted number is a number: a writer that quotes every field
            // (pandas' QUOTE_ALL) writes its numbers so.
            switch (KindOf(row[j], true)) {
                case FieldKind::Empty:
                    break;
                case FieldKind::Text:
                    ++c.texts;
                    break;
                case FieldKind::Number:
                    if (!row[j].whole) ++c.fractions;
                    if (row[j].quoted) ++c.quotedNumbers;
                    c.low = c.numbers == 0 ? row[j].value : std::min(c.low, row[j].value);
                    c.high = c.numbers == 0 ? row[j].value : std::max(c.high, row[j].value);
                    ++c.numbers;
                    break;
            }
        }
    }
    bool differs = false;
    std::vector<Label> labels;
    for (std::size_t j = 0; j < first.size(); ++j) {
        if (w.Mixed(j) || first[j].touching) continue;
        // A quoted number over numbers written alike is one of them; over numbers written
        // without quotation marks, a name.
        const FieldKind kind = KindOf(first[j], below[j].quotedNumbers > 0);
        if (kind == FieldKind::Text && below[j].Numeric()) differs = true;
        if (kind != FieldKind::Number) continue;
        if (!below[j].Numeric()) return Verdict::No;
        labels.push_back({j, first[j].value, first[j].decimals, first[j].whole,
                          groups && j < groups->size() ? (*groups)[j] : 0});
    }
    if (labels.empty()) return differs ? Verdict::Sure : Verdict::No;
    if (labels.size() < 2) return Verdict::No;
    std::vector<double> values;
    std::vector<std::size_t> groupOf;
    int decimals = 0;
    for (const Label& l : labels) {
        values.push_back(l.value);
        groupOf.push_back(l.group);
        decimals = std::max(decimals, l.decimals);
    }
    // Numbers: all different and in order within each run, up or down.
    const bool up = values[1] > values[0];
    if (!InOrder(values, groupOf, up)) return Verdict::No;
    const bool allWhole =
        std::all_of(labels.begin(), labels.end(), [](const Label& l) { return l.whole; });
    const bool oneRun = groupOf.front() == groupOf.back();
    // The rows filled under every number (their values and most decimals), and of them those
    // `like` the line.
    const auto countRows = [&](auto&& like) {
        std::pair<std::int64_t, std::int64_t> filledAndLike{0, 0};
        std::vector<double> v;
        for (std::size_t k = from; k < w.cells.size(); ++k) {
            const std::vector<Cell>& row = w.cells[k];
            v.clear();
            int rowDecimals = 0;
            for (const Label& l : labels) {
                if (l.column >= row.size() || KindOf(row[l.column], true) != FieldKind::Number)
                    break;
                v.push_back(row[l.column].value);
                rowDecimals = std::max<int>(rowDecimals, row[l.column].decimals);
            }
            if (v.size() < labels.size()) continue;
            ++filledAndLike.first;
            if (like(v, rowDecimals)) ++filledAndLike.second;
        }
        return filledAndLike;
    };
    if (allWhole) {
        // Whole numbers over columns of decimals differ in kind.
        if (std::all_of(labels.begin(), labels.end(), [&](const Label& l) {
                const ColumnBelow& c = below[l.column];
                return 2 * c.fractions > c.numbers;
            }))
            return Verdict::Sure;
        // Labels in equal steps beside an empty corner over a row index (0, 1, 2, ... or 1, 2,
        // 3, ... down every row): a data-frame library's table whose column labels are numbers.
        if (oneRun && EqualSteps(values, 0) && KindOf(first[0]) == FieldKind::Empty) {
            double start = 0;
            bool index = true;
            for (std::size_t k = from; k < w.cells.size() && index; ++k) {
                const std::vector<Cell>& row = w.cells[k];
                index = !row.empty() && KindOf(row[0], true) == FieldKind::Number &&
                        row[0].whole;
                if (!index) break;
                if (k == from) start = row[0].value;
                index = (start == 0 || start == 1) &&
                        row[0].value == start + static_cast<double>(k - from);
            }
            if (index) return Verdict::May;
        }
        // Over whole numbers: far outside them (a year over counts, not the first of the years
        // down a column), and under it rows that do not run in order as it does.
        const auto [filled, inOrder] =
            countRows([&](const std::vector<double>& v, int) { return InOrder(v, groupOf, up); });
        const bool far = std::all_of(labels.begin(), labels.end(), [&](const Label& l) {
            const ColumnBelow& c = below[l.column];
            if (2 * c.fractions > c.numbers) return true;
            return std::max(c.low - l.value, l.value - c.high) > c.high - c.low;
        });
        if (far && 2 * inOrder < filled) return Verdict::May;
    }
    if (!w.comma || !up) return Verdict::No;
    // Numbers that could be labels: beside a corner, rising in equal steps (years, class
    // boundaries), or five and more (times).
    const std::size_t firstNumber = labels.front().column;
    if (firstNumber == 0) return Verdict::No;
    if (KindOf(first[0]) == FieldKind::Empty && below[0].Numeric()) {
        // An empty corner stands over the rows' labels: numbers in equal steps, but not
        // identifiers counting on from 2, the first row's own left empty.
        std::vector<double> down;
        int downDecimals = 0;
        bool whole = true;
        for (std::size_t k = from; k < w.cells.size(); ++k) {
            const std::vector<Cell>& row = w.cells[k];
            if (row.empty() || KindOf(row[0], true) != FieldKind::Number) return Verdict::No;
            down.push_back(row[0].value);
            downDecimals = std::max<int>(downDecimals, row[0].decimals);
            whole = whole && row[0].whole;
        }
        if (!EqualSteps(down, downDecimals) ||
            (whole && down.front() == 2 && down.size() > 1 && down[1] == 3))
            return Verdict::No;
    }
    const bool equalSteps = GroupsInEqualSteps(values, groupOf, decimals);
    if (labels.size() < (equalSteps ? 3u : 5u)) return Verdict::No;
    // Rows like the line: rising as it does (in equal steps where it is), as the rows of a
    // times table or of series that all grow.
    const auto [filled, like] = countRows([&](const std::vector<double>& v, int rowDecimals) {
        return InOrder(v, groupOf, true) &&
               (!equalSteps || GroupsInEqualSteps(v, groupOf, rowDecimals));
    });
    return filled > 0 && 2 * like < filled ? Verdict::May : Verdict::No;
}

// Leading lines of texts alone (and blank lines) above the first line holding a number or a
// missing mark, as a spreadsheet saves a sheet with a title above the names: how many, when the
// last of them (the names) has more fields filled than each other one (the title, a cell or
// two), and no more than nine go before the data; else 0. Of the first `most` lines.
int TitleAndNamesLines(const Weighed& w, std::size_t most) {
    const std::size_t n = std::min(most, w.cells.size());
    std::vector<std::size_t> filled;  // per leading line
    std::size_t k = 0;
    for (; k < n; ++k) {
        const std::vector<Cell>& fields = w.cells[k];
        if (std::any_of(fields.begin(), fields.end(), [](const Cell& c) {
                return (!c.quoted && c.bare == FieldKind::Number) || c.mark;
            }))
            break;
        filled.push_back(static_cast<std::size_t>(
            std::count_if(fields.begin(), fields.end(),
                          [](const Cell& c) { return c.quoted || c.bare != FieldKind::Empty; })));
    }
    if (k >= n || k > 9) return 0;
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
// of the level above; no two columns labelled alike; a corner empty, or holding the levels'
// names above the line naming the index; and each line of labels, alone over the rows, told
// as names over data, the lowest run by run (years under each of two groups). How many lines,
// else 0; in doubt where a line is numbers like the data's.
FoundLines LevelLines(const Weighed& w, std::size_t start) {
    constexpr std::size_t kMostLevels = 8;
    FoundLines none;
    const std::size_t end = std::min(w.labels.size(), start + kMostLevels + 2);
    if (end < start + 3) return none;
    const std::size_t width = w.cells[start].size();
    if (width < 3) return none;
    const auto line = [&](std::size_t i) -> const std::vector<Cell>& { return w.cells[start + i]; };
    const auto label = [&](std::size_t i, std::size_t j) -> const std::string& {
        return w.labels[start + i][j];
    };
    const auto empty = [](const Cell& c) { return KindOf(c) == FieldKind::Empty; };
    // The line naming the index: its first fields texts, the rest empty.
    const auto indexNames = [&](std::size_t i) -> std::size_t {
        const std::vector<Cell>& row = line(i);
        if (row.size() != width) return 0;
        std::size_t named = 0;
        while (named < width && KindOf(row[named]) == FieldKind::Text) ++named;
        if (named == 0 || named >= width) return 0;
        return std::all_of(row.begin() + static_cast<std::ptrdiff_t>(named), row.end(), empty)
                   ? named
                   : 0;
    };
    const auto labels = [&](std::size_t i, std::size_t corner) {
        const std::vector<Cell>& row = line(i);
        if (row.size() != width) return false;
        for (std::size_t j = 0; j < width; ++j) {
            const FieldKind kind = KindOf(row[j]);
            if (j < corner ? kind == FieldKind::Number : kind == FieldKind::Empty) return false;
        }
        return true;
    };
    // The levels, each count tried in turn: above a line naming the index, or above the rows
    // (one index column then).
    const auto fits = [&](std::size_t levels, std::size_t corner, bool named) -> Verdict {
        const std::size_t header = levels + (named ? 1 : 0);
        if (start + header >= end) return Verdict::No;
        bool emptyCorner = false;
        for (std::size_t i = 0; i < levels; ++i) {
            if (!labels(i, corner)) return Verdict::No;
            emptyCorner = emptyCorner ||
                          std::all_of(line(i).begin(),
                                      line(i).begin() + static_cast<std::ptrdiff_t>(corner), empty);
        }
        // The levels' names stand in the corner above a line naming the index, or above the
        // rows where the lowest level is numbers (years under each group).
        const auto numbers = [&](const std::vector<Cell>& row) {
            return std::all_of(row.begin() + static_cast<std::ptrdiff_t>(corner), row.end(),
                               [](const Cell& c) { return KindOf(c) == FieldKind::Number; });
        };
        if (!emptyCorner && !named && !numbers(line(levels - 1))) return Verdict::No;
        // Each column's run at each level, numbered; a label begins a run once within the run
        // of the level above.
        std::vector<std::size_t> run(width, 0), above;
        for (std::size_t i = 0; i < levels; ++i) {
            const bool upper = i + 1 < levels;
            bool repeated = false;
            std::unordered_set<std::string> seen;
            std::vector<std::size_t> next(width, 0);
            std::size_t runs = 0;
            for (std::size_t j = corner; j < width; ++j) {
                if (upper && KindOf(line(i)[j]) != FieldKind::Text) return Verdict::No;
                const bool continues =
                    j > corner && run[j] == run[j - 1] && label(i, j - 1) == label(i, j);
                if (continues) {
                    repeated = true;
                    next[j] = next[j - 1];
                    continue;
                }
                next[j] = ++runs;
                // At the lowest level, no two columns labelled alike.
                if (!seen.insert(std::to_string(run[j]) + '\x1F' + label(i, j)).second)
                    return Verdict::No;
            }
            if (upper && !repeated) return Verdict::No;
            if (upper) above = next;
            run = std::move(next);
        }
        for (std::size_t j = corner + 1; j < width; ++j)
            if (run[j] == run[j - 1]) return Verdict::No;
        // The rows begin with a number, as wide as the labels.
        const std::vector<Cell>& firstRow = line(header);
        if (firstRow.size() != width ||
            std::none_of(firstRow.begin(), firstRow.end(),
                         [](const Cell& c) { return KindOf(c, true) == FieldKind::Number; }))
            return Verdict::No;
        Verdict verdict = Verdict::Sure;
        for (std::size_t i = 0; i < levels; ++i) {
            const Verdict v =
                NamesOverData(w, start + i, start + header, i + 1 == levels ? &above : nullptr);
            if (v == Verdict::No) return Verdict::No;
            if (v == Verdict::May) verdict = Verdict::May;
        }
        return verdict;
    };
    for (std::size_t levels = 2; levels <= kMostLevels && start + levels < end; ++levels) {
        Verdict v = Verdict::No;
        std::size_t count = levels;
        if (const std::size_t corner = indexNames(levels); corner > 0) {
            v = fits(levels, corner, true);
            count = levels + 1;
        }
        if (v == Verdict::No) {
            v = fits(levels, 1, false);
            count = levels;
        }
        if (v != Verdict::No)
            return {static_cast<std::int64_t>(start), static_cast<std::int64_t>(count),
                    v == Verdict::May};
    }
    return none;
}

// The fields a line is written with: for fixed columns, up to its last one filled.
std::size_t FieldsWritten(const Weighed& w, const std::vector<Cell>& cells) {
    if (w.comma) return cells.size();
    std::size_t n = cells.size();
    while (n > 0 && cells[n - 1].bare == FieldKind::Empty) --n;
    return n;
}

// The lines before the data that are not data: a title (lines of texts alone, each with fewer
// fields filled than the line of names under it) over one names line or the levels of labels
// above.
FoundLines FindHeaderLines(const Weighed& w) {
    FoundLines found;
    std::size_t widestTitle = 0, titleFields = 0;
    for (std::size_t start = 0; start < std::min<std::size_t>(w.cells.size(), 9); ++start) {
        if (start > 0) {
            // Line start - 1 joins the title: texts alone.
            const std::vector<Cell>& fields = w.cells[start - 1];
            if (std::any_of(fields.begin(), fields.end(), [](const Cell& c) {
                    return c.mark || KindOf(c) == FieldKind::Number;
                }))
                return found;
            titleFields = std::max(titleFields, FieldsWritten(w, fields));
            widestTitle = std::max<std::size_t>(
                widestTitle, static_cast<std::size_t>(std::count_if(
                                 fields.begin(), fields.end(),
                                 [](const Cell& c) { return KindOf(c) != FieldKind::Empty; })));
        }
        const std::vector<Cell>& names = w.cells[start];
        const auto filled = static_cast<std::size_t>(std::count_if(
            names.begin(), names.end(), [](const Cell& c) { return KindOf(c) != FieldKind::Empty; }));
        // A title is written narrower than the names, not as a row missing its values, nor is
        // it all blank; a spreadsheet pads it with commas to the table's width above names
        // whose corner is empty.
        const bool padded = !names.empty() && KindOf(names.front()) == FieldKind::Empty;
        if (start > 0 && (widestTitle == 0 || widestTitle >= filled ||
                          (titleFields >= FieldsWritten(w, names) && !padded)))
            continue;
        FoundLines levels = w.comma ? LevelLines(w, start) : FoundLines{};
        if (levels.count > 0) {
            found = levels;
            found.count += static_cast<std::int64_t>(start);
        } else {
            const Verdict v = NamesOverData(w, start, start + 1);
            if (v == Verdict::No) continue;
            found.count = static_cast<std::int64_t>(start) + 1;
            found.may = v == Verdict::May;
        }
        found.first = static_cast<std::int64_t>(start);
        return found;
    }
    return found;
}

}  // namespace

HeaderLines JudgeHeaderLines(std::string_view text, const std::vector<std::string_view>& firstTen,
                             bool comma) {
    HeaderLines out;
    const Weighed weighed(text, comma);
    // Levels of labels first: their upper lines, texts alone, are no title.
    FoundLines found = comma ? LevelLines(weighed, 0) : FoundLines{};
    if (found.count == 0) {
        if (const int titled = TitleAndNamesLines(weighed, firstTen.size()); titled > 0) {
            out.note = CFormat(asciimsg::kTitleLines, titled, titled);
            out.first = out.last = titled - 1;
            return out;
        }
        found = FindHeaderLines(weighed);
    }
    if (found.count == 0) return out;
    const int n = static_cast<int>(found.count);
    if (found.first > 0)
        out.note = found.may ? CFormat(asciimsg::kMayTitleLines, n, n, n)
                             : CFormat(asciimsg::kTitleLines, n, n);
    else if (n > 1)
        out.note = found.may ? CFormat(asciimsg::kMayNamesLines, n, n, n)
                             : CFormat(asciimsg::kNamesLines, n, n);
    else
        out.note = found.may ? asciimsg::kMayNamesLine : asciimsg::kNamesLine;
    out.first = found.first;
    out.last = found.count - 1;
    out.may = found.may;
    return out;
}

}  // namespace tb
