#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtGlobal>

#include "grid/GridCellPainter.h"
#include "grid/GridCellTypes.h"
#include "grid/GridCtrl.h"
#include "platform/RecordingReporter.h"
#include "platform/TypedText.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"

namespace tb {
namespace {

class TestGrid : public GridCtrl {
public:
    TestGrid(int cols, int rows) {
        SetNumberCols(cols);
        SetNumberRows(rows);
        resize(400, 300);  // cell area 333 x 263 with both bars, 350 x 280 without
        show();
    }
    void CellClicked(int col, int row, int button, const GridRect&, GridPoint, int) override {
        clicks.push_back(std::to_string(col) + "," + std::to_string(row) + "," +
                         std::to_string(button));
    }
    int EditEnding(int, int, GridEditCtrl*) override { return allowEnd; }
    std::string Text(int col, int row) {
        GridCell c;
        GetCell(col, row, c);
        return c.text;
    }
    // Cell (1,1) holds "old" and is being edited: its editor, or null when none opened.
    QLineEdit* EditOld() {
        SetCellText(1, 1, "old");
        GotoCell(1, 1);
        return StartEdit() == 0 ? Editor() : nullptr;
    }
    std::vector<std::string> clicks;
    int allowEnd = 1;
};

TEST(GridCtrl, ClicksReportTheirCell) {
    TestGrid grid(3, 5);
    grid.SetColWidth(0, 60);
    QTest::mouseClick(grid.CellArea(), Qt::LeftButton, {}, QPoint(70, 45));
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 2);
    QTest::mouseClick(grid.CellArea(), Qt::LeftButton, {}, QPoint(300, 45));
    EXPECT_EQ(grid.clicks, (std::vector<std::string>{"1,2,1", "1,2,0", "-1,-1,1", "-1,-1,0"}))
        << "right of the last column there is no cell";
    EXPECT_EQ(grid.GetCurrentCol(), 1);
}

std::vector<std::string> g_warnings;
void KeepWarning(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_warnings.push_back(text.toStdString());
}

// A grid is made without Qt's focus-loop warning, and focusing its cell area focuses the grid,
// which then takes the keys.
TEST(GridCtrl, FocusGoesToTheGridWithoutALoop) {
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&KeepWarning);
    {
        TestGrid grid(3, 5);
        QApplication::setActiveWindow(&grid);
        grid.CellArea()->setFocus();
        EXPECT_TRUE(grid.hasFocus());
        grid.GotoCell(0, 0);
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(grid.GetCurrentRow(), 1);
    }
    qInstallMessageHandler(previous);
    for (const std::string& w : g_warnings)
        EXPECT_EQ(w.find("focus proxy"), std::string::npos) << w;
}

