// Input masks of in-cell editing. Letters "09#L?Aa&C" are input positions; any other character
// is a literal position, and a backslash makes the character after it a literal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

class GridMask {
public:
    explicit GridMask(std::string_view mask);

    bool Active() const { return !positions_.empty(); }
    std::size_t Length() const { return positions_.size(); }
    bool IsLiteral(std::size_t pos) const { return positions_[pos].literal; }
    char Literal(std::size_t pos) const { return positions_[pos].ch; }
    char Letter(std::size_t pos) const { return positions_[pos].ch; }

    // Whether `c` may stand at a position of mask letter `letter` (C classification).
    static bool Accepts(char letter, char c);
    static bool IsMaskLetter(char c);

    // Walks the positions and the text together: a literal position takes its literal, a
    // letter position the next text character that satisfies it (others are dropped). Stops
    // when the text is used up; never longer than the mask.
    std::string Conform(std::string_view text) const;

    // A character typed at `caret` of `text` (the selection already deleted), as the editor's
    // filter takes it: a literal standing at the caret is inserted first; the character must
    // then satisfy the letter at its position, and nothing goes past the mask's length.
    // Characters that are not printable pass and change nothing here (the editor handles
    // them). False when the character is refused (a literal inserted on the way stays).
    bool Type(std::string& text, std::size_t& caret, char c) const;

private:
    struct Position {
        bool literal;
        char ch;  // the literal, or the mask letter
    };
    std::vector<Position> positions_;
};

}  // namespace tb
