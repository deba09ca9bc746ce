#include "fileops/import/AsciiSeparators.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

#include "fileops/import/AsciiText.h"
#include "platform/Text.h"

namespace tb {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The fields of `line` between runs of spaces outside quotation marks, the spaces at either
// end left out.
std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    bool inside = false;
    std::size_t from = std::string_view::npos;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const bool end = i == line.size() || (!inside && line[i] == ' ');
        if (end) {
            if (from != std::string_view::npos) fields.push_back(line.substr(from, i - from));
            from = std::string_view::npos;
            continue;
        }
        if (from == std::string_view::npos) from = i;
        if (line[i] == '"') inside = !inside;
    }
    return fields;
}

std::vector<std::string_view> Fields(std::string_view line, char separator) {
    return separator == ' ' ? SplitBlanks(line) : SplitOutsideQuotes(line, separator);
}

bool IsQuoted(std::string_view field) {
    field = TrimBlanks(field);
    return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

// A field that begins with a quotation mark and goes on after the closing one ("\"ATS\";13"
// cut out at commas), or never closes it.
bool IsBrokenQuote(std::string_view field) {
    field = TrimBlanks(field);
    if (field.empty() || field.front() != '"') return false;
    for (std::size_t i = 1; i < field.size(); ++i) {
        if (field[i] != '"') continue;
        if (i + 1 < field.size() && field[i + 1] == '"') {
            ++i;
            continue;
        }
        return i + 1 != field.size();
    }
    return true;
}

bool IsPlainNumber(std::string_view field) {
    return ReadFieldNumber(field).kind == FieldNumber::Kind::Number || IsMissingMark(field);
}

// A number as the import reads it, or, between semicolons, tabs or blanks, one written with a
// decimal comma ("3,385", "-44,5").
bool IsNumberField(std::string_view field, char separator) {
    field = TrimBlanks(field);
    if (IsPlainNumber(field)) return true;
    return separator != ',' && IsDecimalCommaNumber(field);
}

// What a reading cannot explain in an unquoted field. Cut at commas: a semicolon or tab list
// whose items are numbers and texts both ("Arctic fox;3"), or numbers apart ("385  44").
// Between semicolons, tabs or blanks: a comma neither between digits nor before a blank
// ("1,red"); between blanks, a comma outside a number written with a decimal comma.
bool IsUnexplained(std::string_view field, char separator) {
    field = TrimBlanks(field);
    if (IsBrokenQuote(field)) return true;
    if (IsQuoted(field)) return false;
    if (separator == ',') {
        if (field.find_first_of(";\t ") == std::string_view::npos) return false;
        for (char other : {';', '\t'}) {
            const std::vector<std::string_view> items = SplitOutsideQuotes(field, other);
            if (items.size() < 2) continue;
            bool number = false, text = false;
            for (std::string_view item : items) {
                item = TrimBlanks(item);
                if (item.empty()) continue;
                (IsPlainNumber(item) ? number : text) = true;
            }
            if (number && text) return true;
        }
        const std::vector<std::string_view> apart = SplitBlanks(field);
        return apart.size() > 1 && std::all_of(apart.begin(), apart.end(), IsPlainNumber);
    }
    if (!HasCommaOutsideQuotes(field)) return false;
    if (separator == ' ') return !IsDecimalCommaNumber(field);
    bool inside = false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '"') inside = !inside;
        if (inside || field[i] != ',') continue;
        const bool beforeBlank = i + 1 < field.size() && IsBlank(field[i + 1]);
        const bool betweenDigits =
            i > 0 && i + 1 < field.size() && IsDigit(field[i - 1]) && IsDigit(field[i + 1]);
        if (!beforeBlank && !betweenDigits) return true;
    }
    return false;
}

// How one separator cuts the lines.
struct Reading {
    char separator = ',';
    std::size_t titles = 0;  // leading lines passed over
    std::size_t lines = 0;   // lines weighed after them
    std::size_t split = 0;   // of them, cut in two or more
    std::size_t bad = 0;     // not cut into the usual number of fields, or holding a field the
                             // reading cannot explain
    std::size_t fields = 0;  // the usual number of fields
    std::size_t numbers = 0, counted = 0;
    std::size_t decimalCommas = 0;
    bool quoted = false;
    // Cuts most lines.
    bool Usable() const { return split * 2 > lines; }
    bool Good() const { return Usable() && bad * 2 <= lines; }
};