TEST(GridCtrl, EndKeysMoveAlongTheRowOrTheColumn) {
    TestGrid grid(4, 30);
    grid.GotoCell(1, 2);
    QTest::keyClick(grid.CellArea(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 29);
    QTest::keyClick(grid.CellArea(), Qt::Key_End);
    EXPECT_EQ(grid.GetCurrentCol(), 3);
    EXPECT_EQ(grid.GetCurrentRow(), 29);
    QTest::keyClick(grid.CellArea(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
}

TEST(GridCtrl, ADragBelowTheAreaKeepsGrowingTheSelection) {
    TestGrid grid(2, 100);
    grid.EnableMultiSelect(1);
    QWidget* area = grid.CellArea();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    const QPoint below(10, area->height() + 20);
    QMouseEvent move(QEvent::MouseMove, below, area->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    for (int i = 0; i < 200 && grid.GetCurrentRow() < 4; ++i) QTest::qWait(10);
    EXPECT_GE(grid.GetCurrentRow(), 4) << "the drag goes on while the pointer rests";
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(10, 10));
    const int row = grid.GetCurrentRow();
    QTest::qWait(3 * GridCtrl::kDragScrollMs);
    EXPECT_EQ(grid.GetCurrentRow(), 0) << "released over row 0";
    EXPECT_LE(row, 100);
    std::vector<GridCellRange> blocks = grid.Selection().Blocks();
    ASSERT_EQ(blocks.size(), 1u);
}

TEST(GridCtrl, GridLinesLieOnTheLastPixelOfEachCell) {
    TestGrid grid(3, 3);
    const QImage image = grid.CellArea()->grab().toImage();
    const QColor black(Qt::black);
    // Cell (1, 1) covers x 100..199 and y 20..39.
    EXPECT_EQ(image.pixelColor(199, 25), black) << "right line at right - 1";
    EXPECT_NE(image.pixelColor(198, 25), black);
    EXPECT_EQ(image.pixelColor(150, 39), black) << "bottom line at bottom - 1";
    EXPECT_NE(image.pixelColor(150, 38), black);
}

TEST(GridCtrl, EditingWritesTheEditedCellUnlessCancelled) {
    TestGrid grid(3, 3);
    grid.SetCellText(1, 1, "old");
    struct Case {
        const char* name;
        int key;
        int allowEnd;
        const char* expected;
    };
    const Case cases[] = {{"Escape", Qt::Key_Escape, 1, "old"},
                          {"EditEnding veto", Qt::Key_Return, 0, "old"},
                          {"Enter", Qt::Key_Return, 1, "new"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.GotoCell(1, 1);
        grid.allowEnd = c.allowEnd;
        ASSERT_EQ(grid.StartEdit(), 0);
        ASSERT_NE(grid.Editor(), nullptr);
        grid.Editor()->setText("new");
        QTest::keyClick(grid.Editor(), static_cast<Qt::Key>(c.key));
        EXPECT_EQ(grid.Text(1, 1), c.expected);
    }
    // Enter moved editing on to (2, 1); Shift+Tab goes back.
    ASSERT_NE(grid.Editor(), nullptr);
    EXPECT_EQ(grid.GetCurrentCol(), 2);
    QTest::keyClick(grid.Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetCurrentCol(), 1);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
}

// Text with letters Windows-1252 lacks never goes into a cell changed: the key that ends the
// edit refuses it whole with a message naming them, the cell keeps its text and its edit comes
// back with the text as typed. The code page's letters are written as typed (an accent typed as
// a mark of its own joins its letter). A paste holding such letters writes nothing.
TEST(GridCtrl, LettersTheCodePageLacksAreRefusedWhole) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    TestGrid grid(3, 3);
    const struct Case {
        const char* name;
        QString typed;
        Qt::Key key;
        std::string stored;
        std::vector<char32_t> named;  // empty: written
    } cases[] = {
        {"Return", QStringLiteral("Dvo\u0159\u00e1k"), Qt::Key_Return, "old", {0x159}},
        {"Tab", QStringLiteral("\u039d\u03af\u03ba\u03bf\u03c2"), Qt::Key_Tab, "old",
         {0x39D, 0x3AF, 0x3BA, 0x3BF, 0x3C2}},
        {"Down", QStringLiteral("a\u200bb"), Qt::Key_Down, "old", {0x200B}},
        {"the code page's letters", QStringLiteral("Zo\u00eb \u20ac\u0152"), Qt::Key_Return,
         "Zo\xEB \x80\x8C", {}},
        {"a separate accent", QStringLiteral("Zoe\u0308"), Qt::Key_Return, "Zo\xEB", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        ASSERT_NE(grid.EditOld(), nullptr);
        grid.Editor()->setText(c.typed);
        QTest::keyClick(grid.Editor(), c.key);
        QApplication::processEvents();
        EXPECT_EQ(grid.Text(1, 1), c.stored);
        if (c.named.empty()) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        } else {
            EXPECT_EQ(reporter.Texts(), std::vector<std::string>{UnstorableLettersMessage(c.named)});
            EXPECT_EQ(grid.GetCurrentCol(), 1);
            EXPECT_EQ(grid.GetCurrentRow(), 1);
            ASSERT_NE(grid.Editor(), nullptr);
            EXPECT_EQ(grid.Editor()->text().toStdString(), c.typed.toStdString());
        }
        grid.EndEdit(false);
    }
    const struct Paste {
        const char* name;
        QString text;
        std::string first, second;  // cells (1, 2) and (2, 2) afterwards
        bool refused;
    } pastes[] = {
        {"Greek beside the code page's letters", QStringLiteral("\u039d\u03af\tZo\u00eb"), "a",
         "b", true},
        {"the code page's letters", QStringLiteral("Zo\u00eb\t\u00e9"), "Zo\xEB", "\xE9", false},
    };
    for (const Paste& p : pastes) {
        SCOPED_TRACE(p.name);
        reporter.Clear();
        grid.SetCellText(1, 2, "a");
        grid.SetCellText(2, 2, "b");
        grid.ClearSelection();
        grid.GotoCell(1, 2);
        QApplication::clipboard()->setText(p.text);
        grid.Paste();
        EXPECT_EQ(grid.Text(1, 2), p.first);
        EXPECT_EQ(grid.Text(2, 2), p.second);
        EXPECT_EQ(reporter.Empty(), !p.refused) << reporter.Last();
    }
}

// A paste into a cell being typed follows the rules of a paste into the grid: letters the code
// page lacks refuse the whole paste with the one message naming them, and the edit keeps what
// was typed; the code page's letters go in as far as the field holds, the cut told.
TEST(GridCtrl, APasteIntoACellBeingTypedRefusesLettersTheCodePageLacks) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    TestGrid grid(3, 3);
    GridCell limited;
    grid.GetCell(1, 1, limited);
    limited.SetLimits(0, 10);
    limited.SetLimitMode(1);
    grid.SetCell(1, 1, limited);
    const struct Case {
        const char* name;
        QString clip;
        std::string edit;  // UTF-8: the edit's text after the paste
        std::string said;
    } cases[] = {
        {"Polish, longer than the field", QStringLiteral("\u0141\u00f3d\u017a Wi\u015bniewska"),
         "Ab", UnstorableLettersMessage({0x141, 0x17A, 0x15B})},
        {"Greek, shorter than the field", QStringLiteral("\u039d\u03af\u03ba\u03bf\u03c2"), "Ab",
         UnstorableLettersMessage({0x39D, 0x3AF, 0x3BA, 0x3BF, 0x3C2})},
        {"the code page's letters, longer than the field", QStringLiteral("\u00cele-de-France"),
         "Ab\u00cele-de-F",
         "\"Ab\xCEle-de-France\" is longer than its field of 10 characters and was cut to "
         "\"Ab\xCEle-de-F\"."},
        {"the code page's letters that fit", QStringLiteral("Zo\u00eb"), "AbZo\u00eb", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        ASSERT_NE(grid.EditOld(), nullptr);
        grid.Editor()->setText(QStringLiteral("Ab"));
        QApplication::clipboard()->setText(c.clip);
        QTest::keyClick(grid.Editor(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_NE(grid.Editor(), nullptr);
        EXPECT_EQ(grid.Editor()->text().toStdString(), c.edit);
        EXPECT_EQ(reporter.Texts(),
                  c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said});
        EXPECT_EQ(grid.Text(1, 1), "old") << "nothing stored before the edit ends";
        grid.EndEdit(false);
    }
}

TEST(GridCtrl, EditorFollowsTheMask) {
    TestGrid grid(2, 2);
    GridCell masked;
    masked.SetMask("(000)");
    grid.SetCell(0, 0, masked);
    ASSERT_EQ(grid.StartEdit(), 0);
    QTest::keyClicks(grid.Editor(), "1x234");
    EXPECT_EQ(grid.Editor()->text().toStdString(), "(123)");
}

TEST(GridCtrl, LongTablesScrollByAThousandThumbPositions) {
    TestGrid grid(2, 200013);  // 13 rows fit in 263 pixels: maxTopRow 200,000
    ASSERT_EQ(grid.State().maxTopRow, 200000);
    QScrollBar* bar = grid.VBar();
    EXPECT_EQ(bar->maximum(), 1000);
    bar->setSliderDown(true);
    bar->triggerAction(QAbstractSlider::SliderMove);
    bar->setSliderPosition(500);
    EXPECT_EQ(grid.State().topRow, 0) << "scroll mode 0 moves only on release";
    bar->setSliderDown(false);
    EXPECT_EQ(grid.State().topRow, 100000);
}

TEST(GridCtrl, ThumbsDraggedToTheirEndsShowTheLastColumnAndRow) {
    TestGrid grid(30, 40);
    ASSERT_GT(grid.State().maxLeftCol, 0);
    ASSERT_GT(grid.State().maxTopRow, 0);
    struct Bar {
        QScrollBar* bar;
        int GridState::*shown;
        int GridState::*last;
    };
    for (const Bar& b : {Bar{grid.HBar(), &GridState::leftCol, &GridState::maxLeftCol},
                         Bar{grid.VBar(), &GridState::topRow, &GridState::maxTopRow}}) {
        b.bar->setSliderDown(true);
        b.bar->triggerAction(QAbstractSlider::SliderMove);
        b.bar->setSliderPosition(b.bar->maximum());
        b.bar->setSliderDown(false);
        EXPECT_EQ(grid.State().*b.shown, grid.State().*b.last);
        EXPECT_EQ(b.bar->value(), grid.State().*b.last) << "the thumb stays at the end";
    }
}

// The wheel turned over either scroll bar moves the cells with the thumb, whatever the drag
// mode: a thumb that moved alone would show cells other than the ones it says.
TEST(GridCtrl, TheWheelOverAScrollBarMovesTheCellsWithItsThumb) {
    struct Bar {
        const char* name;
        QScrollBar* (GridCtrl::*bar)() const;
        int GridState::*shown;
        int mode;  // 0: cells follow a drag on release; 1: as it goes
    };
    const Bar bars[] = {
        {"horizontal, on release", &GridCtrl::HBar, &GridState::leftCol, 0},
        {"horizontal, as it goes", &GridCtrl::HBar, &GridState::leftCol, 1},
        {"vertical, on release", &GridCtrl::VBar, &GridState::topRow, 0},
        {"vertical, as it goes", &GridCtrl::VBar, &GridState::topRow, 1},
    };
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.name);
        TestGrid grid(30, 40);
        grid.SetHScrollMode(b.mode);
        grid.SetVScrollMode(b.mode);
        QScrollBar* bar = (grid.*b.bar)();
        ASSERT_TRUE(bar->isVisible());
        const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
        QWheelEvent turn(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &turn);
        QApplication::processEvents();
        EXPECT_GT(bar->value(), 0) << "the thumb moved";
        EXPECT_EQ(grid.State().*b.shown, bar->value()) << "the cells moved with it";
    }
}

TEST(GridCtrl, PopupCommandsReachMenuCommand) {
    struct MenuGrid : TestGrid {
        MenuGrid() : TestGrid(3, 3) {}
        void MenuCommand(int col, int row, int section, int id) override {
            commands.push_back(std::to_string(col) + "," + std::to_string(row) + "," +
                               std::to_string(section) + "," + std::to_string(id));
        }
        std::vector<std::string> commands;
    } grid;
    grid.EnablePopupMenu(1);
    grid.AddPopupMenuItem(1000, "Copy");
    grid.AddPopupMenuItem(0, "");
    grid.AddPopupMenuItem(1001, "Paste");
    // The menu is picked from as soon as it is up; a stray one is closed all the same.
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->actions().last()->trigger();
            menu->close();
        }
    });
    QTimer::singleShot(2000, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QTest::mouseClick(grid.CellArea(), Qt::RightButton, {}, QPoint(150, 30));
    EXPECT_EQ(grid.commands, (std::vector<std::string>{"1,1,1,1001"}));
    EXPECT_EQ(grid.GetCurrentCol(), 1) << "the right click made the cell current";
}

