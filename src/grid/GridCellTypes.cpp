/*
 * Answers mouse and key input for the built-in cell types, and derives the check box, button
 * strip, bar and drop-list geometry from a cell's rectangle. Handlers reach the grid through the
 * pointer set by Attach, change or report the cell there and ask for a redraw. For the drop list
 * and the spin cell, button 0 is a release: it acts only after a press has left its mark in the
 * type. The open list is remembered by column and row, which ListClosed and LostFocus turn
 * negative.
 */
#include "grid/GridCellTypes.h"

#include <algorithm>

#include "grid/GridCore.h"

namespace tb {

namespace {
// Follows the scroll bar width in the system colours, not the vScrollWidth that
// GridCore::SetVScrollWidth changes; 17 serves a type not yet attached.
int ButtonWidth(const GridCellType& type) {
    return type.State() ? type.State()->colors.vScrollWidth : 17;
}
}  // namespace

GridRect CheckBoxRect(const GridRect& cell) {
    // A cell 20 high gives s = 12, placed 4 below its top; at a height of 6 or less s is not
    // positive and the box comes out empty.
    const int s = std::min(cell.Height() - 6, 12);
    const int top = cell.top + (cell.Height() - s) / 2;
    return GridRect::FromSize(cell.left + 3, top, std::max(s, 0), std::max(s, 0));
}

GridRect ButtonStrip(const GridRect& cell, int buttonWidth) {
    return {std::max(cell.right - buttonWidth, cell.left), cell.top, cell.right, cell.bottom};
}

std::vector<std::string> DropListItems(std::string_view label) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // Text after the last line feed is dropped, while empty lines stay as items: "a", an empty
    // line and an unterminated "b" give two items.
    for (std::size_t lf = label.find('\n'); lf != std::string_view::npos;
         lf = label.find('\n', start)) {
        std::string_view line = label.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        items.emplace_back(line);
        start = lf + 1;
    }
    return items;
}

int PercentBarValue(const std::string& text) {
    GridCell c;
    c.SetText(text);
    std::int32_t v = 0;
    c.GetTextAsLong(v);
    return std::clamp(v, 0, 100);
}

int PercentBarRight(const GridRect& cell, int value) {
    // Widened so that width x value cannot overflow an int; the division truncates, so a width of
    // 150 at 33 ends 49 pixels from the left.
    return cell.left + static_cast<int>(static_cast<long long>(cell.Width()) * value / 100);
}

void GridCheckBoxType::Toggle(int col, int row) {
    GridCore* grid = Grid();
    if (!grid) return;
    GridCell cell;
    grid->GetCell(col, row, cell);
    cell.SetNumber(cell.GetNumber() == 0 ? 1 : 0);
    grid->SetCell(col, row, cell);
    grid->RedrawCell(col, row);
}

int GridCheckBoxType::Clicked(int col, int row, int button, const GridRect& rect, GridPoint p) {
    if (button != 1) return 0;
    const GridRect box = CheckBoxRect(rect);
    if (p.x < box.left || p.x > box.right || p.y < box.top || p.y > box.bottom) return 0;
    Toggle(col, row);
    return -2;
}

int GridCheckBoxType::DoubleClicked(int col, int row, const GridRect& rect, GridPoint p) {
    // The second press of a quick pair comes in here, so it toggles the box again like a single
    // click.
    return Clicked(col, row, 1, rect, p);
}

int GridCheckBoxType::KeyDown(int& key) {
    if (key != ' ' || !Grid()) return 0;
    Toggle(Grid()->GetCurrentCol(), Grid()->GetCurrentRow());
    return -2;
}

int GridDropListType::GetEditArea(GridRect& rect) {
    rect.right = std::max(rect.right - ButtonWidth(*this) - 1, rect.left);
    return 1;
}

GridRect DropListRect(const GridRect& cell, int items, int itemHeight, const GridRect& area) {
    const int height = (std::min(items, 15) + 1) * itemHeight + 2;
    GridRect r{cell.left + 10, cell.bottom, cell.right + 10, cell.bottom + height};
    if (r.bottom > area.bottom) {
        // With 3 items of height 16 the list is 66 high: under a cell ending at 200, in an area
        // ending at 230, it moves up 36 and starts at 164. The area's top limits the move, so a
        // list taller than the area still runs past the bottom.
        const int up = std::min(r.bottom - area.bottom, r.top - area.top);
        r.top -= std::max(up, 0);
        r.bottom = r.top + height;
    }
    if (r.right > area.right) {
        const int left = std::min(r.right - area.right, r.left - area.left);
        r.left -= std::max(left, 0);
        r.right = r.left + cell.Width();
    }
    return r;
}