Reading Weigh(const std::vector<std::string_view>& lines, char separator) {
    Reading r;
    r.separator = separator;
    // Titles: up to nine leading lines of one field that is no number, fewer than the rest.
    while (r.titles < 9 && r.titles < lines.size() &&
           Fields(lines[r.titles], separator).size() < 2 &&
           !IsNumberField(lines[r.titles], separator))
        ++r.titles;
    if (r.titles * 2 >= lines.size()) r.titles = 0;
    std::map<std::size_t, std::size_t> counts;
    std::vector<std::vector<std::string_view>> cut;
    for (std::size_t i = r.titles; i < lines.size(); ++i) {
        cut.push_back(Fields(lines[i], separator));
        if (cut.back().size() >= 2) {
            ++r.split;
            ++counts[cut.back().size()];
        }
    }
    r.lines = cut.size();
    std::size_t most = 0;
    for (const auto& [n, k] : counts)
        if (k > most) {
            most = k;
            r.fields = n;
        }
    for (const std::vector<std::string_view>& fields : cut) {
        bool bad = fields.size() < 2 || fields.size() != r.fields;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const std::string_view f = TrimBlanks(fields[k]);
            bad = bad || IsUnexplained(f, separator);
            r.quoted = r.quoted || IsQuoted(f);
            if (f.empty()) continue;
            // A list in the last field cut at commas is how a comma file keeps several codes.
            if (separator == ',' && k + 1 == fields.size() && fields.size() > 1 &&
                (HasCommaOutsideQuotes(f) || f.find(';') != std::string_view::npos ||
                 f.find('\t') != std::string_view::npos) &&
                !IsQuoted(f))
                continue;
            ++r.counted;
            if (IsNumberField(f, separator)) ++r.numbers;
            if (separator != ',' && IsDecimalCommaNumber(f)) ++r.decimalCommas;
        }
        if (bad) ++r.bad;
    }
    return r;
}

// -1 when `a` reads the lines better than `b`, 1 when worse, 0 as well: the share of lines
// read well, then the share of fields that are numbers.
int Compare(const Reading& a, const Reading& b) {
    if (!a.Usable() || !b.Usable()) return a.Usable() ? -1 : b.Usable() ? 1 : 0;
    const std::size_t badA = a.bad * b.lines, badB = b.bad * a.lines;
    if (badA != badB) return badA < badB ? -1 : 1;
    const std::size_t numA = a.numbers * b.counted, numB = b.numbers * a.counted;
    if (numA != numB) return numA > numB ? -1 : 1;
    return 0;
}

// The lines that are not blank.
std::vector<std::string_view> NonBlankLines(const std::vector<std::string_view>& lines) {
    std::vector<std::string_view> out;
    for (std::string_view line : lines)
        if (!TrimBlanks(line).empty()) out.push_back(line);
    return out;
}

// The better of the semicolon and the tab readings (the semicolon on a tie).
Reading OtherReading(const std::vector<std::string_view>& lines) {
    const Reading s = Weigh(lines, ';'), t = Weigh(lines, '\t');
    return Compare(t, s) < 0 ? t : s;
}

// A value that stands alone in a column of numbers as a spreadsheet or a person writes one
// missing, below a limit, with its unit or as a range ("-", "n/a", "?", "<0,05", "5,2 kg",
// "1,2-1,5"): no semicolon or tab, and no comma outside quotation marks but between two
// digits, with more than digits between two such commas (three whole numbers are a row).
bool IsOddColumnValue(std::string_view f) {
    if (f.empty() || f.find_first_of(";\t") != std::string_view::npos) return false;
    const std::vector<std::string_view> parts = SplitOutsideQuotes(f, ',');
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string_view p = parts[k];
        if (k > 0 && (p.empty() || !IsDigit(p.front()))) return false;
        if (k + 1 < parts.size() && (p.empty() || !IsDigit(p.back()))) return false;
        if (k > 0 && k + 1 < parts.size() && std::all_of(p.begin(), p.end(), IsDigit))
            return false;
    }
    return true;
}