TEST(GridCellPainter, ArrowCellsDrawTheirGlyphsByStyle) {
    GridState s;
    GridCellPainter painter(s);
    struct Case {
        int style;
        int triangles;
        bool right;
    };
    const Case cases[] = {{0, 1, true},  {16, 1, true},   {32, 1, false}, {64, 2, true},
                          {17, 2, true}, {128, 2, false}, {100, 0, true}, {200, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        RecordingContext dc(RasterCaps(200, 200, 96));
        GridCell cell;
        cell.SetCellType(gridtype::kArrow);
        cell.SetCellTypeStyle(c.style);
        painter.Paint(dc, {0, 0, 40, 20}, cell, false, false);
        int triangles = 0;
        for (const DrawOp& op : dc.Ops()) {
            if (op.kind != DrawOpKind::Polygon) continue;
            ++triangles;
            ASSERT_EQ(op.points.size(), 3u);
            EXPECT_EQ(op.points[2].x > op.points[0].x, c.right) << "the tip's side";
            EXPECT_EQ(op.points[1].y - op.points[0].y, 6) << "7 pixels high";
        }
        EXPECT_EQ(triangles, c.triangles);
    }
}

TEST(GridCellPainter, CheckBoxMarksAndLongTextStyles) {
    GridState s;
    GridCellPainter painter(s);
    auto kinds = [&](GridCell cell, GridRect rect) {
        RecordingContext dc(RasterCaps(400, 200, 96));
        painter.Paint(dc, rect, cell, false, false);
        std::vector<std::string> out;
        for (const DrawOp& op : dc.Ops()) {
            if (op.kind == DrawOpKind::Line) out.push_back("line");
            if (op.kind == DrawOpKind::Polyline) out.push_back("tick");
            if (op.kind == DrawOpKind::TextOut) out.push_back(op.text);
            if (op.kind == DrawOpKind::DrawText) out.push_back("wrap:" + op.text);
        }
        return out;
    };
    GridCell box;
    box.SetCellType(gridtype::kCheckBox);
    box.SetNumber(1);
    box.SetText("1.00");
    box.SetCellTypeStyle(0);
    EXPECT_EQ(kinds(box, {0, 0, 20, 20}), (std::vector<std::string>{"line", "line"})) << "a cross";
    box.SetCellTypeStyle(0x1100);
    EXPECT_EQ(kinds(box, {0, 0, 20, 20}), (std::vector<std::string>{"tick"}));

    GridCell text;
    text.SetText("A rather long text for a narrow cell");
    text.SetCellTypeStyle(4);
    EXPECT_EQ(kinds(text, {0, 0, 60, 20}),
              (std::vector<std::string>{"A rather long text for a narrow cell", "..."}));
    text.SetText("Fits");
    EXPECT_EQ(kinds(text, {0, 0, 60, 20}), (std::vector<std::string>{"Fits"}));
    text.SetText("Two words");
    text.SetCellTypeStyle(2);
    EXPECT_EQ(kinds(text, {0, 0, 60, 40}), (std::vector<std::string>{"wrap:Two words"}));
}

TEST(GridCellPainter, ButtonsCarryTheirArrows) {
    GridState s;
    GridCellPainter painter(s);
    auto triangles = [&](int type, int style, GridRect rect, bool current) {
        RecordingContext dc(RasterCaps(400, 200, 96));
        GridCell cell;
        cell.SetCellType(type);
        cell.SetCellTypeStyle(style);
        painter.Paint(dc, rect, cell, false, current);
        std::vector<bool> down;  // per triangle: does it point down?
        for (const DrawOp& op : dc.Ops()) {
            if (op.kind == DrawOpKind::Polygon) down.push_back(op.points[2].y > op.points[0].y);
        }
        return down;
    };
    EXPECT_EQ(triangles(gridtype::kDropList, 0, {0, 0, 100, 20}, false), (std::vector<bool>{true}));
    EXPECT_EQ(triangles(gridtype::kDropList, 0x10, {0, 0, 100, 20}, false), (std::vector<bool>{}))
        << "plain text until it is the current cell";
    EXPECT_EQ(triangles(gridtype::kDropList, 0x10, {0, 0, 100, 20}, true),
              (std::vector<bool>{true}));
    EXPECT_EQ(triangles(gridtype::kSpin, 0, {0, 0, 100, 20}, false),
              (std::vector<bool>{false, true}));
    EXPECT_EQ(triangles(gridtype::kSpin, 0, {0, 0, 100, 9}, false), (std::vector<bool>{}));
}

class DropListGrid : public TestGrid {
public:
    DropListGrid() : TestGrid(2, 3) {
        GridCell cell;
        cell.SetCellType(gridtype::kDropList);
        cell.SetLabel("a\nb\nc");
        cell.SetText("start");
        SetCell(1, 1, cell);
    }
    void CellTypeEvent(int type, int col, int row, int code, std::string& value) override {
        events.push_back(std::to_string(type) + "," + std::to_string(col) + "," +
                         std::to_string(row) + "," + std::to_string(code) + ":" + value);
    }
    // The middle of the cell's button.
    QPoint Button() {
        GridRect r;
        GetCellRect(1, 1, r);
        return QPoint(r.right - 5, r.top + r.Height() / 2);
    }
    GridDropListType& Type() {
        return *dynamic_cast<GridDropListType*>(GetCellTypeById(gridtype::kDropList));
    }
    std::vector<std::string> events;
};

TEST(GridDropList, OffersLinesEndingInLineFeedsAndWritesTheChoice) {
    DropListGrid grid;
    QTest::mouseClick(grid.CellArea(), Qt::LeftButton, {}, grid.Button());
    QListWidget* list = grid.DropList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2) << "c has no line feed after it";
    EXPECT_EQ(list->item(1)->text(), "b");
    GridRect cell;
    grid.GetCellRect(1, 1, cell);
    EXPECT_EQ(list->geometry().top(), cell.bottom);
    EXPECT_EQ(list->geometry().left(), cell.left + 10);
    EXPECT_EQ(grid.Type().OpenCol(), 1);

    const QRect item = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(grid.DropList(), nullptr);
    EXPECT_EQ(grid.Text(1, 1), "b");
    EXPECT_EQ(grid.Type().OpenCol(), -1);
    ASSERT_EQ(grid.events.size(), 2u);
    EXPECT_EQ(grid.events[0], "2,1,1,100:a\nb\nc");
    EXPECT_EQ(grid.events[1], "2,1,1,101:b");
}

