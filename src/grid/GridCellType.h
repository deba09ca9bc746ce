// What a cell type is to the grid's core: its id, whether it edits in place, the focus it is
// told about, and the mouse and key operations the cell area forwards (answer -1 or 0 when the
// type did nothing, -2 when it handled the event). Drawing belongs to the widget side, which
// derives the built-in types from this class.
#pragma once

#include "grid/GridGeometry.h"

namespace tb {

class GridCell;
class GridCore;
struct GridState;

class GridCellType {
public:
    explicit GridCellType(int typeId = 0, bool editable = true, bool showLabel = false)
        : typeId_(typeId), editable_(editable), showLabel_(showLabel) {}
    virtual ~GridCellType() = default;

    virtual int GetId() const { return typeId_; }
    // The area the in-place editor covers; answers 1.
    virtual int GetEditArea(GridRect& /*rect*/) { return 1; }
    virtual int SysColorChanged() { return 1; }
    virtual int Clicked(int /*col*/, int /*row*/, int /*button*/, const GridRect& /*rect*/,
                        GridPoint /*point*/) {
        return -1;
    }
    virtual int RightClicked(int /*col*/, int /*row*/, int /*button*/, const GridRect& /*rect*/,
                             GridPoint /*point*/) {
        return -1;
    }
    virtual int DoubleClicked(int /*col*/, int /*row*/, const GridRect& /*rect*/,
                              GridPoint /*point*/) {
        return -1;
    }
    virtual int KeyDown(int& /*key*/) { return -1; }
    virtual int Char(int& /*ch*/) { return -1; }
    virtual int MouseMove(GridPoint /*point*/, int /*buttons*/) { return -1; }
    virtual void GotFocus(int col, int row, const GridCell& /*cell*/) {
        hasFocus_ = true;
        focusCol_ = col;
        focusRow_ = row;
    }
    virtual void LostFocus(int /*col*/, int /*row*/, const GridCell& /*cell*/) {
        hasFocus_ = false;
    }

    bool CanEdit() const { return editable_; }
    bool ShowsLabel() const { return showLabel_; }
    bool HasFocus() const { return hasFocus_; }
    int FocusCol() const { return focusCol_; }
    int FocusRow() const { return focusRow_; }

    // Set when the type is registered with a grid.
    void Attach(GridState* state, GridCore* grid) {
        state_ = state;
        grid_ = grid;
    }
    GridState* State() const { return state_; }
    GridCore* Grid() const { return grid_; }

private:
    int typeId_;
    bool editable_;
    bool showLabel_;
    bool hasFocus_ = false;
    int focusCol_ = 0;
    int focusRow_ = 0;
    GridState* state_ = nullptr;
    GridCore* grid_ = nullptr;
};

}  // namespace tb
