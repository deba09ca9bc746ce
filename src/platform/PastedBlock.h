// A text pasted from a spreadsheet or a grid, read as a block: a tab between the fields of a
// row, a line break (CR, LF or CR LF, each once) after a row. One reading for every paste, the
// grids' block pastes and the one-line boxes alike, so no tab or line break ever reaches a
// value: a box that takes one value hands a block on to its grid, or refuses it with a word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

// The fields of a block text, row by row. A last line without a break is a row too; a break at
// the very end closes the last row and makes none of its own.
std::vector<std::vector<std::string>> SplitBlockText(std::string_view text);

// The block's size: columns from its first row, rows from its line breaks.
struct PasteShape {
    int columns = 0;
    int rows = 0;
};
PasteShape MeasurePasteText(std::string_view text);

// More than one field: a tab, or a line break with more after it. A cell copied alone ("Ann
// Lee", "Ann Lee\r\n") is no block.
bool IsBlockText(std::string_view text);
// The one field of a text that is no block (its closing line break dropped); of a block, its
// first field.
std::string FirstField(std::string_view text);

// What a box that takes one value says when a block is pasted into it: nothing was pasted.
std::string BlockRefusedMessage(const PasteShape& shape);

// Fields of a block paste that no cell took, so that none is left out without a word: those
// beyond the table's last row or column, and those on cells that cannot be changed. Empty
// fields are passed over (nothing is lost).
struct PasteLeftOut {
    int outside = 0;
    std::string firstOutside;
    int locked = 0;
    std::string firstLocked;
    void NoteOutside(std::string_view field);
    void NoteLocked(std::string_view field);
};
// The words for the fields left out; empty when none was.
std::string PasteLeftOutMessage(const PasteLeftOut& left);

}  // namespace tb
