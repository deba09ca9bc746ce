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
    if (separator == ',') return false;
    const std::size_t comma = field.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 >= field.size() ||
        field.find(',', comma + 1) != std::string_view::npos || !IsDigit(field[comma - 1]) ||
        !IsDigit(field[comma + 1]))
        return false;
    std::string point(field);
    point[comma] = '.';
    return ReadFieldNumber(point).kind == FieldNumber::Kind::Number;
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

FieldSeparator GuessFieldSeparator(const std::vector<std::string_view>& lines) {
    // The lines that are not blank, from the first one holding a candidate.
    std::vector<std::string_view> sample;
    for (std::string_view line : lines) {
        if (TrimBlanks(line).empty()) continue;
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

std::string SeparatorNote(FieldSeparator separator) {
    switch (separator) {
        case FieldSeparator::Semicolon:
            return asciimsg::kSemicolonFile;
        case FieldSeparator::Tab:
            return asciimsg::kTabFile;
        case FieldSeparator::None:
        case FieldSeparator::Comma:
            break;
    }
    return {};
}

const char* SeparatorCaption(FieldSeparator separator) {
    return separator == FieldSeparator::Tab ? asciimsg::kTabCaption : asciimsg::kSemicolonCaption;
}

std::string RulerRowText(std::string_view row) {
    std::string out(row);
    std::replace(out.begin(), out.end(), '\t', kRulerTabMark);
    return out;
}

}  // namespace tb