// One number a line, some written with a decimal comma: Sure under a first line of one name
// (no separator, no number) or where some lines hold a number without a comma; Doubt where
// every line is two whole numbers divided by a comma, which a comma file of pairs writes too.
// A quarter of the lines or fewer may hold an odd value (IsOddColumnValue); where more do but
// the numbers are still half the lines or more, ManyOdd: said beside the comma type, not decided.
enum class OneColumn { No, Doubt, ManyOdd, Sure };
OneColumn OneColumnOfDecimalCommas(const std::vector<std::string_view>& lines) {
    if (lines.empty()) return OneColumn::No;
    std::size_t from = 0;
    const std::string_view names = TrimBlanks(lines[0]);
    if (lines.size() >= 2 && !HasCommaOutsideQuotes(names) &&
        names.find(';') == std::string_view::npos && names.find('\t') == std::string_view::npos &&
        !IsPlainNumber(names))
        from = 1;
    std::size_t withComma = 0, without = 0, odd = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::string_view f = TrimBlanks(lines[i]);
        if (IsDecimalCommaNumber(f))
            ++withComma;
        else if (IsPlainNumber(f))
            ++without;
        else if (IsOddColumnValue(f))
            ++odd;
        else
            return OneColumn::No;
    }
    if (withComma == 0) return OneColumn::No;
    if (odd * 4 > lines.size() - from)
        return (from == 1 || without > 0) && withComma + without >= odd ? OneColumn::ManyOdd
                                                                         : OneColumn::No;
    if (from == 1 || without > 0) return OneColumn::Sure;
    return odd == 0 ? OneColumn::Doubt : OneColumn::No;
}

// The fields written with a comma in `lines` cut by `separator` (quoted ones too, between
// semicolons or tabs): whether any is, and whether every one has three digits after its comma,
// a thousands separator as much as a decimal comma.
struct CommaNumbers {
    bool any = false;
    bool allThousands = true;
    void Add(std::string_view number) {
        any = true;
        allThousands = allThousands && IsThousandsNumber(number);
    }
};
CommaNumbers CommaNumbersIn(const std::vector<std::string_view>& lines, char separator) {
    CommaNumbers out;
    for (std::string_view line : lines)
        for (std::string_view f : Fields(line, separator)) {
            f = TrimBlanks(f);
            if (IsQuoted(f)) f = f.substr(1, f.size() - 2);
            if (IsDecimalCommaNumber(f)) out.Add(f);
        }
    return out;
}

// Whether the fields between blanks of `lines` (after `from`) stand in fixed columns: the
// columns filled in more than an eighth of the lines make runs, and in three lines of four or
// more no run of a line holds two fields unless they are words of one text ("Red deer"), never
// a number beside another field. A field counts in the run of its first such column; a row
// whose text or number runs past its column fills columns the others leave blank, and does not
// join their runs: a number there stands in no column, a word there goes with the one before.
// A names line does not make runs.
bool StandInFixedColumns(const std::vector<std::string_view>& lines, std::size_t from) {
    if (from >= lines.size()) return false;
    const std::size_t mayBeOdd = (lines.size() - from) / 4, rare = mayBeOdd / 2;
    // A names line of texts alone is laid over the columns as its writer chose (a name over
    // numbers set to the right): the rows alone make the runs.
    const std::vector<std::string_view> first = SplitBlanks(lines[from]);
    const bool names = lines.size() - from > 1 &&
                       std::none_of(first.begin(), first.end(),
                                    [](std::string_view f) { return IsNumberField(f, ' '); });
    std::vector<std::size_t> filledIn;  // lines filling each column
    for (std::size_t i = from + (names ? 1 : 0); i < lines.size(); ++i) {
        if (filledIn.size() < lines[i].size()) filledIn.resize(lines[i].size(), 0);
        for (std::size_t c = 0; c < lines[i].size(); ++c)
            if (lines[i][c] != ' ') ++filledIn[c];
    }
    std::vector<std::size_t> run(filledIn.size(), 0);  // the run of each column, from 1
    std::size_t runs = 0;
    for (std::size_t c = 0; c < filledIn.size(); ++c) {
        const bool filled = filledIn[c] > rare;
        if (filled && (c == 0 || run[c - 1] == 0)) ++runs;
        run[c] = filled ? runs : 0;
    }
    // A line that runs over the others' columns (a long note) may not fit.
    std::size_t odd = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        std::size_t last = 0;
        bool lastNumber = false;
        for (std::string_view f : SplitBlanks(lines[i])) {
            const auto begin = static_cast<std::size_t>(f.data() - lines[i].data());
            std::size_t at = 0;
            for (std::size_t c = begin; c < begin + f.size() && at == 0; ++c) at = run[c];
            const bool number = IsNumberField(f, ' ');
            if (at == 0 && !number) at = last;
            if ((at == 0 && number) || (at == last && (number || lastNumber))) {
                ++odd;
                break;
            }
            last = at;
            lastNumber = number;
        }
    }
    return odd <= mayBeOdd;
}

