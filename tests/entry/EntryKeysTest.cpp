// The keys in the data grid of the program's own frame, offscreen: keys reach it as the window
// system brings them, to the frame window's focus widget, whether or not the frame counts as
// the active window. After an edit closes, or the run is shown anew, the grid has them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>

#include "EntrySetupChoice.h"
#include "app/TaskFactory.h"
#include "entry/CUGDataView.h"
#include "entry/EntryDialogs.h"
#include "grid/GridCell.h"
#include "platform/RecordingReporter.h"
#include "settings/ConfigRecord.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/DialogBarRegistry.h"
#include "shell/ModalRunner.h"
#include "shell/ProgramFrameFixture.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr int kCmdEnterData = 32801;

class EntryKeysTest : public ProgramFrameTest {
protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        OpenSample("TITANIC.tb4");
    }
    // Answers the Enter Data set-up dialog: All Cases in the grid, rekey on or off, OK. With
    // `shown` the dialog is shown and takes the keys from the frame first, as a real one does.
    ModalRunner Setup(bool rekey, bool shown) {
        return [rekey, shown](QDialog& d) {
            auto* setup = dynamic_cast<EntrySetupDlg*>(&d);
            if (!setup || !ChooseCaseOption(*setup, "All Cases", false)) return int(QDialog::Rejected);
            if (shown) {
                d.show();
                d.activateWindow();
                if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
            }
            setup->Control<QRadioButton>(kIdEntryGridRadio)->setChecked(true);
            setup->Control<QCheckBox>(kIdEntryRekey)->setChecked(rekey);
            setup->Button(kIdOk)->click();
            return d.result();
        };
    }
    // Data > Enter Data through its set-up dialog; the grid shown.
    DataGrid* StartGrid(bool rekey) {
        ScopedModalRunner runner(Setup(rekey, false));
        frame->OnCommand(kCmdEnterData, 0);
        auto* view = dynamic_cast<CUGDataView*>(frame->CurrentView());
        EXPECT_NE(view, nullptr);
        QApplication::processEvents();
        return view ? view->Grid() : nullptr;
    }
    // A key as the window system brings it: to the frame window, which hands it to its focus
    // widget.
    void Key(Qt::Key key) {
        QTest::keyClick(frame->windowHandle(), key);
        QApplication::processEvents();
    }
    void Type(char c) {
        QTest::keyClick(frame->windowHandle(), c);
        QApplication::processEvents();
    }
    // The frame active again once a dialog has gone, as the window manager (or the program's
    // own hand-over) makes it.
    bool FrameActiveAgain() {
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame.get());
    }
    std::string Cell(DataGrid* g, int col, int row) {
        GridCell c;
        g->GetCell(col, row, c);
        return c.GetText();
    }

};

// A value typed into a cell and dropped with Escape: the cell keeps its value, and the next
// keys reach the grid with no click (an arrow moves the current cell, typing opens an edit),
// whether the frame counts as the active window or none does (a box has just closed).
TEST_F(EntryKeysTest, EscapeLeavesTheKeysWithTheGrid) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "the frame is active" : "no window is active");
        ASSERT_TRUE(FrameActiveAgain());
        DataGrid* g = StartGrid(false);
        ASSERT_NE(g, nullptr);
        // CLASS of TITANIC's cases 8 to 11: 3 (third-class passengers).
        const int row = active ? 7 : 9;
        g->GotoCell(0, row);
        const std::string before = Cell(g, 0, row);
        ASSERT_EQ(Cell(g, 0, row + 1), "3");
        if (!active) {
            QApplication::setActiveWindow(nullptr);
            ASSERT_EQ(QApplication::activeWindow(), nullptr);
        }
        Type('2');
        ASSERT_NE(g->Editor(), nullptr);
        Key(Qt::Key_Escape);
        EXPECT_EQ(g->Editor(), nullptr);
        EXPECT_EQ(Cell(g, 0, row), before);
        Key(Qt::Key_Down);
        EXPECT_EQ(g->GetCurrentRow(), row + 1);
        EXPECT_EQ(g->GetCurrentCol(), 0);
        Type('2');
        ASSERT_NE(g->Editor(), nullptr);
        Key(Qt::Key_Return);
        EXPECT_EQ(Cell(g, 0, row + 1), "2");
        frame->OnCommand(kCmdReturnToMenu, 0);
    }
}

// Rekey turned on through Change Variables (a click on the toolbar, which takes no keys): the
// grid shown anew takes the first keys typed, with no click, wherever the keys were: in a
// cell's edit (the set-up dialog took them from it), or on the Menu button.
TEST_F(EntryKeysTest, RekeyGridTakesTheFirstKeys) {
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "a cell in edit" : "the Menu button");
        ASSERT_TRUE(FrameActiveAgain());
        DataGrid* g = StartGrid(false);
        ASSERT_NE(g, nullptr);
        if (editing) {
            ASSERT_EQ(g->StartEditAt(1, 3, 0), 0);
            ASSERT_NE(g->Editor(), nullptr);
        } else {
            frame->MenuButton()->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(frame->MenuButton()));
        }
        {
            ScopedModalRunner runner(Setup(true, true));
            frame->OnCommand(kCmdChangeVariables, 0);
        }
        ASSERT_TRUE(FrameActiveAgain());
        QApplication::processEvents();
        ASSERT_EQ(doc.CurrentTaskIndex(), 14);
        g = dynamic_cast<CUGDataView*>(frame->CurrentView())->Grid();
        const int col = g->GetCurrentCol(), row = g->GetCurrentRow();
        EXPECT_EQ(Cell(g, col, row), "");  // rekey: typed again blind
        EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(frame->MenuButton()));
        Type('1');
        ASSERT_NE(g->Editor(), nullptr);
        EXPECT_EQ(g->Editor()->text().toStdString(), "1");
        g->EndEdit(false);
        frame->OnCommand(kCmdReturnToMenu, 0);
    }
}

}  // namespace
}  // namespace tb::test
