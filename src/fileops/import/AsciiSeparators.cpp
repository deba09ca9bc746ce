#include "fileops/import/AsciiSeparators.h"

#include <algorithm>
#include <array>

#include "fileops/import/AsciiText.h"
#include "platform/Text.h"

namespace tb {

namespace {

struct Candidate {
    FieldSeparator separator;
    char c;
};
constexpr std::array<Candidate, 3> kCandidates{
    {{FieldSeparator::Comma, ','}, {FieldSeparator::Semicolon, ';'}, {FieldSeparator::Tab, '\t'}}};

bool HoldsOutsideQuotes(std::string_view line, char c) {
    return SplitOutsideQuotes(line, c).size() > 1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number as the import reads it, or, between semicolons or tabs, one written with a decimal
// comma ("3,385", "-44,5").
bool IsNumberField(std::string_view field, char separator) {
    field = TrimBlanks(field);
    if (ReadFieldNumber(field).kind == FieldNumber::Kind::Number) return true;
    return separator != ',' && IsDecimalCommaNumber(field);
}

// The lines that are not blank.
std::vector<std::string_view> NonBlankLines(const std::vector<std::string_view>& lines) {
    std::vector<std::string_view> out;
    for (std::string_view line : lines)
        if (!TrimBlanks(line).empty()) out.push_back(line);
    return out;
}

// Every comma outside quotation marks of `line` stands inside a field between `separator`s
// that is a number written with a decimal comma.
bool CommasOnlyInNumbers(std::string_view line, char separator) {
    for (std::string_view f : SplitOutsideQuotes(line, separator))
        if (HasCommaOutsideQuotes(f) && !IsDecimalCommaNumber(f)) return false;
    return true;
}

// A comma between two digits outside quotation marks ("1,2"): a row of numbers, or one
// number written with a decimal comma.
bool HoldsCommaBetweenDigits(std::string_view line) {
    bool inside = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            inside = !inside;
        else if (line[i] == ',' && !inside && i > 0 && i + 1 < line.size() &&
                 IsDigit(line[i - 1]) && IsDigit(line[i + 1]))
            return true;
    }
    return false;
}

// `separator` in every line from the first holding it, with every comma of those lines inside
// a number: the commas are decimal marks, however they cut the lines. Lines above the first
// (titles, which may hold commas) must be fewer than the lines under them, and no row of
// numbers: "1,2" above "3,4;5" is a comma file whose last column holds a semicolon.
bool SeparatesWithDecimalCommas(const std::vector<std::string_view>& lines, char separator) {
    std::size_t first = 0;
    while (first < lines.size() && !HoldsOutsideQuotes(lines[first], separator)) ++first;
    if (first >= lines.size() || first >= lines.size() - first) return false;
    if (std::any_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first),
                    HoldsCommaBetweenDigits))
        return false;
    for (std::size_t i = first; i < lines.size(); ++i)
        if (!HoldsOutsideQuotes(lines[i], separator) || !CommasOnlyInNumbers(lines[i], separator))
            return false;
    return true;
}

// A first line of one name (no separator, no number) over lines of one number each, at least
// one written with a decimal comma (blanks and missing marks allowed): one column of numbers a
// spreadsheet set for decimal commas wrote, which holds no separator at all.
bool OneColumnOfDecimalCommas(const std::vector<std::string_view>& lines) {
    if (lines.size() < 2) return false;
    const std::string_view names = TrimBlanks(lines[0]);
    if (std::any_of(kCandidates.begin(), kCandidates.end(),
                    [names](const Candidate& k) { return HoldsOutsideQuotes(names, k.c); }) ||
        ReadFieldNumber(names).kind == FieldNumber::Kind::Number || IsMissingMark(names))
        return false;
    bool anyComma = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view f = TrimBlanks(lines[i]);
        if (IsDecimalCommaNumber(f))
            anyComma = true;
        else if (ReadFieldNumber(f).kind != FieldNumber::Kind::Number && !IsMissingMark(f))
            return false;
    }
    return anyComma;
}

