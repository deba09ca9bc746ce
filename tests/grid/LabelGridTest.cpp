/*
 * Drives the label grid as a live widget: keys and clicks go in through QTest, and the tests read
 * back cell texts, the current cell, the open editor and the reported messages. Most tests size
 * the fixture's grid with MakeGrid and enter text with Type, which opens the editor, types and
 * ends with a key that commits the text and may move the edit on. Where an edit goes next depends
 * on the grid's kind, so the kind is set before any typing. The preview set-up test instead builds
 * a small data set in a scratch folder and lets the grid take its rows from it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "datastore/DataSetFile.h"
#include "datastore/VarWriter.h"
#include "grid/LabelGrid.h"
#include "grid/LabelGridRules.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

// Members are destroyed in reverse order, so the grid goes first, while the reporter and its scope
// still stand. Keep `reporter` declared before `scope_`, which is built from it.
class LabelGridTest : public ::testing::Test {
protected:
    LabelGridTest() : scope_(reporter) {}

    // The grid is shown because the tests send it real mouse and key events. `rows` may be 0 when
    // the rows come later from a data set.
    void MakeGrid(int kind, int cols, int rows) {
        grid.kind = kind;
        grid.SetNumberCols(cols);
        grid.SetNumberRows(rows);
        grid.resize(400, 300);
        grid.show();
    }
    std::string Text(int col, int row) {
        GridCell c;
        grid.GetCell(col, row, c);
        return c.text;
    }
    // Types `text` into cell (col, row) the way a user does and ends with `key`.
    void Type(int col, int row, const char* text, Qt::Key key = Qt::Key_Tab) {
        // The ASSERTs need a function returning void, and a failure leaves this helper only, not
        // the calling test. An empty `text` sends no character keys, so the ending key commits an
        // empty cell.
        grid.GotoCell(col, row);
        ASSERT_EQ(grid.StartEdit(), 0);
        ASSERT_NE(grid.Editor(), nullptr);
        grid.Editor()->clear();
        QTest::keyClicks(grid.Editor(), text);
        QTest::keyClick(grid.Editor(), key);
    }

    RecordingReporter reporter;
    ScopedReporter scope_;
    LabelGrid grid;
};

TEST_F(LabelGridTest, TabInACategoryGridWrapsToTheLabelColumnOfTheNextRow) {
    MakeGrid(labelkind::kCategories, 3, 4);
    // Column 2 is the last of three, so Tab wraps to column 0 of row 1. That is the code column,
    // and the edit lands in column 1 instead.
    Type(2, 0, "last");
    EXPECT_EQ(Text(2, 0), "last");
    ASSERT_NE(grid.Editor(), nullptr) << "editing goes on";
    EXPECT_EQ(grid.GetCurrentCol(), 1) << "never the code column";
    EXPECT_EQ(grid.GetCurrentRow(), 1);
    // A click on the code column edits it all the same.
    QTest::mouseClick(grid.CellArea(), Qt::LeftButton, {}, QPoint(10, 50));
    EXPECT_NE(grid.Editor(), nullptr);
    EXPECT_EQ(grid.GetCurrentCol(), 0);
}

// A category grid between two boxes, as on the define-variables form: Tab and Shift+Tab of a
// label being typed go from label to label and, past the first or the last, on to the box
// beside; Return on the last label ends the edit in the grid. The typed text is kept each time.
TEST_F(LabelGridTest, TabPastTheFirstOrLastLabelGoesOnToTheNextControl) {
    struct Case {
        const char* name;
        int row;
        Qt::Key key;
        const char* focus;  // "before", "after", or "grid"
        int editRow;        // the label being edited after the key, -1 for none
    };
    const Case cases[] = {
        {"Tab from the last label", 3, Qt::Key_Tab, "after", -1},
        {"Shift+Tab from the last label", 3, Qt::Key_Backtab, "grid", 2},
        {"Tab from a label", 1, Qt::Key_Tab, "grid", 2},
        {"Shift+Tab from a label", 1, Qt::Key_Backtab, "grid", 0},
        {"Shift+Tab from the first label", 0, Qt::Key_Backtab, "before", -1},
        {"Return on the last label", 3, Qt::Key_Return, "grid", -1},
    };
    // The form owns the layout and the three children and deletes them when it goes out of scope.
    // Qt's default tab order follows the order in which the children are made, so `before`,
    // `labels`, `after` must be created in this order.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* before = new QLineEdit(&form);
    auto* labels = new LabelGrid(&form);
    auto* after = new QLineEdit(&form);
    layout->addWidget(before);
    layout->addWidget(labels);
    layout->addWidget(after);
    labels->kind = labelkind::kCategories;
    labels->SetNumberCols(2);
    labels->SetNumberRows(4);
    form.resize(400, 400);
    form.show();
    form.activateWindow();
    // QApplication::focusWidget() gives null while no window of the program is active, so the
    // focus checks below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left the focus in one of the boxes.
        labels->setFocus();
        labels->GotoCell(1, c.row);
        ASSERT_EQ(labels->StartEdit(), 0);
        ASSERT_NE(labels->Editor(), nullptr);
        labels->Editor()->clear();
        // The case's own name serves as the typed text. It differs from case to case, so finding
        // it in the cell proves that this key press kept it, not an earlier one.
        QTest::keyClicks(labels->Editor(), c.name);
        QTest::keyClick(labels->Editor(), c.key);
        QApplication::processEvents();
        GridCell cell;
        labels->GetCell(1, c.row, cell);
        EXPECT_EQ(cell.text, c.name);
        QWidget* focus = QApplication::focusWidget();
        // While a label is edited, the focus sits in a child of the grid, not in the grid itself,
        // so descendants count as "grid" too.
        const std::string at = focus == before ? "before"
                               : focus == after ? "after"
                               : focus && (focus == labels || labels->isAncestorOf(focus))
                                   ? "grid"
                                   : "elsewhere";
        EXPECT_EQ(at, c.focus);
        if (c.editRow < 0) {
            EXPECT_EQ(labels->Editor(), nullptr);
        } else {
            EXPECT_NE(labels->Editor(), nullptr);
            EXPECT_EQ(labels->GetCurrentCol(), 1);
            EXPECT_EQ(labels->GetCurrentRow(), c.editRow);
        }
        // Cases that go on editing leave an editor open; it is closed here so that the next case
        // starts from a grid at rest.
        labels->EndEdit(false);
    }
}

// Tries each way in: a click, a typed character, a direct StartEdit and a paste. SetCellText still
// writes, since the block concerns the user's edits and not the program's.
TEST_F(LabelGridTest, APreviewGridCannotBeEdited) {
    MakeGrid(labelkind::kPreview, 2, 3);
    grid.SetCellText(0, 0, "kept");
    QTest::mouseClick(grid.CellArea(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(grid.Editor(), nullptr) << "clicking";
    QTest::keyClicks(grid.CellArea(), "x");
    EXPECT_EQ(grid.Editor(), nullptr) << "typing";
    // StartEdit answers 1 for a refusal, where a started edit gives 0.
    EXPECT_EQ(grid.StartEdit(), 1);
    grid.GotoCell(0, 0);
    grid.PasteText("pasted");
    EXPECT_EQ(Text(0, 0), "kept") << "pasting";
}

// Row 0 has no start date, so its empty end passes; row 1 gets a start first, and the same empty
// end is then refused. The steps build on one another and on the cells written before.
TEST_F(LabelGridTest, EventDatesAreCheckedWhenTyped) {
    MakeGrid(labelkind::kEventDates, 3, 3);
    grid.dateForm = 1;
    Type(eventcol::kEnd, 0, "");
    EXPECT_TRUE(reporter.Empty()) << "an empty end is accepted without a start";
    Type(eventcol::kStart, 1, "12/31/1998");
    Type(eventcol::kEnd, 1, "");
    EXPECT_FALSE(reporter.Empty()) << "an empty end after a start is refused";
    EXPECT_EQ(grid.GetCurrentCol(), eventcol::kEnd) << "editing stays in the column";
    reporter.Clear();
    // As plain text "01/15/1999" sorts before "12/31/1998" and would be refused; compared as dates
    // it is the later one.
    Type(eventcol::kEnd, 1, "1/15/1999");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(Text(eventcol::kEnd, 1), "01/15/1999") << "the year is compared first";
    Type(eventcol::kEnd, 1, "12/30/1998");
    EXPECT_EQ(reporter.Last(), std::string(kEndBeforeStart));
    // The refused entry leaves the cell with the date accepted before it.
    EXPECT_EQ(Text(eventcol::kEnd, 1), "01/15/1999");
    EXPECT_EQ(grid.editRejected, 0) << "cleared once editing moved on";
}

// Tab from column 2 of 3 wraps to column 0 of the next row. The cut sends the column back to 2 but
// leaves the row alone, so the edit goes on at row 1.
TEST_F(LabelGridTest, ALongDescriptionIsCutAndEditingStaysInItsColumn) {
    MakeGrid(labelkind::kEventDates, 3, 3);
    const std::string sixty(60, 'x');
    Type(eventcol::kDescription, 0, sixty.c_str());
    EXPECT_EQ(Text(eventcol::kDescription, 0), std::string(50, 'x'));
    EXPECT_EQ(grid.GetCurrentCol(), eventcol::kDescription);
    EXPECT_EQ(grid.GetCurrentRow(), 1);
}

TEST_F(LabelGridTest, PastedTextsPassTheSameChecks) {
    MakeGrid(labelkind::kEventDates, 3, 2);
    grid.dateForm = 1;
    grid.SetCellText(eventcol::kStart, 0, "12/31/1998");
    grid.GotoCell(eventcol::kEnd, 0);
    // The tab character splits the paste into two cells: the date lands in the current column and
    // the 60 characters in the one to its right. Refusing the first does not stop the second,
    // which is cut to 50 and written.
    QApplication::clipboard()->setText(QString("12/30/1998\t") + QString(60, 'y'));
    grid.MenuCommand(eventcol::kEnd, 0, gridsection::kCellArea, LabelGrid::kCmdPaste);
    EXPECT_EQ(Text(eventcol::kEnd, 0), "") << "an end before the start is not pasted";
    EXPECT_EQ(reporter.Last(), std::string(kEndBeforeStart));
    EXPECT_EQ(Text(eventcol::kDescription, 0), std::string(50, 'y'));

    grid.GotoCell(eventcol::kEnd, 1);
    grid.PasteText("2/3/2001");
    EXPECT_EQ(Text(eventcol::kEnd, 1), "02/03/2001") << "normalised as when typed";
}

// A command number the grid does not know ends in a message instead of being passed over in
// silence.
TEST_F(LabelGridTest, PopupMenuAndUnknownCommands) {
    MakeGrid(0, 2, 2);
    std::vector<std::string> items;
    for (const GridPopupItem& item : grid.PopupMenuItems()) items.push_back(item.text);
    EXPECT_EQ(items, (std::vector<std::string>{"Cut", "Copy", "Paste"}));
    grid.MenuCommand(0, 0, gridsection::kCellArea, 1003);
    EXPECT_EQ(reporter.Last(), "Problem with grid options");
}

TEST_F(LabelGridTest, PreviewSetUpFromTheDataSet) {
    test::ScratchDir dir;
    DataSetFile file;
    file.Init();
    // The capacities are set before the work file is created and laid out, and the variable is put
    // in after that.
    file.header.SetCaseCapacity(20);
    file.header.SetVarCapacity(5);
    ASSERT_EQ(file.CreateWorkFile(), 0);
    ASSERT_EQ(file.LayOutNewFile(), 0);
    VarSpec name;
    name.record.number = 1;
    name.record.kind = static_cast<std::int32_t>(StorageKind::FixedText);
    name.record.width = 20;
    name.name = "STATE";
    ASSERT_EQ(PutVariable(file, name), 1);
    file.header.SetNumCases(7);
    // Variable 1 names the cases. Its width of 20 characters sets the side heading: 10 x 20 = 200
    // pixels, held to 150.
    file.header.SetCaseNameVar(1);

    // Starts with no rows: SetupForRecode takes the number from the 7 cases in the header.
    MakeGrid(labelkind::kPreview, 2, 0);
    ASSERT_EQ(grid.SetupForRecode(file), 1);
    EXPECT_EQ(grid.GetNumberRows(), 7);
    EXPECT_EQ(grid.GetSideHeadingWidth(), 150) << "10 x 20 pixels, at most 150";
    GridCell cell;
    grid.GetCellMerged(0, 0, cell);
    EXPECT_EQ(cell.border, 0x408);
    EXPECT_EQ(cell.textColor, 0x0000C8);
    grid.ShadeColumns(1);
    grid.GetCellMerged(1, 3, cell);
    EXPECT_EQ(cell.backColor, 0xB4B4B4);
    EXPECT_EQ(grid.GetCurrentRow(), 0);
    // Shading can be taken back: 0 returns column 1 to white, so the grey does not stay behind in
    // the cell.
    grid.ShadeColumns(0);
    grid.GetCellMerged(1, 3, cell);
    EXPECT_EQ(cell.backColor, 0xFFFFFF);
}

}  // namespace
}  // namespace tb