TEST(GridDropList, EscapeLeavesTheCellAsItWas) {
    DropListGrid grid;
    QTest::mouseClick(grid.CellArea(), Qt::LeftButton, {}, grid.Button());
    ASSERT_NE(grid.DropList(), nullptr);
    QTest::keyClick(grid.DropList(), Qt::Key_Escape);
    EXPECT_EQ(grid.DropList(), nullptr);
    EXPECT_EQ(grid.Text(1, 1), "start");
    EXPECT_EQ(grid.Type().OpenCol(), -2);
    EXPECT_EQ(grid.Type().OpenRow(), -2);
}

TEST(GridDropList, ListStaysInsideTheCellArea) {
    const GridRect area{0, 0, 300, 200};
    EXPECT_EQ(DropListRect({10, 20, 110, 40}, 3, 10, area), (GridRect{20, 40, 120, 82}));
    EXPECT_EQ(DropListRect({10, 160, 110, 180}, 3, 10, area), (GridRect{20, 158, 120, 200}))
        << "moved up";
    EXPECT_EQ(DropListRect({250, 20, 350, 40}, 30, 10, area), (GridRect{200, 38, 300, 200}))
        << "at most 15 items high, moved up and left";
    EXPECT_EQ(DropListRect({10, 20, 110, 40}, 30, 10, {0, 0, 300, 100}).top, 0)
        << "never above the top";
}