// Whether a quarter of the lines (from `from`) or more begin with a blank or hold two running
// outside quotation marks, as fixed columns pad their fields to common positions. Labels and
// counts a program writes between commas are never padded, whatever a line holds.
bool LinesPadded(const std::vector<std::string_view>& lines, std::size_t from) {
    if (from >= lines.size()) return false;
    std::size_t padded = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::string_view line = TrimRight(lines[i]);
        bool inside = false;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (line[c] == '"') inside = !inside;
            if (!inside && line[c] == ' ' && (c == 0 || line[c - 1] == ' ')) {
                ++padded;
                break;
            }
        }
    }
    return padded * 4 >= lines.size() - from;
}

// Blanks between the fields: quoted fields, or fields mostly numbers that do not line up in
// fixed columns in three lines or more; or decimal commas in fixed columns, however many texts
// of two words make lines of more fields. None when the blanks reading does not fit, or the
// fields stand in fixed columns.
FieldSeparator BlanksReading(const std::vector<std::string_view>& lines) {
    const Reading b = Weigh(lines, ' ');
    if (!b.Usable() || b.fields < 2) return FieldSeparator::None;
    const bool fits = b.bad * 4 <= b.lines;
    if (fits && b.quoted) return FieldSeparator::Blanks;
    // Fields of one width line up unpadded ("Dock 1,14"): no fixed columns of decimal commas.
    if (StandInFixedColumns(lines, b.titles) &&
        (b.decimalCommas == 0 || LinesPadded(lines, b.titles)))
        return b.decimalCommas > 0 ? FieldSeparator::FixedDecimalComma : FieldSeparator::None;
    if (!fits) return FieldSeparator::None;
    std::size_t usual = 0;
    for (std::size_t i = b.titles; i < lines.size(); ++i)
        if (SplitBlanks(lines[i]).size() == b.fields) ++usual;
    // Unquoted words between blanks are texts of one field as often as fields: numbers only.
    return usual >= 3 && b.numbers * 2 > b.counted ? FieldSeparator::Blanks : FieldSeparator::None;
}

// Whether the commas of `lines` (after `from`) cut numbers written with a decimal comma that
// blanks set apart ("Upland Female  9,3", "18,42 Grey heron   2,5"): two lines or more hold
// commas outside quotation marks, and in three of four such lines or more every one lies
// inside a field between blanks that is such a number, the line holding two fields or more.
bool CommasCutDecimalCommas(const std::vector<std::string_view>& lines, std::size_t from) {
    std::size_t withCommas = 0, cutting = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!HasCommaOutsideQuotes(lines[i])) continue;
        ++withCommas;
        const std::vector<std::string_view> fields = SplitBlanks(lines[i]);
        if (fields.size() < 2) continue;
        std::size_t inside = 0;
        for (std::string_view f : fields)
            if (!IsQuoted(f) && IsDecimalCommaNumber(f)) ++inside;
        // Each comma outside quotation marks in one such number.
        const std::size_t commas = SplitOutsideQuotes(lines[i], ',').size() - 1;
        if (inside > 0 && inside == commas) ++cutting;
    }
    return withCommas >= 2 && (withCommas - cutting) * 4 <= withCommas;
}

// A names line the commas divide: two fields or more, none empty or a number.
bool IsCommaNamesLine(std::string_view line) {
    const std::vector<std::string_view> names = SplitOutsideQuotes(line, ',');
    return names.size() >= 2 && std::none_of(names.begin(), names.end(), [](std::string_view f) {
               f = TrimBlanks(f);
               return f.empty() || IsPlainNumber(f) || IsDecimalCommaNumber(f);
           });
}

bool IsWholeOrEmpty(std::string_view f) {
    f = TrimBlanks(f);
    if (!f.empty() && (f.front() == '-' || f.front() == '+')) f.remove_prefix(1);
    return std::all_of(f.begin(), f.end(), IsDigit);
}

// Whether the comma reading fits padded lines whose commas lie inside numbers between blanks
// as a names line divides them: the first line (from `from`, the titles passed over) is one
// (IsCommaNamesLine), every line has its fields, and each field after a comma below it is a
// whole number or empty ("Week 1,852", "Q1 2018,64": labels ending in a number, then a count).
bool CommaNamesFit(const std::vector<std::string_view>& lines, std::size_t from) {
    if (from >= lines.size() || !IsCommaNamesLine(lines[from])) return false;
    const std::size_t count = SplitOutsideQuotes(lines[from], ',').size();
    for (std::size_t i = from + 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = SplitOutsideQuotes(lines[i], ',');
        if (fields.size() != count || !std::all_of(fields.begin() + 1, fields.end(), IsWholeOrEmpty))
            return false;
    }
    return true;
}

