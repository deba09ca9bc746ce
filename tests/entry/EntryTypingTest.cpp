// Cases typed with the keyboard alone into the entry grid of the program's own frame, offscreen:
// keys reach it as the window system brings them, to the frame window's focus widget. Tab
// moves between cells whether or not a cell is being edited and never takes the keys out of
// the grid; at the last case of a run that adds none the cursor stays and the user is told
// why; Ctrl+S saves the value being typed. Values are read back from the data set after the
// run is left, so each is checked where the file holds it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EntrySetupChoice.h"
#include "StoredCell.h"
#include "entry/CUGDataView.h"
#include "entry/EntryCells.h"
#include "entry/EntryDialogs.h"
#include "entry/QuestionPanel.h"
#include "grid/GridCell.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/DocumentMessages.h"
#include "shell/ModalRunner.h"
#include "shell/ProgramFrameFixture.h"
#include "support/SurveyMaster.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr int kCmdEnterData = 32801;

// A file to type into and the run it gets: its case option ("" for a master, which gets no
// setup dialog), the variables of the two columns after the first editable one and a value
// for each that the variable takes, and one for the last column.
enum class Kind { kStandard, kMap, kMaster };
struct TypedRun {
    const char* name;
    const char* sample;  // a bundled sample, or null for the survey master
    Kind kind;
    const char* option;
    std::int32_t firstVar;  // the variable of the first editable column
    std::int32_t vars[2];
    const char* typed[2];
    const char* lastTyped;  // a value for the last editable column
};
// TITANIC: CLASS, SEX, AGE, SURVIVED. STATES (a map; its case name NAME takes no typing):
// NAME, ABBREV, REGION, DIVISION ... LAT. The master: REGION, DIVISION, POP75 ... FROST.
const TypedRun kRuns[] = {
    {"TITANIC, Next Case", "TITANIC.tb4", Kind::kStandard, "Next Case", 1, {2, 3}, {"2", "1"},
     "1"},
    {"TITANIC, All Cases", "TITANIC.tb4", Kind::kStandard, "All Cases", 1, {2, 3}, {"2", "1"},
     "1"},
    {"STATES (map), All Cases", "STATES.tb4", Kind::kMap, "All Cases", 2, {3, 4}, {"4", "9"},
     "43.0001"},
    {"survey master", nullptr, Kind::kMaster, "", 1, {2, 3}, {"7", "1234"}, "25"},
};

class EntryTypingTest : public ProgramFrameTest {
protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void OpenRun(const TypedRun& run) {
        if (run.sample) {
            fs::remove(dir / run.sample);  // the copy a run before left
            OpenSample(run.sample);
            return;
        }
        doc.SetSurveySettingsFactory(SurveySettingsMaker());
        const SurveyMasterFiles master = MakeSurveyMaster(dir.Path());
        ASSERT_TRUE(doc.OpenDocumentFile(master.tb4)) << reporter.Last();
        reporter.Clear();
    }
    // Data > Enter Data with the run's case option in the form of `radio`; the view shown,
    // its start-up messages cleared.
    PanelView* StartEntry(const TypedRun& run, int radio) {
        const std::string option = run.option;
        ScopedModalRunner runner(
            [option, radio](QDialog& d) { return ChooseEntrySetup(d, option, radio, false); });
        frame->OnCommand(kCmdEnterData, 0);
        QApplication::processEvents();
        reporter.Clear();
        return frame->CurrentView();
    }
    // The same in the grid; the grid shown.
    DataGrid* StartGrid(const TypedRun& run) {
        auto* view = dynamic_cast<CUGDataView*>(StartEntry(run, kIdEntryGridRadio));
        EXPECT_NE(view, nullptr);
        return view ? view->Grid() : nullptr;
    }
    // A key as the window system brings it: to the frame window, which hands it to its focus
    // widget.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(frame->windowHandle(), key, mods);
        QApplication::processEvents();
    }
    void Type(const std::string& text) {
        for (char c : text) {
            QTest::keyClick(frame->windowHandle(), c);
            QApplication::processEvents();
        }
    }
    std::string Cell(DataGrid* g, int col, int row) {
        GridCell c;
        g->GetCell(col, row, c);
        return c.GetText();
    }
    // The keys are still the grid's, and the run still shown.
    void ExpectStillInTheGrid(DataGrid* g) {
        QWidget* focus = QApplication::focusWidget();
        EXPECT_NE(focus, static_cast<QWidget*>(frame->MenuButton()));
        EXPECT_TRUE(focus && (focus == g || g->isAncestorOf(focus)))
            << (focus ? focus->metaObject()->className() : "no focus widget");
        EXPECT_EQ(doc.CurrentTaskIndex(), 14);
        EXPECT_NE(dynamic_cast<CUGDataView*>(frame->CurrentView()), nullptr);
    }
    // Leaves the run (its case order goes to the file) for the stored values to be read.
    void LeaveRun() {
        frame->OnCommand(kCmdReturnToMenu, 0);
        QApplication::processEvents();
    }
    std::int32_t Cases() { return doc.dataSet.header.NumCases(); }
    static std::string ExpectedLastCaseMessage(Kind kind) {
        return LastCaseMessage(1, kind == Kind::kMap, kind == Kind::kMaster);
    }
};