TEST(GridDropList, EnterOpensTheListAndTheButtonLooksPressedWhileHeldOverIt) {
    DropListGrid grid;
    grid.GotoCell(1, 1);
    QTest::keyClick(grid.CellArea(), Qt::Key_Return);
    ASSERT_NE(grid.DropList(), nullptr);
    EXPECT_EQ(grid.GetCurrentRow(), 1) << "the key opened the list and moved nothing";
    QTest::keyClick(grid.DropList(), Qt::Key_Escape);
    ASSERT_EQ(grid.DropList(), nullptr);

    QTest::mousePress(grid.CellArea(), Qt::LeftButton, {}, grid.Button());
    EXPECT_TRUE(grid.Type().Pressed());
    QMouseEvent away(QEvent::MouseMove, QPointF(5, 5), grid.CellArea()->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.CellArea(), &away);
    EXPECT_FALSE(grid.Type().Pressed()) << "the pointer left the button";
    QTest::mouseRelease(grid.CellArea(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(grid.Type().Pressed());
}

// A grid that counts its Setup calls.
class SetupGrid : public GridCtrl {
public:
    void Setup() override { ++setups; }
    int setups = 0;
};

TEST(GridCtrl, AttachTakesThePlaceholdersPlaceInTheDialog) {
    QDialog dialog;
    dialog.setFont(QFont(QStringLiteral("Arial"), 11));
    auto* layout = new QVBoxLayout(&dialog);
    auto* before = new QLineEdit;
    auto* placeholder = new QWidget;
    placeholder->setObjectName(QStringLiteral("1033"));
    auto* after = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(placeholder);
    layout->addWidget(after);

    SetupGrid missing;
    EXPECT_EQ(missing.AttachToDialogItem(1099, &dialog), 0);
    EXPECT_EQ(missing.setups, 0);
    EXPECT_EQ(missing.parentWidget(), nullptr);

    auto* grid = new SetupGrid;
    EXPECT_EQ(grid->AttachToDialogItem(1033, &dialog), 0);
    EXPECT_EQ(grid->setups, 1);
    EXPECT_EQ(layout->indexOf(grid), 1);
    EXPECT_EQ(layout->indexOf(placeholder), -1);
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("1033")), grid);
    ASSERT_NE(grid->State().defaultFont, nullptr);
    EXPECT_EQ(grid->State().defaultFont->font.face, "Arial");
    EXPECT_LT(grid->State().defaultFont->font.height, 0) << "a character height";
    ASSERT_NE(grid->HintWindow(), nullptr);
    EXPECT_TRUE(grid->HintWindow()->isHidden());

    QWidget host;
    auto* made = new SetupGrid;
    EXPECT_EQ(made->CreateGrid(QRect(10, 20, 200, 100), &host, 1040), 1);
    EXPECT_EQ(made->parentWidget(), &host);
    EXPECT_EQ(made->geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(made->setups, 1);
}

TEST(GridCellPainter, FitFontTextFillsTheCellInASemiBoldFont) {
    GridState s;
    GridCellPainter painter(s);
    RecordingContext dc(RasterCaps(400, 200, 96));
    GridCell cell;
    cell.SetCellType(gridtype::kFitFont);
    cell.SetText("ABCDEFGH");
    const GridRect rect{0, 0, 160, 60};
    painter.Paint(dc, rect, cell, false, false);
    const DrawOp* text = nullptr;
    for (const DrawOp& op : dc.Ops())
        if (op.kind == DrawOpKind::TextOut) text = &op;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "ABCDEFGH");
    EXPECT_EQ(text->font.weight, 600);
    EXPECT_GT(text->font.height, 13) << "larger than the default font";
    EXPECT_LE(text->font.height, 60);
    DcFont font = text->font;
    dc.SelectFont(font);
    EXPECT_LE(dc.TextExtent("ABCDEFGH").cx, 160);
    font.height += 3;
    dc.SelectFont(font);
    EXPECT_GT(dc.TextExtent("ABCDEFGH").cx, 160) << "about the largest height that fits";
}

