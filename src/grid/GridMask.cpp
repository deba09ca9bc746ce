/*
 * Parses an input mask into a list of positions and fits text to it, either a whole string at once
 * or one typed character at a time. The list is built in the constructor and only read afterwards,
 * and Accepts is the shared test for letter positions. Since each position stands for one
 * character, an index into the text is also an index into the mask.
 */
#include "grid/GridMask.h"

#include <algorithm>
#include <cctype>

namespace tb {

namespace {
// The cast is needed where char is signed: the C functions take unsigned char values or EOF, and
// an accented byte passed as a negative int would be undefined behaviour.
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsPrint(char c) {
    return std::isprint(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

GridMask::GridMask(std::string_view mask) {
    for (std::size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        // A backslash that ends the mask has nothing to escape and becomes a literal backslash
        // itself.
        if (c == '\\' && i + 1 < mask.size()) {
            positions_.push_back({true, mask[++i]});
        } else {
            positions_.push_back({!IsMaskLetter(c), c});
        }
    }
}

bool GridMask::IsMaskLetter(char c) {
    return std::string_view("09#L?Aa&C").find(c) != std::string_view::npos;
}

bool GridMask::Accepts(char letter, char c) {
    switch (letter) {
        case '0':
            return IsDigit(c);
        case '9':
            return IsDigit(c) || c == ' ';
        case '#':
            return IsDigit(c) || c == ' ' || c == 'k' || c == 'm';
        case 'L':
            return IsAlpha(c);
        case '?':
            return IsAlpha(c) || c == ' ';
        case 'A':
            return IsAlpha(c) || IsDigit(c);
        case 'a':
            return IsAlpha(c) || IsDigit(c) || c == ' ';
        case '&':
        case 'C':
            return IsPrint(c);
        default:
            return false;
    }
}

std::string GridMask::Conform(std::string_view text) const {
    std::string out;
    std::size_t t = 0;
    for (std::size_t p = 0; p < positions_.size() && t < text.size(); ++p) {
        const Position& pos = positions_[p];
        // With mask 00/00, both "1234" and "12/34" give "12/34", while "12" stays "12" because no
        // literal is added once the text is used up. "12x" gives "12/": the literal goes in before
        // the x is dropped.
        if (pos.literal) {
            out.push_back(pos.ch);
            if (text[t] == pos.ch) ++t;  // a literal typed in place is the literal itself
            continue;
        }
        while (t < text.size() && !Accepts(pos.ch, text[t])) ++t;
        if (t == text.size()) break;
        out.push_back(text[t++]);
    }
    return out;
}

bool GridMask::Type(std::string& text, std::size_t& caret, char c) const {
    caret = std::min(caret, text.size());
    if (!IsPrint(c)) return true;  // Backspace and the like: the editor's own business
    if (!Active()) {
        text.insert(caret++, 1, c);
        return true;
    }
    if (caret >= Length() || text.size() >= Length()) return false;
    // With mask 00/00, text "12" and the caret at 2, typing 3 inserts the slash, moves the caret
    // to 3 and then tests 3 against the letter there, giving "12/3".
    if (IsLiteral(caret)) {
        text.insert(caret, 1, Literal(caret));
        ++caret;
        // Past the literal there is no letter to check; only the length can refuse.
        if (caret >= Length() || IsLiteral(caret) || text.size() >= Length()) {
            if (text.size() >= Length()) return false;
            text.insert(caret++, 1, c);
            return true;
        }
    }
    if (!Accepts(Letter(caret), c)) return false;
    text.insert(caret++, 1, c);
    return true;
}

}  // namespace tb