// Where the commas of lines no blanks pad lie inside numbers between blanks, the comma reading
// is in doubt only under a line of names without commas (R's write.table(dec = ","): "group
// weight" over "Upland Female 9,3"), which the data's commas do not divide as they divide the
// rows.
bool BlanksNamesAbove(const std::vector<std::string_view>& lines, std::size_t from) {
    return from > 0 && from < lines.size() && !IsCommaNamesLine(lines[from]);
}

// A number with thousands separators cut at its commas into fields from `k` on: "$4", "512",
// "733.50" (or "1", "250"). The first field one to three digits, after a sign or a currency
// sign or not; each other a group of three digits, the last of them with decimals or not.
struct ThousandsRun {
    std::size_t extra = 0;  // fields after the first (0: no such number)
    bool currency = false, fraction = false;
};

ThousandsRun ThousandsRunAt(const std::vector<std::string_view>& fields, std::size_t k) {
    ThousandsRun run;
    std::string_view head = TrimBlanks(fields[k]);
    if (!head.empty() && head.front() == '-') head.remove_prefix(1);
    const bool currency = !head.empty() && IsCurrencySign(head.front());
    if (currency) head.remove_prefix(1);
    if (head.empty() || head.size() > 3 || !std::all_of(head.begin(), head.end(), IsDigit))
        return run;
    for (std::size_t j = k + 1; j < fields.size(); ++j) {
        // No blank after the comma: a thousands separator stands between digits.
        const std::string_view group = TrimRight(fields[j]);
        if (group.size() < 3 || !std::all_of(group.begin(), group.begin() + 3, IsDigit)) break;
        const std::string_view after = group.substr(3);
        const bool decimals = after.size() >= 2 && after.front() == '.' &&
                              std::all_of(after.begin() + 1, after.end(), IsDigit);
        if (!after.empty() && !decimals) break;
        ++run.extra;
        if (decimals) {
            run.fraction = true;
            break;
        }
    }
    run.currency = run.extra > 0 && currency;
    return run;
}

// What a search for numbers cut at their thousands separators found: where, whether any
// follows a currency sign, whether any is a million or more (cut twice or more).
enum class ThousandsCut { No, SomeRows, EveryRow };
struct ThousandsFound {
    ThousandsCut cut = ThousandsCut::No;
    bool currency = false, millions = false;
};