TEST(GridCtrl, PercentBarChangesColourWhereTheBarEnds) {
    TestGrid grid(2, 2);
    grid.SetColWidth(0, 200);
    GridCell cell;
    cell.SetCellType(gridtype::kPercentBar);
    cell.SetText("40");
    grid.SetCell(0, 0, cell);
    grid.GotoCell(1, 1);
    GridRect r;
    grid.GetCellRect(0, 0, r);
    const QImage image = grid.CellArea()->grab().toImage();
    const int y = r.top + r.Height() / 2;
    const int end = PercentBarRight(r, 40);
    GridCell shown;
    grid.GetCellMerged(0, 0, shown);
    auto rgb = [](GridColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    EXPECT_EQ(image.pixelColor(end - 4, y), rgb(shown.highlightBackColor)) << "the bar";
    EXPECT_EQ(image.pixelColor(end + 4, y), rgb(shown.backColor)) << "the rest of the cell";
}

// Column borders dragged with the mouse on the heading band: never a negative width, and the
// border of a hidden column brings that column back.
TEST(GridCtrl, ColumnBordersDragWithTheMouse) {
    TestGrid grid(4, 2);
    grid.State().headingSizingMode = 1;
    QWidget* band = grid.TopHeading();
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons held) {
        const QPointF at(x, 5);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, band->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(band, &e);
    };
    auto drag = [&](int from, int to) {
        send(QEvent::MouseMove, from, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    };
    const int w0 = grid.State().ColWidth(0);
    drag(w0 - 1, w0 + 29);
    EXPECT_EQ(grid.State().ColWidth(0), w0 + 30);
    drag(w0 + 29, -80);
    EXPECT_EQ(grid.State().ColWidth(0), 0) << "dragged past its left edge";

    grid.SetColWidth(0, 60);
    grid.SetColWidth(1, 0);
    drag(60, 85);
    EXPECT_EQ(grid.State().ColWidth(1), 25) << "the hidden column comes back";
    EXPECT_EQ(grid.State().ColWidth(0), 60);
}

}  // namespace
}  // namespace tb