// The ways into the grid with no cell in edit: right after Enter Data opens, after Escape
// dropped a typed value, after a click on a cell. From each, Tab, a value, Tab, a value, Tab
// writes the values into the two columns after the current one; Shift+Tab goes back; the
// keys never leave the grid.
TEST_F(EntryTypingTest, TabWithNoCellInEditMovesToTheNextCell) {
    enum Way { kFresh, kAfterEscape, kAfterClick };
    const char* wayNames[] = {"right after Enter Data opens", "after Escape", "after a click"};
    for (const TypedRun& run : kRuns) {
        for (const Way way : {kFresh, kAfterEscape, kAfterClick}) {
            SCOPED_TRACE(std::string(run.name) + ", " + wayNames[way]);
            OpenRun(run);
            DataGrid* g = StartGrid(run);
            ASSERT_NE(g, nullptr);
            const int startCol = g->GetCurrentCol(), row = g->GetCurrentRow();
            const std::int32_t casesBefore = Cases();
            std::vector<std::string> before;
            for (std::int32_t v : {run.firstVar, run.vars[0], run.vars[1]})
                before.push_back(row < casesBefore ? StoredCell(doc.dataSet, v, row) : "");
            if (way == kAfterEscape) {
                Type("3");
                ASSERT_NE(g->Editor(), nullptr);
                Key(Qt::Key_Escape);
                ASSERT_EQ(g->Editor(), nullptr);
            } else if (way == kAfterClick) {
                GridRect r;
                ASSERT_EQ(g->GetCellRect(startCol, row, r), 0);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                                  QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
                QApplication::processEvents();
                ASSERT_EQ(g->Editor(), nullptr) << "a click opens no edit";
            }
            Key(Qt::Key_Tab);
            ExpectStillInTheGrid(g);
            EXPECT_EQ(g->GetCurrentCol(), startCol + 1);
            Type(run.typed[0]);
            Key(Qt::Key_Tab);
            Type(run.typed[1]);
            Key(Qt::Key_Tab);
            EXPECT_EQ(g->GetCurrentCol(), startCol + 3);
            EXPECT_EQ(g->GetCurrentRow(), row);
            Key(Qt::Key_Escape);
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(g->GetCurrentCol(), startCol + 1) << "Shift+Tab goes back cell by cell";
            ExpectStillInTheGrid(g);
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            LeaveRun();
            EXPECT_EQ(Cases(), std::max(casesBefore, row + 1));
            EXPECT_EQ(StoredCell(doc.dataSet, run.firstVar, row), before[0]);
            EXPECT_EQ(StoredCell(doc.dataSet, run.vars[0], row), run.typed[0]);
            EXPECT_EQ(StoredCell(doc.dataSet, run.vars[1], row), run.typed[1]);
            doc.CloseDataSet();
            reporter.Clear();
        }
    }
}

// At the last case's last cell of a run that adds no cases (All Cases, a file with a map, a
// survey master), Tab, Return and Down of an edit and Tab without one leave the cursor there
// and say why; the value typed is kept, the rows stay the cases, and the keys typed next
// reach that cell.
TEST_F(EntryTypingTest, LastCaseKeepsTheCursorAndSaysWhy) {
    struct Move {
        const char* name;
        Qt::Key key;
        bool editing;
    };
    const Move kMoves[] = {{"Tab", Qt::Key_Tab, true},
                           {"Return", Qt::Key_Return, true},
                           {"Down", Qt::Key_Down, true},
                           {"Tab, no edit", Qt::Key_Tab, false}};
    for (const TypedRun& run : kRuns) {
        if (std::string(run.option) == "Next Case") continue;
        for (const Move& move : kMoves) {
            SCOPED_TRACE(std::string(run.name) + ", " + move.name);
            OpenRun(run);
            DataGrid* g = StartGrid(run);
            ASSERT_NE(g, nullptr);
            const std::int32_t cases = Cases();
            const int lastRow = cases - 1;
            const int lastCol = g->GetNumberCols() - 1;
            const std::int32_t lastVar = doc.dataSet.header.NumVars();
            const std::string before = StoredCell(doc.dataSet, lastVar, lastRow);
            g->GotoCell(lastCol, lastRow);
            if (move.editing) {
                Type(run.lastTyped);
                ASSERT_NE(g->Editor(), nullptr);
            }
            Key(move.key);
            EXPECT_EQ(reporter.Last(), ExpectedLastCaseMessage(run.kind));
            EXPECT_EQ(g->GetCurrentCol(), lastCol);
            EXPECT_EQ(g->GetCurrentRow(), lastRow);
            EXPECT_EQ(g->GetNumberRows(), cases) << "the rows are the cases";
            EXPECT_EQ(Cases(), cases);
            ExpectStillInTheGrid(g);
            reporter.Clear();
            Type("5");
            ASSERT_NE(g->Editor(), nullptr) << "the next key reaches the cell shown as current";
            EXPECT_EQ(g->Editor()->text().toStdString(), "5");
            Key(Qt::Key_Escape);
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            LeaveRun();
            EXPECT_EQ(Cases(), cases);
            EXPECT_EQ(StoredCell(doc.dataSet, lastVar, lastRow),
                      move.editing ? run.lastTyped : before);
            doc.CloseDataSet();
            reporter.Clear();
        }
    }
}

