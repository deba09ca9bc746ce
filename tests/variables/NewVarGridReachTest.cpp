// The define-variables form in the main window at the sizes of small screens (a projector at
// 800x600 and 1024x768, a 1080p laptop at 200 %): every category label row of DIVISION is
// reached, seen and typed into through the keys, the wheel and the grid's scroll bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "shell/ProgramFrameFixture.h"
#include "support/KeysAtFocus.h"
#include "variables/NewVarView.h"

namespace tb::test {
namespace {

struct Screen {
    const char* name;
    int width;  // the main window's client area on that screen
    int height;
};

class NewVarGridReachTest : public ProgramFrameTest, public ::testing::WithParamInterface<Screen> {
protected:
    NewVarView* OpenDivision() {
        frame->resize(GetParam().width, GetParam().height);
        EXPECT_TRUE(ActivateFrame());
        OpenSample("STATES.tb4");
        frame->OnCommand(32794, 0);  // Data > Define & Edit Variables
        QApplication::processEvents();
        auto* view = dynamic_cast<NewVarView*>(frame->CurrentView());
        if (!view) return nullptr;
        view->OnVariableNumber(FindVarInNameCache(doc.dataSet, "DIVISION", false));
        QApplication::processEvents();
        return view;
    }
    // The cell is drawn whole in a part of the grid the window shows.
    static bool Seen(LabelGrid& grid, int col, int row) {
        GridRect r;
        if (grid.GetCellRect(col, row, r) != 0) return false;
        const QRect cell(r.left, r.top, r.right - r.left, r.bottom - r.top);
        QWidget* area = grid.CellArea();
        return area->rect().contains(cell) && area->visibleRegion().contains(cell) &&
               area->isVisible();
    }
    static void Wheel(LabelGrid& grid, int notches) {
        QWidget* area = grid.CellArea();
        const QPointF at(area->width() / 2.0, area->height() / 2.0);
        QWheelEvent e(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &e);
        QApplication::processEvents();
    }
    std::string Label(int col, int row, LabelGrid& grid) {
        GridCell c;
        grid.GetCell(col, row, c);
        return c.text;
    }
};

TEST_P(NewVarGridReachTest, EveryLabelRowIsReachedSeenAndTyped) {
    NewVarView* view = OpenDivision();
    ASSERT_NE(view, nullptr) << reporter.Last();
    LabelGrid& grid = *view->Grid();
    const int rows = grid.GetNumberRows();
    ASSERT_EQ(rows, 9);
    EXPECT_GE(grid.CellArea()->height(), 3 * 10) << "room for a few rows at least";

    // Down from the first label to the last, each row seen as it becomes current.
    grid.setFocus();
    grid.GotoCell(1, 0);
    QApplication::processEvents();
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE("down to row " + std::to_string(r));
        ASSERT_EQ(grid.GetCurrentRow(), r);
        EXPECT_TRUE(Seen(grid, 1, r));
        if (r + 1 < rows) KeyAtFocus(Qt::Key_Down);
    }
    // Typed from the top: Return takes each label and goes on to the next row.
    grid.GotoCell(1, 0);
    QApplication::processEvents();
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE("typed into row " + std::to_string(r));
        ASSERT_EQ(grid.GetCurrentRow(), r);
        EXPECT_TRUE(Seen(grid, 1, r));
        TypeAtFocus(QStringLiteral("Div %1").arg(r + 1));
        KeyAtFocus(Qt::Key_Return);
        EXPECT_EQ(Label(1, r, grid), "Div " + std::to_string(r + 1));
    }

    // The wheel: back up to the first row, down to the last. A label being typed is taken
    // first, so that its editor does not stay behind over another row.
    grid.setFocus();
    grid.GotoCell(1, rows - 1);
    QApplication::processEvents();
    TypeAtFocus(QStringLiteral("Pacific"));
    ASSERT_NE(grid.Editor(), nullptr);
    const bool scrolls = grid.State().maxTopRow > 0;
    Wheel(grid, 5);
    if (scrolls) {
        EXPECT_EQ(grid.Editor(), nullptr);
        EXPECT_EQ(Label(1, rows - 1, grid), "Pacific");
    } else {
        KeyAtFocus(Qt::Key_Return);
    }
    EXPECT_EQ(grid.State().topRow, 0);
    EXPECT_TRUE(Seen(grid, 1, 0));
    Wheel(grid, -5);
    EXPECT_TRUE(Seen(grid, 1, rows - 1));

    // The scroll bar, where the grid cannot show every row at once.
    Wheel(grid, 5);
    if (!Seen(grid, 1, rows - 1)) {
        QScrollBar* bar = grid.VBar();
        ASSERT_TRUE(bar->isVisible()) << "rows out of sight need a scroll bar";
        EXPECT_TRUE(bar->visibleRegion().contains(bar->rect()));
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        EXPECT_TRUE(Seen(grid, 1, rows - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(SmallScreens, NewVarGridReachTest,
                         ::testing::Values(Screen{"projector_800x600", 800, 577},
                                           Screen{"projector_1024x768", 1024, 745},
                                           Screen{"laptop_1080p_at_200", 960, 517}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tb::test
