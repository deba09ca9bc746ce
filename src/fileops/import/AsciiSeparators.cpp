#include "fileops/import/AsciiSeparators.h"

#include <algorithm>
#include <array>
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
// missing, below a limit or with its unit ("-", "n/a", "?", "<0,05", "5,2 kg"): no semicolon or
// tab, and no comma outside quotation marks but one between two digits.
bool IsOddColumnValue(std::string_view f) {
    if (f.empty() || f.find_first_of(";\t") != std::string_view::npos) return false;
    const std::vector<std::string_view> parts = SplitOutsideQuotes(f, ',');
    if (parts.size() == 1) return true;
    return parts.size() == 2 && !parts[0].empty() && !parts[1].empty() &&
           IsDigit(parts[0].back()) && IsDigit(parts[1].front());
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
// columns filled in some line make runs, and in three lines of four or more no run of a line
// holds two fields unless they are words of one text ("Red deer"), never a number beside
// another field.
bool StandInFixedColumns(const std::vector<std::string_view>& lines, std::size_t from) {
    std::vector<char> filled;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (filled.size() < lines[i].size()) filled.resize(lines[i].size(), 0);
        for (std::size_t c = 0; c < lines[i].size(); ++c)
            if (lines[i][c] != ' ') filled[c] = 1;
    }
    std::vector<std::size_t> run(filled.size(), 0);  // the run of each filled column, from 1
    std::size_t runs = 0;
    for (std::size_t c = 0; c < filled.size(); ++c) {
        if (filled[c] && (c == 0 || !filled[c - 1])) ++runs;
        run[c] = filled[c] ? runs : 0;
    }
    // A line that runs over the others' columns (a long note) may not fit.
    std::size_t odd = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        std::size_t last = 0;
        bool lastNumber = false;
        for (std::string_view f : SplitBlanks(lines[i])) {
            const std::size_t at = run[static_cast<std::size_t>(f.data() - lines[i].data())];
            const bool number = IsNumberField(f, ' ');
            if (at == last && (number || lastNumber)) {
                ++odd;
                break;
            }
            last = at;
            lastNumber = number;
        }
    }
    return from < lines.size() && odd * 4 <= lines.size() - from;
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
    if (StandInFixedColumns(lines, b.titles))
        return b.decimalCommas > 0 ? FieldSeparator::FixedDecimalComma : FieldSeparator::None;
    if (!fits) return FieldSeparator::None;
    std::size_t usual = 0;
    for (std::size_t i = b.titles; i < lines.size(); ++i)
        if (SplitBlanks(lines[i]).size() == b.fields) ++usual;
    // Unquoted words between blanks are texts of one field as often as fields: numbers only.
    return usual >= 3 && b.numbers * 2 > b.counted ? FieldSeparator::Blanks : FieldSeparator::None;
}

// "$1" and "250.00" (or "1" and "250"): the halves of a number with a thousands separator cut
// at its comma, the first of one to three digits, after a currency sign or not. `currency` and
// `fraction` tell whether the number has one and decimals.
bool ThousandsHalves(std::string_view a, std::string_view b, bool& currency, bool& fraction) {
    a = TrimBlanks(a);
    std::string first(a);
    currency = false;
    const std::size_t sign = first.find_first_of("$\x80\xA3\xA5");
    if (sign != std::string::npos && sign <= 1 && (sign == 0 || first[0] == '-')) {
        first.erase(sign, 1);
        currency = true;
    }
    if (first.empty() || first.size() > 4 || !ReadFieldNumber(first).whole) return false;
    return IsThousandsNumber(first + ',' + std::string(b), &fraction);
}

// Numbers with a thousands separator cut at commas (ThousandsHalves). Rows of more fields than
// the usual, or than a names line holds, that they explain: where every row holds such a
// number, the names line alone has the count the rows should have. Without a names line, the
// same fields of every row of the most fields (three rows or more) make such a number after a
// currency sign, or with decimals after the first field; rows of one field fewer hold a number
// there (SomeRows), or there are none (EveryRow). `currency` tells whether any follows a
// currency sign.
enum class ThousandsCut { No, SomeRows, EveryRow };
ThousandsCut ThousandsCutRows(const std::vector<std::string_view>& lines, bool& currency) {
    currency = false;
    const Reading c = Weigh(lines, ',');
    if (!c.Usable()) return ThousandsCut::No;
    std::size_t usual = c.fields;
    bool namesLine = false;
    if (c.titles < lines.size()) {
        const std::vector<std::string_view> names = SplitOutsideQuotes(lines[c.titles], ',');
        namesLine = std::none_of(names.begin(), names.end(), [](std::string_view f) {
            return TrimBlanks(f).empty() || IsPlainNumber(TrimBlanks(f));
        });
        if (namesLine && names.size() < usual) usual = names.size();
    }
    bool cut = false;
    for (std::size_t i = c.titles; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = SplitOutsideQuotes(lines[i], ',');
        if (fields.size() <= usual) continue;
        std::size_t joins = 0;
        bool sign = false;
        for (std::size_t k = 0; k + 1 < fields.size(); ++k) {
            bool withSign = false, fraction = false;
            if (ThousandsHalves(fields[k], fields[k + 1], withSign, fraction)) {
                ++joins;
                sign = sign || withSign;
                ++k;
            }
        }
        if (joins > 0 && fields.size() - joins == usual) {
            cut = true;
            currency = currency || sign;
        }
    }
    if (cut) return ThousandsCut::SomeRows;
    // The same fields of every row of the usual count, with no names line to say how many
    // fields there are; a row of one field fewer holds a number below a thousand there.
    const std::size_t from = c.titles;
    if (namesLine || lines.size() < from + 3) return ThousandsCut::No;
    for (std::size_t k = 0; k + 1 < c.fields; ++k) {
        bool every = true, sign = false;
        std::size_t shorter = 0;
        for (std::size_t i = from; i < lines.size() && every; ++i) {
            const std::vector<std::string_view> fields = SplitOutsideQuotes(lines[i], ',');
            if (fields.size() + 1 == c.fields) {
                std::string_view below = TrimBlanks(fields[k]);
                if (!below.empty() && std::string_view("$\x80\xA3\xA5").find(below[0]) !=
                                          std::string_view::npos)
                    below.remove_prefix(1);
                every = IsPlainNumber(below);
                ++shorter;
                continue;
            }
            bool withSign = false, fraction = false;
            // Without a currency sign, an identifier before a price (1,250.00) reads alike.
            every = fields.size() == c.fields &&
                    ThousandsHalves(fields[k], fields[k + 1], withSign, fraction) &&
                    (withSign || (fraction && k > 0));
            sign = sign || withSign;
        }
        if (every) {
            currency = sign;
            return shorter > 0 ? ThousandsCut::SomeRows : ThousandsCut::EveryRow;
        }
    }
    return ThousandsCut::No;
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
    if (comma.Good()) return FieldSeparator::Comma;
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
    bool currency = false;
    if (const ThousandsCut cut = ThousandsCutRows(lines, currency); cut != ThousandsCut::No) {
        if (!out.empty()) out += "\r\n";
        out += cut == ThousandsCut::SomeRows ? asciimsg::kUnquotedThousands
                                             : asciimsg::kEveryRowThousands;
        if (currency) out += asciimsg::kCurrencySigns;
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