// A key typed after a click on a column worked out by a recode (class.tb4, a data set made by
// hand: RICH is 1 where INCOME is 40 or more) says why it is refused, every time; nothing is
// stored and the keys stay in the grid.
TEST_F(EntryTypingTest, AKeyOnAWorkedOutColumnSaysWhy) {
    const fs::path copy = dir / "class.tb4";
    fs::copy_file(fs::path(TABULOR_SOURCE_DIR) / "tests/entry/data/class.tb4", copy);
    ASSERT_TRUE(doc.OpenDocumentFile(copy)) << reporter.Last();
    reporter.Clear();
    constexpr std::int32_t kRich = 12;
    const TypedRun run{"class", nullptr, Kind::kStandard, "All Cases", 1, {}, {}, ""};
    auto* view = dynamic_cast<CUGDataView*>(StartEntry(run, kIdEntryGridRadio));
    ASSERT_NE(view, nullptr);
    DataGrid* g = view->Grid();
    int col = -1;
    for (int c = 0; c < g->GetNumberCols(); ++c)
        if (view->Source().Variable(c) == kRich) col = c;
    ASSERT_GE(col, 0);
    const int row = 1;
    const std::string before = StoredCell(doc.dataSet, kRich, row);
    GridRect r;
    ASSERT_EQ(g->GetCellRect(col, row, r), 0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    ASSERT_EQ(g->GetCurrentCol(), col);
    for (const char* typed : {"5", "0"}) {
        SCOPED_TRACE(typed);
        Type(typed);
        EXPECT_EQ(reporter.Last(), kReadOnlyCellMessage);
        EXPECT_EQ(g->Editor(), nullptr);
        ExpectStillInTheGrid(g);
        reporter.Clear();
    }
    LeaveRun();
    EXPECT_EQ(StoredCell(doc.dataSet, kRich, row), before);
}

// Ctrl+S while a value is being typed saves it, as File > Save does: the saved file holds it,
// and the run goes on.
TEST_F(EntryTypingTest, CtrlSWhileEditingSavesTheValue) {
    for (const TypedRun& run : {kRuns[0], kRuns[1]}) {
        SCOPED_TRACE(run.name);
        OpenRun(run);
        DataGrid* g = StartGrid(run);
        ASSERT_NE(g, nullptr);
        ASSERT_FALSE(doc.IsModified());
        const int col = g->GetCurrentCol(), row = g->GetCurrentRow();
        Type(run.typed[0]);
        ASSERT_NE(g->Editor(), nullptr);
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(Cell(g, col, row), run.typed[0]);
        ExpectStillInTheGrid(g);
        LeaveRun();
        doc.CloseDataSet();
        ASSERT_TRUE(doc.OpenDocumentFile(dir / run.sample)) << reporter.Last();
        EXPECT_EQ(Cases(), std::max(row + 1, 2201));
        EXPECT_EQ(StoredCell(doc.dataSet, run.firstVar, row), run.typed[0]);
        doc.CloseDataSet();
        reporter.Clear();
    }
}

// The question forms: Ctrl+S while an answer is being typed saves it too.
TEST_F(EntryTypingTest, CtrlSInAQuestionFormSavesTheAnswer) {
    const TypedRun& run = kRuns[2];  // STATES: its first question that takes typing is ABBREV
    for (const int radio : {kIdEntryWithGridRadio, kIdEntryByCaseRadio}) {
        SCOPED_TRACE(radio == kIdEntryWithGridRadio ? "question entry with grid" : "by case");
        OpenRun(run);
        PanelView* view = StartEntry(run, radio);
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(doc.IsModified());
        Type("XY");
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(reporter.Last(), docmsg::kFileSaved);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(frame->CurrentView(), view) << "the run goes on";
        LeaveRun();
        doc.CloseDataSet();
        ASSERT_TRUE(doc.OpenDocumentFile(dir / run.sample)) << reporter.Last();
        EXPECT_EQ(StoredCell(doc.dataSet, run.firstVar, 0), "XY");
        doc.CloseDataSet();
        reporter.Clear();
    }
}

}  // namespace
}  // namespace tb::test