// The separator by counts alone: see GuessFieldSeparator.
FieldSeparator CountedSeparator(const std::vector<std::string_view>& lines) {
    // The lines from the first one holding a candidate.
    std::vector<std::string_view> sample;
    for (std::string_view line : lines) {
        if (sample.empty() &&
            std::none_of(kCandidates.begin(), kCandidates.end(),
                         [line](const Candidate& k) { return HoldsOutsideQuotes(line, k.c); }))
            continue;
        sample.push_back(line);
    }
    if (sample.empty()) return FieldSeparator::None;
    FieldSeparator best = FieldSeparator::None;
    bool bestEven = false;
    std::size_t bestNumbers = 0, bestTexts = 0;
    for (const Candidate& k : kCandidates) {
        bool inEvery = true, even = true;
        std::size_t fields = 0, numbers = 0, texts = 0;
        for (std::string_view line : sample) {
            const std::vector<std::string_view> split = SplitOutsideQuotes(line, k.c);
            if (split.size() < 2) {
                inEvery = false;
                break;
            }
            if (fields != 0 && split.size() != fields) even = false;
            fields = split.size();
            for (std::string_view f : split) {
                if (IsNumberField(f, k.c))
                    ++numbers;
                else
                    ++texts;
            }
        }
        if (!inEvery) continue;
        // Strictly better only, so that a tie keeps the earlier candidate. As many numbers:
        // the fewer other fields ("1,75;68,5" cut at the commas is 1, "75;68" and 5).
        if (best == FieldSeparator::None || (even && !bestEven) ||
            (even == bestEven &&
             (numbers > bestNumbers || (numbers == bestNumbers && texts < bestTexts)))) {
            best = k.separator;
            bestEven = even;
            bestNumbers = numbers;
            bestTexts = texts;
        }
    }
    return best;
}

// A quoted field of `line` (cut at commas) that is a number written with a decimal comma.
bool HoldsQuotedDecimalComma(std::string_view line) {
    for (std::string_view f : SplitOutsideQuotes(line, ',')) {
        f = TrimBlanks(f);
        if (f.size() >= 2 && f.front() == '"' && f.back() == '"' &&
            IsDecimalCommaNumber(f.substr(1, f.size() - 2)))
            return true;
    }
    return false;
}

// A field between the separators written with a decimal comma.
bool HoldsDecimalCommas(const std::vector<std::string_view>& lines, FieldSeparator separator) {
    const char c = separator == FieldSeparator::Tab ? '\t' : ';';
    return std::any_of(lines.begin(), lines.end(), [c](std::string_view line) {
        const std::vector<std::string_view> fields = SplitOutsideQuotes(line, c);
        return std::any_of(fields.begin(), fields.end(), IsDecimalCommaNumber);
    });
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

FieldSeparator GuessFieldSeparator(const std::vector<std::string_view>& lines) {
    const std::vector<std::string_view> sample = NonBlankLines(lines);
    const FieldSeparator counted = CountedSeparator(sample);
    if (counted == FieldSeparator::Semicolon || counted == FieldSeparator::Tab) return counted;
    // Commas that are decimal marks can give as many fields a line as the separator does, or
    // more numbers; a title holding a comma can hide the separator from the counts.
    if (SeparatesWithDecimalCommas(sample, ';')) return FieldSeparator::Semicolon;
    if (SeparatesWithDecimalCommas(sample, '\t')) return FieldSeparator::Tab;
    if (OneColumnOfDecimalCommas(sample)) return FieldSeparator::DecimalComma;
    return counted;
}

std::string DecimalCommaNote(const std::vector<std::string_view>& lines, FieldSeparator separator) {
    // None: lines of one quoted field are a comma file too.
    if ((separator == FieldSeparator::Comma || separator == FieldSeparator::None) &&
        std::any_of(lines.begin(), lines.end(), HoldsQuotedDecimalComma))
        return asciimsg::kQuotedDecimalCommas;
    return {};
}

std::string SeparatorNote(FieldSeparator separator, const std::vector<std::string_view>& lines) {
    switch (separator) {
        case FieldSeparator::Semicolon:
        case FieldSeparator::Tab: {
            std::string note =
                separator == FieldSeparator::Tab ? asciimsg::kTabFile : asciimsg::kSemicolonFile;
            if (HoldsDecimalCommas(lines, separator)) note += asciimsg::kFullStopAdvice;
            return note;
        }
        case FieldSeparator::DecimalComma:
            return asciimsg::kDecimalCommaFile;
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
        case FieldSeparator::DecimalComma:
            return asciimsg::kDecimalCommaCaption;
        case FieldSeparator::None:
        case FieldSeparator::Comma:
        case FieldSeparator::Semicolon:
            break;
    }
    return asciimsg::kSemicolonCaption;
}

std::string RulerRowText(std::string_view row) {
    std::string out(row);
    std::replace(out.begin(), out.end(), '\t', kRulerTabMark);
    return out;
}

}  // namespace tb