// Numbers with a thousands separator cut at commas (ThousandsRunAt). Rows of more fields than
// the usual, or than a names line holds, that they explain: where every row holds such a
// number, the names line alone has the count the rows should have. Without a names line, the
// rows (three or more; a note of one field below them passed over) have as many fields once
// each such number after a currency sign, or with decimals after the first field, is joined
// again; the fields holding one in some row make the price columns. Some rows may hold none
// in a price column (a price below a thousand, or none: n/a, empty), which the rows with one
// decide for (SomeRows), but, of two price columns or more, not a whole number unless the
// column's prices follow a currency sign; or every row holds one in each (EveryRow). Each row
// is cut at its commas once.
ThousandsFound ThousandsCutRows(const std::vector<std::string_view>& lines, const Reading& c) {
    ThousandsFound found;
    if (!c.Usable()) return found;
    std::size_t usual = c.fields;
    bool namesLine = false;
    if (c.titles < lines.size()) {
        const std::vector<std::string_view> names = SplitOutsideQuotes(lines[c.titles], ',');
        namesLine = std::none_of(names.begin(), names.end(), [](std::string_view f) {
            return TrimBlanks(f).empty() || IsPlainNumber(TrimBlanks(f));
        });
        if (namesLine && names.size() < usual) usual = names.size();
    }
    // Without a names line: the fields each row has once joined, and per joined field the rows
    // holding such a number there, whether one follows a currency sign, and whether another row
    // holds a whole number there.
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t joinedCount = kNone, rows = 0, rowsWith = 0;
    std::vector<std::size_t> pricesAt;
    std::vector<char> currencyAt, wholeAt, priceHere;
    bool every = !namesLine, someCut = false, everyCurrency = false, everyMillions = false;
    std::vector<std::string_view> fields;
    for (std::size_t i = c.titles; i < lines.size(); ++i) {
        fields = SplitOutsideQuotes(lines[i], ',');
        // Every such number of the row, and those a row without a names line is judged on.
        std::size_t extra = 0, extraSure = 0;
        bool sign = false, million = false, signSure = false, millionSure = false;
        if (every) priceHere.assign(fields.size(), 0);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const ThousandsRun run = ThousandsRunAt(fields, k);
            if (run.extra == 0) continue;
            extra += run.extra;
            sign = sign || run.currency;
            million = million || run.extra > 1;
            // Without a currency sign, an identifier before a price (1,250.00) reads alike: the
            // others alone are joined, and marked where the joined row has them.
            if (run.currency || (run.fraction && k > 0)) {
                if (every) priceHere[k - extraSure] = run.currency ? 2 : 1;
                extraSure += run.extra;
                signSure = signSure || run.currency;
                millionSure = millionSure || run.extra > 1;
            }
            k += run.extra;
        }
        // A row of more fields than the usual that such numbers explain, each cut at one
        // comma or more.
        if (fields.size() > usual && fields.size() - usual <= extra) {
            someCut = true;
            found.currency = found.currency || sign;
            found.millions = found.millions || million;
        }
        if (!every || fields.size() == 1) continue;
        ++rows;
        const std::size_t count = fields.size() - extraSure;
        if (joinedCount == kNone) {
            joinedCount = count;
            pricesAt.assign(count, 0);
            currencyAt.assign(count, 0);
            wholeAt.assign(count, 0);
        }
        if (count != joinedCount) {
            every = false;
            continue;
        }
        // The joined fields, each such number taken as one.
        for (std::size_t k = 0, j = 0; j < count; ++j, ++k) {
            if (priceHere[j] != 0) {
                ++pricesAt[j];
                currencyAt[j] = currencyAt[j] || priceHere[j] == 2;
                k += ThousandsRunAt(fields, k).extra;
                continue;
            }
            std::string_view f = TrimBlanks(fields[k]);
            if (!f.empty() && IsCurrencySign(f.front())) f.remove_prefix(1);
            wholeAt[j] = wholeAt[j] || (!f.empty() && IsWholeOrEmpty(f));
        }
        if (extraSure > 0) ++rowsWith;
        everyCurrency = everyCurrency || signSure;
        everyMillions = everyMillions || millionSure;
    }
    if (someCut) {
        found.cut = ThousandsCut::SomeRows;
        return found;
    }
    if (!every || rowsWith == 0 || rows < 3) return found;
    const auto columns = static_cast<std::size_t>(
        std::count_if(pricesAt.begin(), pricesAt.end(), [](std::size_t n) { return n > 0; }));
    bool gaps = false;
    for (std::size_t j = 0; j < joinedCount; ++j) {
        if (pricesAt[j] == 0) continue;
        // Of two price columns or more, one a row holds a whole number in is a count.
        if (columns > 1 && wholeAt[j] && !currencyAt[j]) return found;
        gaps = gaps || pricesAt[j] < rows;
    }
    found.cut = gaps ? ThousandsCut::SomeRows : ThousandsCut::EveryRow;
    found.currency = everyCurrency;
    found.millions = everyMillions;
    return found;
}

}  // namespace

std::vector<std::string_view> SplitOutsideQuotes(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    bool inside = false;
    std::size_t from = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            inside = !inside;
        } else if (line[i] == separator && !inside) {
            fields.push_back(line.substr(from, i - from));
            from = i + 1;
        }
    }
    fields.push_back(line.substr(from));
    return fields;
}

bool IsDecimalCommaNumber(std::string_view field) {
    field = TrimBlanks(field);
    const std::size_t comma = field.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 >= field.size() ||
        field.find(',', comma + 1) != std::string_view::npos || !IsDigit(field[comma - 1]) ||
        !IsDigit(field[comma + 1]))
        return false;
    std::string point(field);
    point[comma] = '.';
    return ReadFieldNumber(point).kind == FieldNumber::Kind::Number;
}

bool IsCurrencySign(char c) {
    return c == '$' || c == '\x80' || c == '\xA3' || c == '\xA5';
}

