#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GridTestSupport.h"
#include "grid/GridCellGeometry.h"
#include "grid/GridCellTypes.h"

namespace tb {
namespace {

struct TypedGrid : test::RecordingGrid {
    TypedGrid() {
        SetNumberCols(3);
        SetNumberRows(3);
        Layout(400, 200);
    }
    void CellTypeEvent(int type, int col, int row, int code, std::string& value) override {
        Note("CellTypeEvent", {type, col, row, code});
        value = "handled";
    }
    std::string Text(int col, int row) {
        GridCell c;
        GetCell(col, row, c);
        return c.text;
    }
};

TEST(GridCellTypes, BuiltInTypesAreRegisteredInOrder) {
    TypedGrid grid;
    const int ids[] = {1, 2, 4, 5, 6, 8};
    for (int id : ids) EXPECT_EQ(grid.GetCellTypeById(id)->GetId(), id);
    EXPECT_TRUE(grid.GetCellTypeById(gridtype::kDropList)->CanEdit());
    EXPECT_TRUE(grid.GetCellTypeById(gridtype::kSpin)->CanEdit());
    EXPECT_FALSE(grid.GetCellTypeById(gridtype::kCheckBox)->CanEdit());
    EXPECT_FALSE(grid.GetCellTypeById(gridtype::kPercentBar)->CanEdit());
    for (int id : {3, 7, 99}) EXPECT_EQ(grid.GetCellTypeById(id)->GetId(), 0) << id;
}

TEST(GridCellTypes, CheckBoxTogglesItsNumber) {
    TypedGrid grid;
    GridCell box;
    box.SetCellType(gridtype::kCheckBox);
    box.SetNumber(0);
    grid.SetCell(1, 1, box);
    ASSERT_EQ(grid.Text(1, 1), "0.00");
    GridCellType* type = grid.GetCellTypeById(gridtype::kCheckBox);
    const GridRect cell{100, 20, 200, 40};  // box 12 x 12 at (103, 24)
    EXPECT_EQ(type->Clicked(1, 1, 1, cell, {150, 30}), 0) << "beside the box";
    EXPECT_EQ(grid.Text(1, 1), "0.00");
    EXPECT_EQ(type->Clicked(1, 1, 0, cell, {105, 30}), 0) << "button up";
    EXPECT_EQ(type->Clicked(1, 1, 1, cell, {105, 30}), -2);
    EXPECT_EQ(grid.Text(1, 1), "1.00");
    GridCell stored;
    grid.GetCell(1, 1, stored);
    EXPECT_EQ(stored.number, 1) << "the mark is drawn from the number";
    EXPECT_EQ(type->DoubleClicked(1, 1, cell, {105, 30}), -2);
    EXPECT_EQ(grid.Text(1, 1), "0.00");

    grid.GotoCell(1, 1);
    int key = ' ';
    EXPECT_EQ(type->KeyDown(key), -2);
    EXPECT_EQ(grid.Text(1, 1), "1.00");
    key = 'x';
    EXPECT_EQ(type->KeyDown(key), 0);
}

TEST(GridCellTypes, SpinButtonsReportUpAndDown) {
    TypedGrid grid;
    GridCellType* spin = grid.GetCellTypeById(gridtype::kSpin);
    const GridRect cell{0, 0, 100, 20};  // buttons in x 83..99
    EXPECT_EQ(spin->Clicked(2, 1, 1, cell, {50, 5}), 0);
    EXPECT_EQ(spin->Clicked(2, 1, 1, cell, {90, 5}), -2);
    EXPECT_EQ(spin->Clicked(2, 1, 0, cell, {90, 5}), -2);
    EXPECT_EQ(spin->Clicked(2, 1, 1, cell, {90, 15}), -2);
    EXPECT_EQ(grid.log,
              (std::vector<std::string>{"CellTypeEvent 6,2,1,16", "CellTypeEvent 6,2,1,17"}));
    GridRect edit = cell;
    spin->GetEditArea(edit);
    EXPECT_EQ(edit.right, 82);
}

TEST(GridCellTypes, DropListAndPercentBarReadTheirCells) {
    EXPECT_EQ(DropListItems("a\nb\nc"), (std::vector<std::string>{"a", "b"}))
        << "a last line without a line feed is not offered";
    EXPECT_EQ(DropListItems("one\r\n\ntwo\n"), (std::vector<std::string>{"one", "", "two"}));
    EXPECT_TRUE(DropListItems("").empty());

    struct Case {
        const char* text;
        int value;
        int barRight;  // in a cell from 10 to 210
    };
    const Case cases[] = {{"150", 100, 210}, {"50", 50, 110}, {"-3", 0, 10}, {"abc", 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentBarValue(c.text), c.value);
        EXPECT_EQ(PercentBarRight({10, 0, 210, 20}, c.value), c.barRight);
    }
}

// Font heights for a fit-font cell, against made-up text measures: the estimate from the
// proportion, the one-pixel steps up or down, and the limits.
TEST(GridCellTypes, FitFontHeightFillsTheCellWidth) {
    struct Case {
        const char* name;
        int chars, width, height;
        std::function<GridExtent(int)> measure;
        int expected;
    };
    auto linear = [](int h) { return GridExtent{h * 5, h}; };
    auto offset = [](int h) { return GridExtent{6 * h - 3, h}; };
    auto concave = [](int h) { return GridExtent{static_cast<int>(30 * std::sqrt(double(h))), h}; };
    const Case cases[] = {
        {"the proportion hits the width: used as it is", 10, 100, 30, linear, 20},
        {"limited to the cell height", 10, 100, 12, linear, 12},
        {"never below 2", 10, 100, 1, linear, 2},
        {"grows to the first wider height, then one less", 10, 100, 30, offset, 17},
        {"shrinks until it fits, then one less", 10, 100, 30, concave, 10},
        {"an empty text is drawn as plain text", 0, 100, 30, linear, 0},
        {"a cell without width likewise", 4, 0, 30, linear, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitFontHeight(c.chars, c.width, c.height, c.measure), c.expected);
    }
    auto nothing = [](int) { return GridExtent{0, 0}; };
    EXPECT_EQ(FitFontHeight(3, 60, 400, nothing), 400) << "a measure of 0 never divides";
}

// Enter or Ctrl+Down opens the list of the current drop-list cell and the key goes no further.
TEST(GridCellTypes, DropListKeysOpenTheListOfTheCurrentCell) {
    TypedGrid grid;
    GridCell cell;
    cell.SetCellType(gridtype::kDropList);
    cell.SetLabel("x\ny\n");
    grid.SetCell(1, 1, cell);
    grid.GotoCell(1, 1);
    auto& type = *dynamic_cast<GridDropListType*>(grid.GetCellTypeById(gridtype::kDropList));
    for (int key : {gridkey::kReturn, gridkey::kEnter}) {
        type.ListClosed(false);
        int k = key;
        EXPECT_EQ(type.KeyDown(k), -2);
        EXPECT_EQ(k, 0);
        EXPECT_EQ(type.OpenCol(), 1);
        EXPECT_EQ(type.OpenRow(), 1);
    }
    type.ListClosed(false);
    int down = gridkey::kDown;
    EXPECT_EQ(type.KeyDown(down), -1) << "Down alone moves on";
    EXPECT_EQ(down, gridkey::kDown);
    EXPECT_EQ(type.OpenCol(), -2);
    grid.host.control = true;
    EXPECT_EQ(type.KeyDown(down), -2) << "Ctrl+Down opens it";
    EXPECT_EQ(type.OpenCol(), 1);
}

}  // namespace
}  // namespace tb
