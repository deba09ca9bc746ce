// The built-in cell types as the core sees them: their ids, whether they edit, and how they
// answer the mouse and keys. Drawing them is the widget's part; the geometry they share with
// it (check box, buttons, bar) is here so that both agree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "grid/GridCellType.h"

namespace tb {

namespace gridtype {
constexpr int kText = 0;
constexpr int kCheckBox = 1;
constexpr int kDropList = 2;
constexpr int kFitFont = 4;
constexpr int kPercentBar = 5;
constexpr int kSpin = 6;
constexpr int kArrow = 8;
}  // namespace gridtype

// Events the types report through CellTypeEvent.
namespace gridevent {
constexpr int kListOpening = 100;
constexpr int kListChosen = 101;
constexpr int kSpinUp = 16;
constexpr int kSpinDown = 17;
}  // namespace gridevent

// Key codes the types read in KeyDown: the widget's own codes (a space is ' ').
namespace gridkey {
constexpr int kReturn = 0x01000004;
constexpr int kEnter = 0x01000005;
constexpr int kDown = 0x01000015;
}  // namespace gridkey

// The check box of a cell: s = min(height - 6, 12), at left + 3, centred vertically.
GridRect CheckBoxRect(const GridRect& cell);
// The button strip at the right of a drop-list or spin cell, `buttonWidth` wide.
GridRect ButtonStrip(const GridRect& cell, int buttonWidth);
// The choices of a drop list: the lines of `label` that end in a line feed.
std::vector<std::string> DropListItems(std::string_view label);
// A percent bar's value: the text read as an integer, held to 0..100.
int PercentBarValue(const std::string& text);
// Where a percent bar of `value` ends: left + width x value / 100.
int PercentBarRight(const GridRect& cell, int value);

class GridCheckBoxType : public GridCellType {
public:
    GridCheckBoxType() : GridCellType(gridtype::kCheckBox, false, true) {}
    int Clicked(int col, int row, int button, const GridRect& rect, GridPoint point) override;
    int DoubleClicked(int col, int row, const GridRect& rect, GridPoint point) override;
    int KeyDown(int& key) override;
    // Number 1 when the stored text reads as 0, else 0; written back and repainted.
    void Toggle(int col, int row);
};

// Where a drop-down list of `items` opens under `cell`: shifted 10 pixels right, below the cell,
// (min(items, 15) + 1) x itemHeight + 2 high, moved up or left to stay inside `area` but never
// beyond its top or left edge.
GridRect DropListRect(const GridRect& cell, int items, int itemHeight, const GridRect& area);

class GridDropListType : public GridCellType {
public:
    GridDropListType() : GridCellType(gridtype::kDropList, true, false) {}
    int GetEditArea(GridRect& rect) override;
    // A press on the button opens the list for the cell, a second press on it closes it; the
    // button looks pressed until the release.
    int Clicked(int col, int row, int button, const GridRect& rect, GridPoint point) override;
    int DoubleClicked(int col, int row, const GridRect& rect, GridPoint point) override;
    // Enter, or Ctrl with the down arrow, opens the list of the current cell.
    int KeyDown(int& key) override;
    // While the button is held, it looks pressed only with the pointer over it.
    int MouseMove(GridPoint point, int buttons) override;
    void LostFocus(int col, int row, const GridCell& cell) override;
    // The list went: (-1, -1) after a choice, (-2, -2) without one.
    void ListClosed(bool chosen);
    int OpenCol() const { return openCol_; }
    int OpenRow() const { return openRow_; }
    bool Pressed() const { return pressed_; }

private:
    void Open(int col, int row, const GridRect& rect);
    void Press(bool pressed);

    int openCol_ = -1;
    int openRow_ = -1;
    bool held_ = false;
    bool pressed_ = false;
    int heldCol_ = -1;
    int heldRow_ = -1;
    GridRect button_;
};

class GridFitFontType : public GridCellType {
public:
    GridFitFontType() : GridCellType(gridtype::kFitFont, true, false) {}
};

class GridPercentBarType : public GridCellType {
public:
    GridPercentBarType() : GridCellType(gridtype::kPercentBar, false, false) {}
};

class GridSpinType : public GridCellType {
public:
    GridSpinType() : GridCellType(gridtype::kSpin, true, false) {}
    int GetEditArea(GridRect& rect) override;
    // A press on the upper button reports 16, on the lower one 17.
    int Clicked(int col, int row, int button, const GridRect& rect, GridPoint point) override;
    int DoubleClicked(int col, int row, const GridRect& rect, GridPoint point) override;
    bool Pressed() const { return pressed_ >= 0; }
    // 0 the upper button, 1 the lower one, -1 none.
    int PressedButton() const { return pressed_; }

private:
    int pressed_ = -1;
};

class GridArrowType : public GridCellType {
public:
    GridArrowType() : GridCellType(gridtype::kArrow, false, false) {}
};

}  // namespace tb