bool IsThousandsNumber(std::string_view field, bool* fraction) {
    field = TrimBlanks(field);
    if (!field.empty() && field.front() == '-') field.remove_prefix(1);
    const std::size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    if (point != std::string_view::npos) {
        const std::string_view after = field.substr(point + 1);
        if (after.empty() || !std::all_of(after.begin(), after.end(), IsDigit)) return false;
    }
    const std::size_t comma = whole.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma > 3) return false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const bool groupMark = i >= comma && (i - comma) % 4 == 0;
        if (groupMark ? whole[i] != ',' : !IsDigit(whole[i])) return false;
    }
    if ((whole.size() - comma) % 4 != 0) return false;
    if (fraction) *fraction = point != std::string_view::npos;
    return true;
}

FieldSeparator GuessFieldSeparator(const std::vector<std::string_view>& all,
                                   const std::vector<std::string_view>& written) {
    const std::vector<std::string_view> lines = NonBlankLines(all);
    if (lines.empty()) return FieldSeparator::None;
    const Reading comma = Weigh(lines, ',');
    const Reading other = OtherReading(lines);
    // The comma wins a tie: a note says what else the file may be.
    if (Compare(other, comma) < 0)
        return other.separator == ';' ? FieldSeparator::Semicolon : FieldSeparator::Tab;
    if (OneColumnOfDecimalCommas(lines) == OneColumn::Sure) return FieldSeparator::DecimalComma;
    if (comma.Good()) {
        // Commas that cut numbers between blanks: fixed columns of decimal commas are weighed
        // beside the comma reading, which keeps the whole numbers alone.
        if (!CommasCutDecimalCommas(lines, comma.titles)) return FieldSeparator::Comma;
        // Lines no blanks pad into columns are no fixed columns ("Week 1,852", "Dock 6,NA"),
        // whatever one line holds; padded ones under a names line the commas divide as they
        // divide every row are commas too.
        if (!LinesPadded(lines, comma.titles) || CommaNamesFit(lines, comma.titles))
            return FieldSeparator::Comma;
        FieldSeparator blanks = BlanksReading(lines);
        if (blanks == FieldSeparator::Blanks && !written.empty())
            blanks = BlanksReading(NonBlankLines(written));
        return blanks == FieldSeparator::None ? FieldSeparator::Comma : blanks;
    }
    if (FieldSeparator blanks = BlanksReading(lines); blanks != FieldSeparator::None) {
        // Fixed columns counted as the file's writer counted them are fixed columns.
        if (blanks == FieldSeparator::Blanks && !written.empty())
            blanks = BlanksReading(NonBlankLines(written));
        return blanks == FieldSeparator::None && comma.Usable() ? FieldSeparator::Comma : blanks;
    }
    return comma.Usable() ? FieldSeparator::Comma : FieldSeparator::None;
}

std::string ReadingDoubts(const std::vector<std::string_view>& all, FieldSeparator separator) {
    if (separator != FieldSeparator::Comma && separator != FieldSeparator::None) return {};
    const std::vector<std::string_view> lines = NonBlankLines(all);
    std::vector<const char*> doubts;
    // Semicolons or tabs that read the lines about as well.
    if (separator == FieldSeparator::Comma) {
        const Reading other = OtherReading(lines);
        if (other.Usable() && other.bad * 4 <= other.lines)
            doubts.push_back(other.separator == ';' ? asciimsg::kMaySemicolons
                                                    : asciimsg::kMayTabs);
    }
    const Reading comma = Weigh(lines, ',');
    // Numbers with decimal commas between blanks, not in fixed columns: cut by the commas.
    // Labels ending in a number, then a count, unpadded, are no such numbers.
    if (separator == FieldSeparator::Comma && CommasCutDecimalCommas(lines, comma.titles) &&
        (LinesPadded(lines, comma.titles) || BlanksNamesAbove(lines, comma.titles)))
        doubts.push_back(asciimsg::kMayBlanksDecimalCommas);
    if (const OneColumn one = OneColumnOfDecimalCommas(lines); one == OneColumn::Doubt)
        doubts.push_back(asciimsg::kMayDecimalCommas);
    else if (one == OneColumn::ManyOdd)
        doubts.push_back(asciimsg::kMayDecimalCommasManyOdd);
    // Quoted numbers written with a comma: texts, as every quoted field.
    bool decimal = false, commaMark = false, thousands = false;
    for (std::string_view line : lines)
        for (std::string_view f : SplitOutsideQuotes(line, ',')) {
            f = TrimBlanks(f);
            if (!IsQuoted(f)) continue;
            f = f.substr(1, f.size() - 2);
            bool fraction = false;
            if (IsThousandsNumber(f, &fraction) && fraction)
                thousands = true;
            else if (IsDecimalCommaNumber(f))
                (IsThousandsNumber(f) ? commaMark : decimal) = true;
            else if (IsThousandsNumber(f))
                thousands = true;
        }
    // A decimal comma elsewhere in the file says what "1,234" is.
    if (decimal) doubts.push_back(asciimsg::kQuotedDecimalCommas);
    if (commaMark && !decimal) doubts.push_back(asciimsg::kQuotedCommaMarks);
    if (thousands) doubts.push_back(asciimsg::kQuotedThousands);
    std::string out;
    for (const char* d : doubts) {
        if (!out.empty()) out += "\r\n";
        out += d;
    }
    if (const ThousandsFound found = ThousandsCutRows(lines, comma); found.cut != ThousandsCut::No) {
        if (!out.empty()) out += "\r\n";
        out += found.cut == ThousandsCut::SomeRows ? asciimsg::kUnquotedThousands
                                                   : asciimsg::kEveryRowThousands;
        if (found.millions) out += asciimsg::kMillionsCut;
        if (found.currency) out += asciimsg::kCurrencySigns;
    }
    return out;
}

