// Enter Data and List Data offscreen over a copy of TITANIC: cells shown as the sample's own
// source table (resources/samples/titanic.csv) holds them, refused texts, a new case typed,
// saved and read back after reopening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/VarInfo.h"
#include "entry/DataEntryTask.h"
#include "entry/DataEntryView.h"
#include "entry/EntryDialogs.h"
#include "grid/GridCell.h"
#include "shell/CommandIds.h"
#include "shell/CommandRouter.h"
#include "shell/DocumentFixture.h"
#include "shell/ModalRunner.h"

#include <QComboBox>
#include <QPushButton>

namespace tb::test {
namespace {

// Each test edits its own copy of the sample under dir, so the one in the build tree keeps its
// bytes. Once StartTask has run, a test acts through the view's grid and judges the outcome by
// cell text, by the CSV or by raw file bytes. The view is a raw pointer the fixture owns, so a
// test that deletes it early must also set it to null.
class DataEntryViewTest : public DocumentTest {
protected:
    void SetUp() override {
        data = dir / "TITANIC.tb4";
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples/TITANIC.tb4", data);
        Open(data);
        // Messages from opening the sample are dropped, so later checks on the reporter concern
        // only what the test did.
        reporter.Clear();
    }
    // Starts the task; its setup dialog takes `option` from the case combo and OK.
    void StartTask(int index, const std::string& option = "Next Case") {
        ScopedModalRunner runner([&option, this](QDialog& d) {
            if (auto* setup = dynamic_cast<EntrySetupDlg*>(&d)) {
                shownOptions.clear();
                for (int k = 0; k < setup->CaseCombo()->count(); ++k)
                    shownOptions.push_back(setup->CaseCombo()->itemText(k).toStdString());
                const int i = setup->CaseCombo()->findText(QString::fromStdString(option));
                // An option the combo does not offer rejects the dialog instead of going on with
                // whichever entry happens to be current.
                if (i < 0) return int(QDialog::Rejected);
                setup->CaseCombo()->setCurrentIndex(i);
                setup->Button(kIdOk)->click();
                return d.result();
            }
            // Any other dialog is turned down at once, so an unexpected one cannot leave the
            // offscreen run waiting for a user.
            return int(QDialog::Rejected);
        });
        task = std::make_unique<DataEntryTask>(doc, index);
        ASSERT_EQ(task->Start(), 1) << reporter.Last();
        // Task and view refer to each other: the view is built on the task, and the task gets its
        // pointer back before the window is shown.
        view = new DataEntryView(*task);
        task->view = view;
        view->resize(900, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->OnInitialUpdate();
    }
    void TearDown() override {
        // The view goes first because it was built on the task, and the task before the document
        // it was given. Deleting a null view does nothing.
        delete view;
        task.reset();
        DocumentTest::TearDown();
    }
    // Reads through the grid, so the result is what a user would see. Indexes count from 0; row -1
    // holds the column headings and column -1 the case numbers.
    std::string Cell(int col, int row) {
        GridCell c;
        view->Grid()->GetCell(col, row, c);
        return c.GetText();
    }
    // Replaces the whole text of the cell's edit and commits it. setText sends no key events, so a
    // refusal seen after this call comes from the commit and not from a single keystroke.
    void TypeInto(int col, int row, const std::string& text) {
        DataGrid* g = view->Grid();
        g->GotoCell(col, row);
        ASSERT_EQ(g->StartEditAt(col, row, 0), 0);
        ASSERT_NE(g->Editor(), nullptr);
        g->Editor()->setText(QString::fromLatin1(text.c_str()));
        g->EndEdit(true);
        // Work the commit has posted to the event loop runs here, before the caller looks at the
        // cell or the editor.
        QApplication::processEvents();
    }
    // Takes the bytes of the data set's open file, not of the saved file at `data`, so even an
    // unsaved write shows up.
    std::vector<std::uint8_t> WorkBytes() {
        DataSetFile& f = doc.dataSet;
        std::vector<std::uint8_t> v(static_cast<std::size_t>(f.file.Size()));
        EXPECT_TRUE(f.file.ReadAt(0, v.data(), v.size()));
        return v;
    }
    // Row r + 1 of titanic.csv.
    static std::vector<std::string> CsvRow(int r) {
        std::ifstream in(std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples/titanic.csv");
        std::string line;
        // Reads r + 2 lines and keeps the last: for r = 0 the heading line is read and then
        // overwritten by the first case.
        for (int k = 0; k <= r + 1; ++k) std::getline(in, line);
        std::vector<std::string> out;
        std::size_t a = 0;
        // The test is <= so that an empty last field counts: "1," gives "1" and then "", found
        // with a equal to the line's size of 2.
        while (a <= line.size()) {
            std::size_t b = line.find(',', a);
            if (b == std::string::npos) b = line.size();
            out.push_back(line.substr(a, b - a));
            a = b + 1;
        }
        return out;
    }

    std::unique_ptr<DataEntryTask> task;
    DataEntryView* view = nullptr;
    std::vector<std::string> shownOptions;
};

TEST_F(DataEntryViewTest, ShowsTheCasesAndHeadings) {
    StartTask(14, "All Cases");
    EXPECT_EQ(view->Grid()->GetNumberCols(), 4);
    EXPECT_EQ(view->Grid()->GetNumberRows(), 2201);
    for (int r : {0, 1, 2200}) {
        SCOPED_TRACE(r);
        const std::vector<std::string> expected = CsvRow(r);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(c, r), expected[c]);
    }
    EXPECT_EQ(Cell(0, -1), "VAR1\nCLASS");
    EXPECT_EQ(Cell(-1, 4), "5");
}

TEST_F(DataEntryViewTest, RefusedTextLeavesTheFileAndStaysInEdit) {
    StartTask(14, "All Cases");
    const std::vector<std::uint8_t> before = WorkBytes();
    for (const char* bad : {"x", "1e99", "--3"}) {
        SCOPED_TRACE(bad);
        reporter.Clear();
        TypeInto(0, 3, bad);
        EXPECT_FALSE(reporter.Empty());
        EXPECT_EQ(WorkBytes(), before);
        ASSERT_NE(view->Grid()->Editor(), nullptr);  // back in edit with the typed text
        EXPECT_EQ(view->Grid()->Editor()->text().toStdString(), bad);
        // Drops the refused text, so the next one starts with the editor closed and the cell
        // unchanged.
        view->Grid()->EndEdit(false);
    }
    EXPECT_EQ(Cell(0, 3), CsvRow(3)[0]);
}

// CLASS runs from 1 to 4 with no decimals: its edit takes one character; a second keystroke
// is refused and the edit keeps the first.
TEST_F(DataEntryViewTest, TooLongNumberRefusedAtTheKey) {
    StartTask(14, "All Cases");
    const std::vector<std::uint8_t> before = WorkBytes();
    DataGrid* g = view->Grid();
    g->GotoCell(0, 5);
    ASSERT_EQ(g->StartEditAt(0, 5, 0), 0);
    ASSERT_NE(g->Editor(), nullptr);
    // The cell's old digit already fills the one character allowed; selecting it lets the first
    // key replace it.
    g->Editor()->selectAll();
    QTest::keyClicks(g->Editor(), "24");
    EXPECT_EQ(g->Editor()->text().toStdString(), "2");
    // The accepted key lives only in the editor so far; the file changes no earlier than
    // EndEdit(true).
    EXPECT_EQ(WorkBytes(), before);
    g->EndEdit(true);
    EXPECT_EQ(Cell(0, 5), "2");
}

// Typing on a cell opens its edit with the key; Return writes it.
TEST_F(DataEntryViewTest, TypingOnACellWritesIt) {
    StartTask(14, "All Cases");
    DataGrid* g = view->Grid();
    g->GotoCell(2, 7);
    // The keys go to the cell area, and StartEditAt is not called: the keystroke itself has to
    // open the editor.
    g->CellArea()->setFocus();
    QTest::keyClicks(g->CellArea(), "2");
    ASSERT_NE(g->Editor(), nullptr);
    QTest::keyClick(g->Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Cell(2, 7), "2");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DataEntryViewTest, NewCaseTypedSavedAndReopened) {
    auto fileBytes = [this] {
        std::ifstream in(data, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    // Taken before the task starts, so the later comparison covers the growth of the store as well
    // as the typing.
    const std::vector<char> original = fileBytes();
    const int capacity = doc.dataSet.header.CaseCapacity();
    StartTask(14);
    // Full at 2201: the store grows before the grid shows, by at least 30 and to an even
    // number (2231 -> 2232), and the cursor stands on the new case.
    EXPECT_EQ(doc.dataSet.header.CaseCapacity(), 2232);
    EXPECT_EQ(view->Grid()->GetCurrentRow(), 2201);
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2201);
    // Row 2201 counts from 0 and is therefore case 2202. The first value stored there turns the
    // empty slot into a case.
    TypeInto(0, 2201, "2");
    ASSERT_EQ(task->state.rows, 2202) << doc.dataSet.header.CaseCapacity() << " " << reporter.Last();
    // A second value in the same row belongs to the same case, so the count stays at 2202.
    TypeInto(3, 2201, "1");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2202);
    EXPECT_EQ(capacity, 2201);
    EXPECT_EQ(doc.dataSet.header.CaseCapacity(), 2232);
    EXPECT_EQ(view->Grid()->GetNumberRows(), 2232);  // the store's empty slots show too
    // Typing and the growth touch only the working copy: a crash now leaves the file as it was.
    EXPECT_EQ(fileBytes(), original);
    task->FinishPendingEntry();
    doc.OnFileSave();
    EXPECT_FALSE(doc.IsModified()) << reporter.Last();
    // View and task are gone before the data set is closed under them; the null pointer keeps
    // TearDown from deleting the view twice.
    delete view;
    view = nullptr;
    task.reset();
    EXPECT_EQ(reporter.Last(), "File Saved.");
    reporter.Clear();
    doc.CloseDataSet();
    Open(data);
    DataSetFile& f = doc.dataSet;
    ASSERT_EQ(f.header.NumCases(), 2202);
    std::vector<float> order;
    ASSERT_TRUE(ReadCaseOrder(f, 2202, 2202, order));
    // The case order decides which slot holds case 2202, so the values are read at p and not at
    // 2202.
    const std::int32_t p = SlotFromEntry(order[0], f.header.CaseCapacity());
    VarInfo info;
    double value = 0;
    ASSERT_EQ(GetVarInfo(f, info, 1), 0);
    ASSERT_EQ(GetCaseValue(f, info, p, value), 1);
    EXPECT_EQ(value, 2.0);
    // Variables count from 1 and grid columns from 0: the value typed in column 3 is read back as
    // variable 4.
    ASSERT_EQ(GetVarInfo(f, info, 4), 0);
    ASSERT_EQ(GetCaseValue(f, info, p, value), 1);
    EXPECT_EQ(value, 1.0);
    // Nothing was typed for variable 2, so the new case must hold the missing value there and not
    // zero or leftover bytes.
    ASSERT_EQ(GetVarInfo(f, info, 2), 0);
    ASSERT_EQ(GetCaseValue(f, info, p, value), 1);
    EXPECT_EQ(value, kMissingD);
    EXPECT_EQ(ValidateCaseOrder(f), 1);
}

// Tries each way in separately: the edit commands, the cell editor, and a write handed straight to
// the grid's source. The bytes are compared after the last two.
TEST_F(DataEntryViewTest, ListDataIsReadOnly) {
    StartTask(15, "All Cases");
    EXPECT_EQ(view->Grid()->GetNumberRows(), 2201);
    CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(kCmdCut, state));
    EXPECT_FALSE(state.enabled);
    ASSERT_TRUE(view->OnUpdateCommand(kCmdPaste, state));
    EXPECT_FALSE(state.enabled);
    const std::vector<std::uint8_t> before = WorkBytes();
    DataGrid* g = view->Grid();
    g->GotoCell(0, 0);
    g->StartEditAt(0, 0, 0);
    EXPECT_EQ(g->Editor(), nullptr);
    GridCell cell;
    cell.SetText("1");
    // Bypasses the grid, so the source has to refuse by itself with a non-zero result.
    EXPECT_NE(view->Source().SetCell(0, 0, cell), 0);
    EXPECT_EQ(WorkBytes(), before);
}

}  // namespace
}  // namespace tb::test