int GridDropListType::Clicked(int col, int row, int button, const GridRect& rect, GridPoint p) {
    if (button == 0) {
        if (!held_) return 0;
        held_ = false;
        Press(false);
        return -2;
    }
    if (button != 1 || !ButtonStrip(rect, ButtonWidth(*this)).Contains(p)) return 0;
    GridCore* grid = Grid();
    if (!grid) return -2;
    held_ = true;
    // The cell must be stored before Press, which redraws heldCol_, heldRow_.
    heldCol_ = col;
    heldRow_ = row;
    button_ = ButtonStrip(rect, ButtonWidth(*this));
    Press(true);
    if (openCol_ == col && openRow_ == row) {
        grid->Host().CloseDropList();
        return -2;
    }
    Open(col, row, rect);
    return -2;
}

void GridDropListType::Open(int col, int row, const GridRect& rect) {
    GridCore* grid = Grid();
    GridCell cell;
    grid->GetCellMerged(col, row, cell);
    std::string list = cell.label;
    grid->CellTypeEvent(gridtype::kDropList, col, row, gridevent::kListOpening, list);
    // Set before the host opens the list, so that a ListClosed arriving during that call is not
    // overwritten.
    openCol_ = col;
    openRow_ = row;
    grid->Host().OpenDropList(col, row, DropListItems(list), rect);
}

void GridDropListType::Press(bool pressed) {
    // MouseMove calls this for each move while held; without the test each one would redraw the
    // cell.
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    if (Grid()) Grid()->RedrawCell(heldCol_, heldRow_);
}

int GridDropListType::KeyDown(int& key) {
    GridCore* grid = Grid();
    const bool opens = key == gridkey::kReturn || key == gridkey::kEnter ||
                       (key == gridkey::kDown && grid && grid->Host().ControlHeld());
    if (!opens || !grid) return -1;
    const int col = grid->GetCurrentCol(), row = grid->GetCurrentRow();
    GridRect rect;
    if (grid->GetCellRect(col, row, rect) != 0) return -1;
    // The key is cleared only once the cell has a rectangle; on the earlier exits the caller still
    // sees it.
    key = 0;
    if (openCol_ != col || openRow_ != row) Open(col, row, rect);
    return -2;
}

int GridDropListType::MouseMove(GridPoint p, int buttons) {
    if (!held_) return -1;
    // The release never reached Clicked, so the hold ends here instead.
    if (!(buttons & 1)) {
        held_ = false;
        Press(false);
        return -1;
    }
    Press(button_.Contains(p));
    return -2;
}

int GridDropListType::DoubleClicked(int col, int row, const GridRect& rect, GridPoint p) {
    if (!ButtonStrip(rect, ButtonWidth(*this)).Contains(p)) return -1;
    return Clicked(col, row, 1, rect, p);
}

void GridDropListType::LostFocus(int col, int row, const GridCell& cell) {
    GridCellType::LostFocus(col, row, cell);
    openCol_ = openRow_ = -1;
    held_ = pressed_ = false;
}

void GridDropListType::ListClosed(bool chosen) {
    openCol_ = openRow_ = chosen ? -1 : -2;
}

int GridSpinType::GetEditArea(GridRect& rect) {
    rect.right = std::max(rect.right - ButtonWidth(*this) - 1, rect.left);
    return 1;
}

int GridSpinType::Clicked(int col, int row, int button, const GridRect& rect, GridPoint p) {
    if (button == 0) {
        if (pressed_ < 0) return 0;
        pressed_ = -1;
        if (Grid()) Grid()->RedrawCell(col, row);
        return -2;
    }
    if (!ButtonStrip(rect, ButtonWidth(*this)).Contains(p)) return 0;
    // Integer halving gives the odd pixel to the lower button: at a height of 21, offsets 0 to 9
    // are upper and 10 to 20 lower.
    const bool upper = p.y < rect.top + rect.Height() / 2;
    pressed_ = upper ? 0 : 1;
    const int code = upper ? gridevent::kSpinUp : gridevent::kSpinDown;
    std::string value = "0";
    if (Grid()) {
        Grid()->CellTypeEvent(gridtype::kSpin, col, row, code, value);
        Grid()->RedrawCell(col, row);
    }
    return -2;
}

int GridSpinType::DoubleClicked(int col, int row, const GridRect& rect, GridPoint p) {
    return Clicked(col, row, 1, rect, p);
}

}  // namespace tb