std::string SeparatorNote(FieldSeparator separator, const std::vector<std::string_view>& all) {
    const std::vector<std::string_view> lines = NonBlankLines(all);
    const auto withAdvice = [&lines](const char* note, char c) {
        std::string text(note);
        const CommaNumbers numbers = CommaNumbersIn(lines, c);
        if (numbers.any)
            text += numbers.allThousands ? asciimsg::kCommaMarkAdvice : asciimsg::kFullStopAdvice;
        return text;
    };
    switch (separator) {
        case FieldSeparator::Semicolon:
            return withAdvice(asciimsg::kSemicolonFile, ';');
        case FieldSeparator::Tab:
            return withAdvice(asciimsg::kTabFile, '\t');
        case FieldSeparator::Blanks:
            return withAdvice(asciimsg::kBlanksFile, ' ');
        case FieldSeparator::DecimalComma:
            return CommaNumbersIn(lines, ' ').allThousands ? asciimsg::kCommaMarkFile
                                                           : asciimsg::kDecimalCommaFile;
        case FieldSeparator::FixedDecimalComma:
            return asciimsg::kFixedDecimalCommaFile;
        case FieldSeparator::None:
        case FieldSeparator::Comma:
            break;
    }
    return {};
}

const char* SeparatorCaption(FieldSeparator separator) {
    switch (separator) {
        case FieldSeparator::Tab:
            return asciimsg::kTabCaption;
        case FieldSeparator::Blanks:
            return asciimsg::kBlanksCaption;
        case FieldSeparator::DecimalComma:
        case FieldSeparator::FixedDecimalComma:
            return asciimsg::kDecimalCommaCaption;
        case FieldSeparator::None:
        case FieldSeparator::Comma:
        case FieldSeparator::Semicolon:
            break;
    }
    return asciimsg::kSemicolonCaption;
}

std::vector<std::string_view> SampleLines(std::string_view text, std::size_t head,
                                          std::size_t spread, std::size_t bytes) {
    std::vector<std::string_view> first, rest;
    std::size_t stride = 1, seen = 0, used = 0;
    std::int64_t pos = 0;
    AsciiLine l;
    while (NextAsciiLine(text, pos, l)) {
        const std::string_view line =
            text.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.textLength));
        if (first.size() < head) {
            if (first.empty() || used + line.size() <= bytes) {
                first.push_back(line);
                used += line.size();
            }
            continue;
        }
        // Every stride-th line of the rest; twice as many as wanted keep every other one.
        if (seen++ % stride != 0) continue;
        if (rest.size() >= 2 * std::max<std::size_t>(spread, 1)) {
            std::size_t k = 0;
            for (std::size_t i = 0; i < rest.size(); i += 2) rest[k++] = rest[i];
            rest.resize(k);
            stride *= 2;
            used = 0;
            for (std::string_view s : first) used += s.size();
            for (std::string_view s : rest) used += s.size();
            if ((seen - 1) % stride != 0) continue;
        }
        if (used + line.size() > bytes) continue;
        rest.push_back(line);
        used += line.size();
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

std::string RulerRowText(std::string_view row) {
    std::string out(row);
    std::replace(out.begin(), out.end(), '\t', kRulerTabMark);
    return out;
}

}  // namespace tb
