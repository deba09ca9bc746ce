// Enter Data and List Data offscreen over a copy of TITANIC: cells shown as the sample's own
// source table (resources/samples/titanic.csv) holds them, refused texts, a new case typed,
// saved and read back after reopening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "datastore/CaseOrder.h"
#include "datastore/CaseWriters.h"
#include "entry/EntryCells.h"
#include "entry/EntryRecodes.h"
#include "entry/EntryRun.h"
#include "fileops/export/AsciiExport.h"
#include <csignal>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include "datastore/CaseReaders.h"
#include "datastore/VarInfo.h"
#include "entry/DataEntryTask.h"
#include "entry/CUGDataView.h"
#include "EntrySetupChoice.h"
#include "support/CrashRun.h"
#include "entry/EntryDialogs.h"
#include "entry/QuestionPanel.h"
#include "variables/VarConvert.h"
#include "grid/GridCell.h"
#include "grid/GridCellPainter.h"
#include "shell/CommandIds.h"
#include "shell/CommandRouter.h"
#include "shell/DocumentFixture.h"
#include "shell/ModalRunner.h"
#include "shell/CompanionFiles.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/CaseReaders.h"
#include "grid/PdfText.h"
#include "platform/Text.h"
#include "platform/qt/PrintSetup.h"
#include "platform/PrintProgress.h"
#include "shell/ProgressDlg.h"
#include <QTimer>
#include <QFile>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include "platform/qt/TextLayout.h"
#include <QPushButton>

namespace tb::test {
namespace {

class CUGDataViewTest : public DocumentTest {
protected:
    void SetUp() override { OpenSample("TITANIC.tb4"); }
    // Starts the task; its setup dialog takes `option` from the case combo and OK.
    void StartTask(int index, const std::string& option = "Next Case", bool rekey = false) {
        ScopedModalRunner runner([&option, rekey, this](QDialog& d) {
            if (auto* setup = dynamic_cast<EntrySetupDlg*>(&d)) {
                shownOptions.clear();
                for (int k = 0; k < setup->CaseCombo()->count(); ++k)
                    shownOptions.push_back(setup->CaseCombo()->itemText(k).toStdString());
                if (!ChooseCaseOption(*setup, option, false)) return int(QDialog::Rejected);
                if (auto* box = setup->Control<QCheckBox>(kIdEntryRekey)) box->setChecked(rekey);
                setup->Button(kIdOk)->click();
                return d.result();
            }
            return int(QDialog::Rejected);
        });
        task = std::make_unique<DataEntryTask>(doc, index);
        ASSERT_EQ(task->Start(), 1) << reporter.Last();
        view = new CUGDataView(*task);
        task->view = view;
        view->resize(900, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->OnInitialUpdate();
    }
    void Paste(const std::string& text, int col, int row) {
        DataGrid* g = view->Grid();
        g->CopyTextToClipboard(text);
        g->ClearSelection();
        g->GotoCell(col, row);
        view->OnCommand(kCmdPaste, 0);
    }
    bool Enabled(int id) {
        CommandState state;
        EXPECT_TRUE(view->OnUpdateCommand(id, state));
        return state.enabled;
    }
    void TearDown() override {
        delete view;
        task.reset();
        DocumentTest::TearDown();
    }
    int GridCol(std::int32_t v) {
        const auto& vars = task->state.variables;
        return static_cast<int>(std::find(vars.begin(), vars.end(), v) - vars.begin());
    }
    std::string Cell(int col, int row) {
        GridCell c;
        view->Grid()->GetCell(col, row, c);
        return c.GetText();
    }
    void TypeInto(int col, int row, const std::string& text) {
        DataGrid* g = view->Grid();
        g->GotoCell(col, row);
        ASSERT_EQ(g->StartEditAt(col, row, 0), 0);
        ASSERT_NE(g->Editor(), nullptr);
        g->Editor()->setText(QString::fromUtf8(text.c_str()));  // UTF-8, as typed
        g->EndEdit(true);
        QApplication::processEvents();
    }
    // Row r + 1 of titanic.csv.
    static std::vector<std::string> CsvRow(int r, const char* file = "titanic.csv") {
        std::ifstream in(std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples" / file);
        std::string line;
        for (int k = 0; k <= r + 1; ++k) std::getline(in, line);
        std::vector<std::string> out;
        std::size_t a = 0;
        while (a <= line.size()) {
            std::size_t b = line.find(',', a);
            if (b == std::string::npos) b = line.size();
            std::string field = line.substr(a, b - a);
            field.erase(std::remove(field.begin(), field.end(), '"'), field.end());
            out.push_back(field);
            a = b + 1;
        }
        return out;
    }

    std::unique_ptr<DataEntryTask> task;
    CUGDataView* view = nullptr;
    std::vector<std::string> shownOptions;
};

TEST_F(CUGDataViewTest, ShowsTheCasesAndHeadings) {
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

TEST_F(CUGDataViewTest, RefusedTextLeavesTheFileAndStaysInEdit) {
    StartTask(14, "All Cases");
    const std::vector<std::uint8_t> before = WorkBytes();
    // Letters beyond ASCII come back as typed: "€" and the curly quotes are Windows-1252
    // bytes 0x80, 0x93 and 0x94, which a Latin-1 round trip would turn into control codes.
    for (const char* bad : {"x", "1e99", "--3", "€5", "\u201c3\u201d", "3\u2019", "Émile"}) {
        SCOPED_TRACE(bad);
        reporter.Clear();
        TypeInto(0, 3, bad);
        EXPECT_FALSE(reporter.Empty());
        EXPECT_EQ(WorkBytes(), before);
        ASSERT_NE(view->Grid()->Editor(), nullptr);  // back in edit with the typed text
        EXPECT_EQ(view->Grid()->Editor()->text().toStdString(), bad);
        view->Grid()->EndEdit(false);
    }
    EXPECT_EQ(Cell(0, 3), CsvRow(3)[0]);
}

constexpr int kPop75Col = 4;  // NAME, ABBREV, REGION, DIVISION come first

constexpr int kLifeExpCol = 7;  // LIFE_EXP, a float of 2 decimals

// A number typed key by key is stored whole or refused whole, never cut. A float field holds
// 7 digits as the typed value prints with the variable's decimals, a sign and a point no
// digits (POP75: none; LIFE_EXP: 2; both open ranges): a longer one shows the message with
// that print and nothing is written; the cell comes back in edit, emptied, and Return on the
// emptied edit, typed by nobody, still writes nothing: the stored value stays. One that fits
// is stored as typed (entry_expected.py: the refusals, the prints).
TEST_F(CUGDataViewTest, TooLongNumberRefusedWhole) {
    OpenSample("STATES.tb4");
    StartTask(14, "All Cases");
    for (int col : {kPop75Col, kLifeExpCol}) {
        VarInfo info;
        ASSERT_EQ(GetVarInfo(doc.dataSet, info, task->state.variables[col]), 0);
        ASSERT_EQ(info.kind, 3);
        ASSERT_NE(info.rangeCheck, 1);
        ASSERT_EQ(info.width, col == kPop75Col ? 0 : 2);
    }
    struct Case {
        int col;
        const char* typed;
        const char* refused;  // the print the message names; nullptr when stored
        const char* shown;    // the cell afterwards; nullptr: as it was
    };
    const std::vector<Case> cases = {
        {kPop75Col, "12345678", "12345678", nullptr},
        {kPop75Col, "1234567", nullptr, "1234567"},  // the field's last digit
        {kPop75Col, "-1234567", nullptr, "-1234567"},  // the sign is no digit
        {kPop75Col, "-12345678", "-12345678", nullptr},
        {kPop75Col, "-123456", nullptr, "-123456"},
        {kLifeExpCol, "25000000000", "25000000000.00", nullptr},
        {kLifeExpCol, "1234567.89", "1234567.89", nullptr},
        {kLifeExpCol, "12345.678", nullptr, "12345.68"},  // whole, printed with 2 decimals
        {kLifeExpCol, "99999.99", nullptr, "99999.99"},
        {kLifeExpCol, "-99999.99", nullptr, "-99999.99"},
        {kLifeExpCol, "100000", "100000.00", nullptr},
        {kLifeExpCol, "-100000", "-100000.00", nullptr},
    };
    DataGrid* g = view->Grid();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.typed);
        const int row = 5 + static_cast<int>(k);
        const std::string stored = Cell(c.col, row);
        ASSERT_NE(stored, "");
        const std::vector<std::uint8_t> before = WorkBytes();
        reporter.Clear();
        ASSERT_EQ(g->StartEditAt(c.col, row, 0), 0);
        ASSERT_NE(g->Editor(), nullptr);
        g->Editor()->selectAll();
        QTest::keyClicks(g->Editor(), c.typed);
        EXPECT_EQ(g->Editor()->text().toStdString(), c.typed);  // every key taken
        QTest::keyClick(g->Editor(), Qt::Key_Return);
        QApplication::processEvents();
        if (!c.refused) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            EXPECT_EQ(Cell(c.col, row), c.shown);
            g->EndEdit(false);  // the next cell's edit
            continue;
        }
        EXPECT_EQ(reporter.Texts(),
                  std::vector<std::string>{std::string(kTooLongNumberMessage) + " " + c.refused});
        EXPECT_EQ(WorkBytes(), before);  // nothing written, not even part of it
        EXPECT_EQ(g->GetCurrentCol(), c.col);
        EXPECT_EQ(g->GetCurrentRow(), row);
        ASSERT_NE(g->Editor(), nullptr);
        EXPECT_EQ(g->Editor()->text().toStdString(), "");
        QTest::keyClick(g->Editor(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(Cell(c.col, row), stored);
        EXPECT_EQ(WorkBytes(), before);
        EXPECT_EQ(reporter.Texts().size(), 1u);
        g->EndEdit(false);
    }
}

// A pasted number is stored as pasted or refused with the typed message, never changed to the
// nearest value the field holds (123456789012 in a float of 3 decimals would come back as
// 123456790528.000). A float takes no more digits pasted than typed, even a value it would
// give back as pasted: a column holding it would be locked at the next Enter Data. LIFE_EXP
// is given 3 decimals (entry_expected.py: the verdicts).
TEST_F(CUGDataViewTest, PastedNumbersStoredAsPastedOrRefused) {
    OpenSample("STATES.tb4");
    {
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(doc.dataSet, info, rec, kLifeExpCol + 1), 0);
        ASSERT_EQ(rec.kind, 3);
        rec.width = 3;
        const auto raw = EncodeRecord(rec);
        ASSERT_EQ(PutFixedRecord(doc.dataSet, kDescriptorArea,
                                 std::vector<std::uint8_t>(raw.begin(), raw.end()), kLifeExpCol + 1),
                  1);
    }
    StartTask(14, "All Cases");
    struct Case {
        int col;
        const char* pasted;
        const char* refused;  // the print the message names; nullptr when stored
        const char* shown;    // the cell afterwards when stored
    };
    const std::vector<Case> cases = {
        {kLifeExpCol, "123456789012", "123456789012.000", nullptr},
        {kLifeExpCol, "71.5", nullptr, "71.500"},
        {kLifeExpCol, "123456790528.000", "123456790528.000", nullptr},
        {kLifeExpCol, "123456789012.000", "123456789012.000", nullptr},
        {kPop75Col, "12345678", "12345678", nullptr},
        {kPop75Col, "123456789", "123456789", nullptr},
        {kPop75Col, "-1234567", nullptr, "-1234567"},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.pasted);
        const int row = 5 + static_cast<int>(k);
        const std::string before = Cell(c.col, row);
        ASSERT_NE(before, "");
        const std::vector<std::uint8_t> bytes = WorkBytes();
        reporter.Clear();
        Paste(c.pasted, c.col, row);
        QApplication::processEvents();
        EXPECT_EQ(view->Grid()->Editor(), nullptr);
        if (c.refused) {
            EXPECT_EQ(reporter.Texts(),
                      std::vector<std::string>{std::string(kTooLongNumberMessage) + " " + c.refused});
            EXPECT_EQ(Cell(c.col, row), before);
            EXPECT_EQ(WorkBytes(), bytes);
        } else {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            EXPECT_EQ(Cell(c.col, row), c.shown);
        }
    }
    // A block: the field the column cannot hold is refused, once said; the others are written.
    reporter.Clear();
    const std::string kept = Cell(kLifeExpCol, 21);
    Paste("70.25\n123456789012\n-5\n", kLifeExpCol, 20);
    QApplication::processEvents();
    EXPECT_EQ(reporter.Texts().size(), 1u);
    EXPECT_EQ(Cell(kLifeExpCol, 20), "70.250");
    EXPECT_EQ(Cell(kLifeExpCol, 21), kept);
    EXPECT_EQ(Cell(kLifeExpCol, 22), "-5.000");

    // A float cell holding more digits than typing takes (written past the entry checks, as a
    // file made elsewhere may hold), copied and pasted into its column, is refused as typed:
    // the cell pasted over keeps its value.
    ASSERT_EQ(StoreEntryText(doc.dataSet, kLifeExpCol + 1, task->state.rowOrder[30], "123456789012"),
              EntryStore::Written);
    const std::string held = Cell(kLifeExpCol, 30);
    EXPECT_EQ(held, "123456790528.000");
    DataGrid* g = view->Grid();
    g->ClearSelection();
    g->GotoCell(kLifeExpCol, 30);
    view->OnCommand(kCmdCopy, 0);
    std::string copied;
    ASSERT_EQ(g->GetClipboardText(copied), 0);
    const std::string before31 = Cell(kLifeExpCol, 31);
    const std::vector<std::uint8_t> bytes = WorkBytes();
    reporter.Clear();
    Paste(copied, kLifeExpCol, 31);
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{std::string(kTooLongNumberMessage) + " " + held});
    EXPECT_EQ(Cell(kLifeExpCol, 31), before31);
    EXPECT_EQ(WorkBytes(), bytes);
}

// A refused number changes nothing. LIFE_EXP holds 12.51; 123456.78 typed is refused and the
// edit comes back emptied. Whichever way that emptied edit is then left (Return, Tab, an
// arrow, the focus going elsewhere, Escape, leaving the run) 12.51 is still stored; a number
// typed into it afterwards is stored.
TEST_F(CUGDataViewTest, RefusedNumberKeepsTheStoredValueOnEveryWayOut) {
    OpenSample("STATES.tb4");
    StartTask(14, "All Cases");
    DataGrid* g = view->Grid();
    const std::int32_t life = kLifeExpCol + 1;
    auto stored = [this, life](int row) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(doc.dataSet, info, life), 0);
        EntryCell cell;
        ReadEntryCell(doc.dataSet, info, task->state.rowOrder[row], cell);
        return cell.text;
    };
    // Types 123456.78 into the cell and Return: refused, back in edit emptied.
    auto refuse = [this, g](int row) {
        reporter.Clear();
        ASSERT_EQ(g->StartEditAt(kLifeExpCol, row, 0), 0);
        g->Editor()->selectAll();
        QTest::keyClicks(g->Editor(), "123456.78");
        QTest::keyClick(g->Editor(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(reporter.Texts(),
                  std::vector<std::string>{std::string(kTooLongNumberMessage) + " 123456.78"});
        ASSERT_NE(g->Editor(), nullptr);
        ASSERT_EQ(g->Editor()->text().toStdString(), "");
        ASSERT_EQ(g->GetCurrentRow(), row);
    };
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const std::vector<Way> ways = {
        {"Return", [g] { QTest::keyClick(g->Editor(), Qt::Key_Return); }},
        {"Tab", [g] { QTest::keyClick(g->Editor(), Qt::Key_Tab); }},
        {"Down", [g] { QTest::keyClick(g->Editor(), Qt::Key_Down); }},
        {"focus elsewhere", [g] { g->CellArea()->setFocus(); }},
        {"Escape", [g] { QTest::keyClick(g->Editor(), Qt::Key_Escape); }},
        {"leaving the run", [this] { view->LeavePanel(); }},
    };
    for (std::size_t k = 0; k < ways.size(); ++k) {
        SCOPED_TRACE(ways[k].name);
        const int row = 10 + static_cast<int>(k);
        ASSERT_EQ(StoreEntryText(doc.dataSet, life, task->state.rowOrder[row], "12.51"),
                  EntryStore::Written);
        ASSERT_EQ(Cell(kLifeExpCol, row), "12.51");
        if (std::string(ways[k].name) == "leaving the run") {
            // First a number typed after a refusal is stored.
            ASSERT_NO_FATAL_FAILURE(refuse(row - 1));
            QTest::keyClicks(g->Editor(), "12.6");
            QTest::keyClick(g->Editor(), Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(stored(row - 1), "12.60");
        }
        ASSERT_NO_FATAL_FAILURE(refuse(row));
        ways[k].leave();
        QApplication::processEvents();
        EXPECT_EQ(stored(row), "12.51");
        EXPECT_EQ(reporter.Texts().size(), 1u) << reporter.Last();
        if (std::string(ways[k].name) == "Escape") {
            EXPECT_EQ(g->Editor(), nullptr);
            EXPECT_EQ(Cell(kLifeExpCol, row), "12.51");
        }
        if (g->Editor()) g->EndEdit(false);
    }
}

// A value refused as it is left with Down (letters in a number, a number too long for its
// field; in a case, in the last case, in the next case's new row): the cell keeps the keys, in
// edit with the refused text (a too-long number emptied) to be mended; the cell below is not
// entered and no value is written. (Leaving the new row makes it a case, as any move does.)
TEST_F(CUGDataViewTest, DownAfterARefusedValueKeepsTheCell) {
    struct Case {
        const char* name;
        const char* sample;
        const char* option;
        int col, row;  // row -1: the new row of a next-case run
        const char* typed;
        const char* kept;  // the edit's text afterwards
    };
    const std::vector<Case> cases = {
        {"letters, a case", "TITANIC.tb4", "All Cases", 0, 3, "x", "x"},
        {"letters, the last case", "TITANIC.tb4", "All Cases", 0, 2200, "2x", "2x"},
        {"letters, the new row", "TITANIC.tb4", "Next Case", 0, -1, "x", "x"},
        {"too long, a case", "STATES.tb4", "All Cases", kLifeExpCol, 10, "123456.78", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete view;
        view = nullptr;
        task.reset();
        OpenSample(c.sample);
        StartTask(14, c.option);
        DataGrid* g = view->Grid();
        const int row = c.row >= 0 ? c.row : task->state.rows - 1;
        const std::int32_t cases = doc.dataSet.header.NumCases();
        const std::string below = Cell(c.col, row + 1);
        const std::vector<std::uint8_t> before = WorkBytes();
        reporter.Clear();
        ASSERT_EQ(g->StartEditAt(c.col, row, 0), 0);
        g->Editor()->selectAll();
        QTest::keyClicks(g->Editor(), c.typed);
        QTest::keyClick(g->Editor(), Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(reporter.Texts().size(), 1u) << reporter.Last();
        EXPECT_EQ(reporter.Entries().at(0).buttons, MsgButtons::Ok);
        EXPECT_EQ(g->GetCurrentCol(), c.col);
        EXPECT_EQ(g->GetCurrentRow(), row);
        ASSERT_NE(g->Editor(), nullptr);
        EXPECT_TRUE(g->Editor()->hasFocus());
        EXPECT_EQ(g->Editor()->text().toStdString(), c.kept);
        EXPECT_EQ(Cell(c.col, row + 1), below);
        if (c.row >= 0) {
            EXPECT_EQ(doc.dataSet.header.NumCases(), cases);
            EXPECT_EQ(WorkBytes(), before);
        }
        g->EndEdit(false);
    }
}

// Rekey: Return on a cell opens the next one blank, to be typed again. Saving or leaving the
// run while that cell is open and untyped asks nothing about it and writes nothing.
TEST_F(CUGDataViewTest, RekeyUntypedCellAsksNothing) {
    StartTask(14, "All Cases", true);
    DataGrid* g = view->Grid();
    int asked = 0;
    ScopedModalRunner runner([&asked](QDialog& d) {
        if (dynamic_cast<MismatchDlg*>(&d)) ++asked;
        return int(QDialog::Rejected);
    });
    const std::vector<std::uint8_t> before = WorkBytes();
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const std::vector<Way> ways = {
        {"Save", [this] { task->FinishPendingEntry(); }},
        {"leaving the run", [this] { view->LeavePanel(); }},
    };
    for (std::size_t k = 0; k < ways.size(); ++k) {
        SCOPED_TRACE(ways[k].name);
        const int row = static_cast<int>(k);
        ASSERT_EQ(g->StartEditAt(0, row, 0), 0);
        QTest::keyClicks(g->Editor(), QString::fromStdString(CsvRow(row)[0]));
        QTest::keyClick(g->Editor(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(asked, 0);
        EXPECT_TRUE(task->state.Verified(row, 0));
        ASSERT_NE(g->Editor(), nullptr);  // the next cell, blank
        EXPECT_EQ(g->Editor()->text().toStdString(), "");
        const int openCol = g->GetCurrentCol(), openRow = g->GetCurrentRow();
        ways[k].leave();
        QApplication::processEvents();
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(task->state.Verified(openRow, openCol));
        EXPECT_EQ(WorkBytes(), before);
        EXPECT_FALSE(doc.IsModified());
    }
}

// A number wider than its column so far widens the column as it is written: the cell's whole
// text fits between the painter's margins (3 pixels each side). POP75 is made a double, whose
// field holds the 15 digits.
TEST_F(CUGDataViewTest, TypedWideNumberWidensItsColumn) {
    OpenSample("STATES.tb4");
    {
        DataSetFile& f = doc.dataSet;
        const std::int32_t pop75 = kPop75Col + 1;
        VarInfo info;
        VarRecord old;
        ASSERT_EQ(GetVarRecord(f, info, old, pop75), 0);
        VarRecord rec = old;
        rec.kind = 4;
        ValueChange change;
        ASSERT_TRUE(PlanValueChange(f, old, rec, false, false, change));
        ASSERT_TRUE(ApplyValueChange(f, pop75, old, rec, change));
        const auto raw = EncodeRecord(rec);
        ASSERT_EQ(PutFixedRecord(f, kDescriptorArea,
                                 std::vector<std::uint8_t>(raw.begin(), raw.end()), pop75),
                  1);
    }
    StartTask(14, "All Cases");
    DataGrid* g = view->Grid();
    int before = 0;
    ASSERT_EQ(g->GetColWidth(kPop75Col, before), 0);
    TypeInto(kPop75Col, 5, "250000000000000");
    const std::string shown = Cell(kPop75Col, 5);
    ASSERT_EQ(shown, "250000000000000") << reporter.Last();
    int after = 0;
    ASSERT_EQ(g->GetColWidth(kPop75Col, after), 0);
    EXPECT_GT(after, before);
    EXPECT_GE(after - 6, g->CellTextWidth(shown));
}

// List Data lays a column out for the widest value its variable holds, sign and decimals
// included: 25,000,000,000 with five decimals and a negative one show whole.
TEST_F(CUGDataViewTest, ListedWideNumbersShowWhole) {
    OpenSample("STATES.tb4");
    const int pop75 = kPop75Col + 1;
    ASSERT_EQ(StoreEntryText(doc.dataSet, pop75, 3, "25000000000"), EntryStore::Written);
    ASSERT_EQ(StoreEntryText(doc.dataSet, pop75, 4, "-1234567890"), EntryStore::Written);
    StartTask(15, "All Cases");
    int width = 0;
    ASSERT_EQ(view->Grid()->GetColWidth(kPop75Col, width), 0);
    for (int row : {2, 3}) {
        const std::string shown = Cell(kPop75Col, row);
        SCOPED_TRACE(shown);
        EXPECT_GE(shown.size(), 11u);
        EXPECT_GE(width - 6, view->Grid()->CellTextWidth(shown));
    }
}

// Typing on a cell opens its edit with the key; Return writes it.
TEST_F(CUGDataViewTest, TypingOnACellWritesIt) {
    StartTask(14, "All Cases");
    DataGrid* g = view->Grid();
    g->GotoCell(2, 7);
    g->CellArea()->setFocus();
    QTest::keyClicks(g->CellArea(), "2");
    ASSERT_NE(g->Editor(), nullptr);
    QTest::keyClick(g->Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Cell(2, 7), "2");
    EXPECT_TRUE(doc.IsModified());
    // The typed value can be undone, and redone.
    const std::string before = CsvRow(7)[2];
    ASSERT_TRUE(Enabled(kCmdUndo));
    view->OnCommand(kCmdUndo, 0);
    EXPECT_EQ(Cell(2, 7), before);
    view->OnCommand(kCmdRedo, 0);
    EXPECT_EQ(Cell(2, 7), "2");
}

// A letter with Alt is a menu's key: it neither opens the cell's edit nor changes its value,
// for an ASCII letter and an accented one alike.
TEST_F(CUGDataViewTest, AltWithALetterLeavesTheCellAlone) {
    StartTask(14, "All Cases");
    DataGrid* g = view->Grid();
    g->GotoCell(2, 7);
    g->CellArea()->setFocus();
    const std::string before = Cell(2, 7);
    for (const QString& letter : {QString("e"), QString::fromUtf8("\xc3\xa9")}) {
        SCOPED_TRACE(letter.toStdString());
        QKeyEvent press(QEvent::KeyPress, letter == "e" ? Qt::Key_E : Qt::Key_Eacute,
                        Qt::AltModifier, letter);
        QApplication::sendEvent(g->CellArea(), &press);
        EXPECT_EQ(g->Editor(), nullptr);
        EXPECT_EQ(Cell(2, 7), before);
    }
    EXPECT_FALSE(doc.IsModified());
}

// The frame focuses the view when it shows it: typing then reaches the grid's current cell
// without a click first.
TEST_F(CUGDataViewTest, TypingAfterTheFrameFocusesTheViewReachesTheGrid) {
    StartTask(14, "All Cases");
    DataGrid* g = view->Grid();
    const int col = g->GetCurrentCol(), row = g->GetCurrentRow();
    ASSERT_EQ(row, 0);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    view->setFocus();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "2");
    ASSERT_NE(g->Editor(), nullptr);
    QTest::keyClick(g->Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Cell(col, row), "2");
}

// Leaving a run marks the document modified only when the run changed the file; then, and
// only then, opening another file asks to save.
TEST_F(CUGDataViewTest, LeavingARunAsksToSaveOnlyAfterAChange) {
    struct Case {
        const char* option;
        int row;             // -1: nothing typed
        bool modified;
    };
    const std::vector<Case> cases = {
        {"All Cases", -1, false},
        {"All Cases", 7, true},
        {"Next Case", 2201, true},
        {"Next Case", -1, false},  // the new row shown, nothing typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " row " + std::to_string(c.row));
        doc.CloseDataSet();
        std::filesystem::remove(data);
        OpenSample("TITANIC.tb4");
        StartTask(14, c.option);
        if (c.row >= 0) TypeInto(0, c.row, "2");
        ASSERT_TRUE(view->LeavePanel());
        EXPECT_EQ(doc.IsModified(), c.modified);
        reporter.Clear();
        reporter.Script({MsgAnswer::No});
        EXPECT_TRUE(doc.SaveModified());
        if (c.modified) {
            ASSERT_EQ(reporter.Entries().size(), 1u);
            EXPECT_EQ(reporter.Entries()[0].text, "Save changes to TITANIC.tb4?");
        } else {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        }
        delete view;
        view = nullptr;
        task.reset();
        doc.SetModifiedFlag(false);
    }
}

TEST_F(CUGDataViewTest, NewCaseTypedSavedAndReopened) {
    auto fileBytes = [this] {
        std::ifstream in(data, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<char> original = fileBytes();
    const int capacity = doc.dataSet.header.CaseCapacity();
    StartTask(14);
    // Full at 2201: the store grows before the grid shows, by at least 30 and to an even
    // number (2231 -> 2232), and the cursor stands on the new case.
    EXPECT_EQ(doc.dataSet.header.CaseCapacity(), 2232);
    EXPECT_EQ(view->Grid()->GetCurrentRow(), 2201);
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2201);
    TypeInto(0, 2201, "2");
    ASSERT_EQ(task->state.rows, 2202) << doc.dataSet.header.CaseCapacity() << " " << reporter.Last();
    TypeInto(3, 2201, "1");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2202);
    EXPECT_EQ(capacity, 2201);
    EXPECT_EQ(doc.dataSet.header.CaseCapacity(), 2232);
    EXPECT_EQ(view->Grid()->GetNumberRows(), 2232);  // the store's empty places show too
    // Typing and the growth touch only the working copy: a crash now leaves the file as it was.
    EXPECT_EQ(fileBytes(), original);
    task->FinishPendingEntry();
    doc.OnFileSave();
    EXPECT_FALSE(doc.IsModified()) << reporter.Last();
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
    const std::int32_t p = SlotFromEntry(order[0], f.header.CaseCapacity());
    VarInfo info;
    double value = 0;
    ASSERT_EQ(GetVarInfo(f, info, 1), 0);
    ASSERT_EQ(GetCaseValue(f, info, p, value), 1);
    EXPECT_EQ(value, 2.0);
    ASSERT_EQ(GetVarInfo(f, info, 4), 0);
    ASSERT_EQ(GetCaseValue(f, info, p, value), 1);
    EXPECT_EQ(value, 1.0);
    ASSERT_EQ(GetVarInfo(f, info, 2), 0);
    ASSERT_EQ(GetCaseValue(f, info, p, value), 1);
    EXPECT_EQ(value, kMissingD);
    EXPECT_EQ(ValidateCaseOrder(f), 1);
}

TEST_F(CUGDataViewTest, ListDataIsReadOnly) {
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
    EXPECT_NE(view->Source().SetCell(0, 0, cell), 0);
    EXPECT_EQ(WorkBytes(), before);
}

// A mapped file offers no "Next Case"; its rows are headed by the case names, 150 pixels wide.
// Listing it shows 50 read-only rows with Cut and Paste off and no popup menu.
TEST_F(CUGDataViewTest, StatesNamesRowsAndListsReadOnly) {
    OpenSample("STATES.tb4");
    ASSERT_NE(doc.dataSet.header.MapAttached(), 0);
    StartTask(14, "All Cases");
    EXPECT_EQ(shownOptions, (std::vector<std::string>{"All Cases", "Selected Cases",
                                                       "Variable Based Subset"}));
    EXPECT_EQ(view->Grid()->State().sideHeadingWidth, 150);
    EXPECT_EQ(Cell(-1, 0), CsvRow(0, "states.csv")[0]);
    EXPECT_EQ(Cell(-1, 49), CsvRow(49, "states.csv")[0]);
    // A name in a heading is drawn with "&&" as "&".
    EXPECT_EQ(RemovePrefixes(QString::fromStdString(EntryHeading(7, "R&D"))).toStdString(),
              "VAR7\nR&D");
    delete view;
    view = nullptr;
    StartTask(15, "All Cases");
    EXPECT_EQ(view->Grid()->GetNumberRows(), 50);
    EXPECT_FALSE(Enabled(kCmdCut));
    EXPECT_FALSE(Enabled(kCmdPaste));
    EXPECT_EQ(view->Grid()->State().popupMenuEnabled, 0);
    EXPECT_EQ(view->Grid()->MenuOpening(1, 1, gridsection::kCellArea), 0);
    for (int c = 0; c < view->Grid()->GetNumberCols(); ++c) {
        view->Grid()->StartEditAt(c, 3, 0);
        EXPECT_EQ(view->Grid()->Editor(), nullptr) << c;
    }
}

// Cases picked by typed numbers show in their order, headed by their names; numbers past the
// last case are lowered to it.
TEST_F(CUGDataViewTest, SelectedCasesByTypedNumbers) {
    OpenSample("STATES.tb4");
    task = std::make_unique<DataEntryTask>(doc, 14);
    {
        ScopedModalRunner runner([](QDialog& d) {
            auto* setup = dynamic_cast<EntrySetupDlg*>(&d);
            if (!setup) return int(QDialog::Rejected);
            ScopedModalRunner inner([](QDialog& c) {
                auto* cases = dynamic_cast<EntryCasesDlg*>(&c);
                if (!cases) return int(QDialog::Rejected);
                cases->Text()->setText("1-3,45,102");
                emit cases->Text()->textEdited(cases->Text()->text());
                cases->Button(kIdOk)->click();
                return c.result();
            });
            ChooseCaseOption(*setup, "Selected Cases", true);
            setup->Button(kIdOk)->click();
            return d.result();
        });
        ASSERT_EQ(task->Start(), 1) << reporter.Last();
    }
    view = new CUGDataView(*task);
    task->view = view;
    view->resize(900, 600);
    view->show();
    view->OnInitialUpdate();
    EXPECT_EQ(view->Grid()->GetNumberRows(), 5);
    const int rows[] = {0, 1, 2, 44, 49};
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Cell(-1, r), CsvRow(rows[r], "states.csv")[0]);
        EXPECT_EQ(Cell(1, r), CsvRow(rows[r], "states.csv")[1]);
    }
}

// Ordered by INCOME: the largest first, the smallest last (states.csv read here).
TEST_F(CUGDataViewTest, CasesOrderedByAVariable) {
    OpenSample("STATES.tb4");
    task = std::make_unique<DataEntryTask>(doc, 15);
    task->choices.orderVariable = 6;
    task->choices.orderText = "using Var. 6) INCOME";
    {
        ScopedModalRunner runner([](QDialog& d) {
            auto* setup = dynamic_cast<EntrySetupDlg*>(&d);
            if (!setup) return int(QDialog::Rejected);
            setup->Button(kIdOk)->click();
            return d.result();
        });
        ASSERT_EQ(task->Start(), 1) << reporter.Last();
    }
    view = new CUGDataView(*task);
    task->view = view;
    view->OnInitialUpdate();
    std::vector<std::pair<double, std::string>> incomes;
    for (int r = 0; r < 50; ++r) {
        auto row = CsvRow(r, "states.csv");
        incomes.push_back({std::stod(row[5]), row[0]});
    }
    std::sort(incomes.begin(), incomes.end());
    EXPECT_EQ(Cell(-1, 0), incomes.back().second);
    EXPECT_EQ(Cell(-1, 49), incomes.front().second);
    EXPECT_EQ(task->state.caseMode, 2);
}

// A case's name is edited from the Edit menu with its row selected, a double-click on its
// heading or on its name cell, or typing in the name cell (the typed text starts the name).
// A time-series file refuses each way; a long name is cut to the name's width.
TEST_F(CUGDataViewTest, EditCaseName) {
    struct Way {
        const char* name;
        std::function<void(DataGrid& g, int row)> open;
        std::string typed;     // what the box holds as it opens ("" : the case's name)
        std::string answer;    // what the user leaves in the box
        std::string expected;  // the name stored
    };
    auto cellCentre = [](DataGrid& g, int col, int row) {
        GridRect r;
        EXPECT_EQ(g.GetCellRect(col, row, r), 0);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const std::vector<Way> ways = {
        {"Edit menu",
         [&](DataGrid& g, int row) {
             g.SideHeadingClicked(row, 1);
             view->OnCommand(kCmdEditCaseName, 0);
         },
         "", "Arizona Territory 1863", "Arizona Territory 18"},
        {"double-click on the heading",
         [&](DataGrid& g, int row) {
             QTest::mouseDClick(g.SideHeading(), Qt::LeftButton, {},
                                QPoint(5, cellCentre(g, 0, row).y()));
         },
         "", "Dakota", "Dakota"},
        {"double-click on the name cell",
         [&](DataGrid& g, int row) {
             g.GotoCell(0, row);
             QTest::mouseDClick(g.CellArea(), Qt::LeftButton, {}, cellCentre(g, 0, row));
         },
         "", "Sequoyah", "Sequoyah"},
        {"typing in the name cell",
         [&](DataGrid& g, int row) {
             g.GotoCell(0, row);
             QTest::keyClicks(g.CellArea(), "Q");
         },
         "Q", "Quivira", "Quivira"},
        // A letter beyond ASCII starts the name too: the box opens with it as typed, and the
        // name is stored as its Windows-1252 byte.
        {"typing \u00c9 in the name cell",
         [&](DataGrid& g, int row) {
             g.GotoCell(0, row);
             QTest::keyClicks(g.CellArea(), QString::fromUtf8("\u00c9"));
         },
         "\u00c9", "\u00c9ire", "\xc9ire"},
    };
    for (const char* sample : {"HISTORY.tb4", "STATES.tb4"}) {
        delete view;
        view = nullptr;
        task.reset();
        OpenSample(sample);
        StartTask(14, "All Cases");
        const bool timeSeries = task->state.timeSeries != 0;
        EXPECT_EQ(timeSeries, std::string(sample) == "HISTORY.tb4");
        const int nameCol = GridCol(doc.dataSet.header.CaseNameVar());
        for (std::size_t k = 0; k < ways.size(); ++k) {
            SCOPED_TRACE(std::string(sample) + ": " + ways[k].name);
            const int row = static_cast<int>(k) + 2;
            const std::string before = Cell(-1, row);
            const std::vector<std::uint8_t> bytes = WorkBytes();
            std::vector<std::string> opened;
            ScopedModalRunner runner([&](QDialog& d) {
                auto* name = dynamic_cast<EditCaseNameDlg*>(&d);
                if (!name) return int(QDialog::Rejected);
                opened.push_back(name->Edit()->text().toStdString());
                name->Edit()->setText(QString::fromStdString(ways[k].answer));
                name->Button(kIdOk)->click();
                return d.result();
            });
            reporter.Clear();
            ASSERT_EQ(nameCol, 0);
            ways[k].open(*view->Grid(), row);
            QApplication::processEvents();
            if (timeSeries) {
                EXPECT_TRUE(opened.empty());
                EXPECT_EQ(reporter.Last(), kEditNameTimeMessage);
                EXPECT_EQ(WorkBytes(), bytes);
                continue;
            }
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], ways[k].typed.empty() ? before : ways[k].typed);
            EXPECT_EQ(Cell(-1, row), ways[k].expected);
            EXPECT_EQ(Cell(0, row), ways[k].expected);
            EXPECT_EQ(reporter.Last(), k == 0 ? "Variable name limited to 20 characters." : "");
        }
    }
    // Moving on from the last column passes over the name column of the next case.
    int col = 0, row = 3;
    view->Grid()->EditMoveNext(17, 2, col, row);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 3);
}

// Three rows below the new case asks first; No adds nothing, Yes adds the rows as cases.
TEST_F(CUGDataViewTest, ClickingBelowTheCasesAsks) {
    StartTask(14);
    DataGrid* g = view->Grid();
    ASSERT_EQ(task->state.rows, 2202);
    reporter.Script({MsgAnswer::No});
    g->GotoCell(1, 2204);
    EXPECT_EQ(reporter.Last(), kAddCasesQuestion);
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2201);
    EXPECT_EQ(g->GetCurrentRow(), 2201);
    reporter.Clear();
    reporter.Script({MsgAnswer::Yes});
    g->GotoCell(1, 2204);
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2204);
    EXPECT_EQ(task->state.rows, 2205);
    EXPECT_EQ(g->GetCurrentRow(), 2204);
    for (int r = 2201; r < 2204; ++r) EXPECT_EQ(Cell(0, r), "") << r;
    TypeInto(1, 2204, "2");
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2205);
    EXPECT_EQ(Cell(1, 2204), "2");
}

// Tab past the last case of a full store grows the store as the arrow key does, and the
// cursor goes on to the new case.
TEST_F(CUGDataViewTest, TabPastTheLastCaseOfAFullStoreGrows) {
    StartTask(14);
    DataSetFile& f = doc.dataSet;
    const std::int32_t capacity = f.header.CaseCapacity();
    ASSERT_TRUE(AddEntryCases(f, task->state, capacity, task->runner));
    view->OnUpdate();
    ASSERT_EQ(f.header.NumCases(), capacity);
    DataGrid* g = view->Grid();
    g->GotoCell(3, capacity - 1);
    ASSERT_EQ(g->StartEditAt(3, capacity - 1, 0), 0);
    g->Editor()->setText("1");
    QTest::keyClick(g->Editor(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(Cell(3, capacity - 1), "1");
    EXPECT_GE(f.header.CaseCapacity(), capacity + 30);
    EXPECT_EQ(g->GetCurrentRow(), capacity);
    EXPECT_EQ(task->state.rows, capacity + 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// A 3 x 2 paste from the last case asks before adding cases; a time-series file refuses it;
// the case-name column is never pasted over. Refusals leave every byte.
TEST_F(CUGDataViewTest, PastePastTheEndAndOverNames) {
    StartTask(14, "All Cases");
    const std::vector<std::uint8_t> before = WorkBytes();
    reporter.Script({MsgAnswer::No});
    Paste("1\t2\t1\n2\t1\t2\n", 0, 2200);
    EXPECT_EQ(reporter.Last(), kPasteAddCasesQuestion);
    EXPECT_EQ(WorkBytes(), before);
    reporter.Clear();
    reporter.Script({MsgAnswer::Yes});
    Paste("1\t2\t1\n2\t1\t2\n", 0, 2200);
    EXPECT_EQ(doc.dataSet.header.NumCases(), 2202);
    EXPECT_EQ(Cell(0, 2200), "1");
    EXPECT_EQ(Cell(2, 2201), "2");
    EXPECT_EQ(Cell(3, 2201), "");
    delete view;
    view = nullptr;
    task.reset();

    OpenSample("HISTORY.tb4");
    StartTask(14, "All Cases");
    const std::int32_t n = doc.dataSet.header.NumCases();
    const std::vector<std::uint8_t> history = WorkBytes();
    Paste("1\t2\t3\n4\t5\t6\n", 1, n - 1);
    EXPECT_EQ(reporter.Last(), kPasteBeyondEndMessage);
    EXPECT_EQ(WorkBytes(), history);
    delete view;
    view = nullptr;
    task.reset();

    OpenSample("STATES.tb4");
    StartTask(14, "All Cases");
    const std::vector<std::uint8_t> states = WorkBytes();
    Paste("X\tY\n", 0, 3);
    EXPECT_EQ(reporter.Last(), kReadOnlyBlockMessage);
    EXPECT_EQ(WorkBytes(), states);
}

// Pasted fields a variable refuses are not written: one message, their cells as they were,
// no edit left open; the other fields are written.
TEST_F(CUGDataViewTest, RefusedPastedFieldsWriteNothing) {
    StartTask(14, "All Cases");
    const std::string kept0 = Cell(0, 0), kept2 = Cell(0, 2);
    reporter.Clear();
    Paste("x\n2\n1e99\n", 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(reporter.Entries().size(), 1u) << reporter.Last();
    EXPECT_EQ(Cell(0, 0), kept0);
    EXPECT_EQ(Cell(0, 1), "2");
    EXPECT_EQ(Cell(0, 2), kept2);
    EXPECT_EQ(view->Grid()->Editor(), nullptr);
}

// A pasted block holding a letter the file lacks is refused whole, told once: no cell, no
// undo step, and the rest of the block is not written with "?".
TEST_F(CUGDataViewTest, PastedBlockWithLettersTheFileLacksIsRefusedWholeOnce) {
    StartTask(14, "All Cases");
    DataGrid* g = view->Grid();
    const std::vector<std::uint8_t> before = WorkBytes();
    const std::string kept0 = Cell(0, 0), kept1 = Cell(0, 1);
    reporter.Clear();
    QApplication::clipboard()->setText(QStringLiteral("2\n\u039d\u03af\u03ba\u03bf\u03c2\n"));
    g->ClearSelection();
    g->GotoCell(0, 0);
    view->OnCommand(kCmdPaste, 0);
    QApplication::processEvents();
    ASSERT_EQ(reporter.Entries().size(), 1u) << reporter.Last();
    EXPECT_NE(MessageTextToUtf8(reporter.Last()).find("\u039d"), std::string::npos)
        << reporter.Last();
    EXPECT_EQ(Cell(0, 0), kept0);
    EXPECT_EQ(Cell(0, 1), kept1);
    EXPECT_EQ(WorkBytes(), before);
    EXPECT_FALSE(Enabled(kCmdUndo));
}

// Cut empties the block; Undo brings the bytes back; Redo cuts again; a second Undo is not
// offered. A paste of 2001 cells may skip saving for undo.
TEST_F(CUGDataViewTest, CutUndoRedoAndLargePaste) {
    StartTask(14, "All Cases");
    DataGrid* g = view->Grid();
    const std::vector<std::uint8_t> before = WorkBytes();
    const std::string first = Cell(0, 0), second = Cell(1, 1);
    g->GotoCell(0, 0);
    g->SelectRange(0, 0, 1, 1);
    EXPECT_FALSE(Enabled(kCmdUndo));
    view->OnCommand(kCmdCut, 0);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_NE(WorkBytes(), before);
    EXPECT_TRUE(Enabled(kCmdUndo));
    view->OnCommand(kCmdUndo, 0);
    EXPECT_EQ(Cell(0, 0), first);
    EXPECT_EQ(Cell(1, 1), second);
    EXPECT_EQ(WorkBytes(), before);
    EXPECT_FALSE(Enabled(kCmdUndo));
    EXPECT_TRUE(Enabled(kCmdRedo));
    view->OnCommand(kCmdRedo, 0);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_FALSE(Enabled(kCmdUndo));
    EXPECT_FALSE(Enabled(kCmdRedo));

    std::string big;
    for (int r = 0; r < 2001; ++r) big += "1\n";
    reporter.Clear();
    reporter.Script({MsgAnswer::Yes});
    Paste(big, 3, 0);
    EXPECT_EQ(reporter.Entries().front().text, kPasteSkipUndoQuestion);
    EXPECT_EQ(Cell(3, 2000), "1");
    EXPECT_FALSE(Enabled(kCmdUndo));
}

// Rekey: the stored value is typed again unseen. "3.0" over 3 matches and writes nothing; a
// different value asks which to keep.
TEST_F(CUGDataViewTest, RekeyVerification) {
    StartTask(14, "All Cases", true);
    ASSERT_EQ(task->state.rekey, 1);
    const std::string stored = CsvRow(0)[0];
    EXPECT_EQ(Cell(0, 0), "");  // not verified yet
    const std::vector<std::uint8_t> before = WorkBytes();
    std::vector<std::string> asked;
    int choice = 0;
    ScopedModalRunner runner([&asked, &choice](QDialog& d) {
        auto* mismatch = dynamic_cast<MismatchDlg*>(&d);
        if (!mismatch) return int(QDialog::Rejected);
        asked.push_back("asked");
        (choice == 0 ? mismatch->ExistingRadio() : mismatch->NewRadio())->setChecked(true);
        mismatch->Button(kIdOk)->click();
        return d.result();
    });
    TypeInto(0, 0, stored + ".0");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Cell(0, 0), stored);
    EXPECT_EQ(WorkBytes(), before);
    const std::string other = stored == "1" ? "2" : "1";
    TypeInto(0, 1, other);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Cell(0, 1), CsvRow(1)[0]);  // the existing value kept
    EXPECT_EQ(WorkBytes(), before);
    choice = 1;
    TypeInto(0, 2, other);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Cell(0, 2), other);

    // A cut and its undo ask nothing; the cells they touch are to be verified again.
    DataGrid* g = view->Grid();
    g->GotoCell(0, 0);
    g->SelectRange(0, 0, 1, 2);
    view->OnCommand(kCmdCut, 0);
    view->OnCommand(kCmdUndo, 0);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Cell(0, 0), "");  // unverified: not shown
    EXPECT_FALSE(task->state.Verified(0, 0));
    TypeInto(0, 2, other);  // the value put back by undo matches
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Cell(0, 2), other);
}

// File > Print offers "Selection": chosen, the selected block (or the current cell) prints with
// its headings; not chosen, every case of the run prints, whatever is selected.
TEST_F(CUGDataViewTest, PrintsTheSelectionOnlyWhenChosen) {
    OpenSample("STATES.tb4");
    StartTask(15, "All Cases");
    struct Case {
        const char* name;
        bool block;      // columns 1-2 of rows 0-2 selected; else only the cell (3, 4) is current
        bool selection;  // "Selection" chosen in the print dialog
        std::vector<const char*> shown, absent;
    };
    const std::vector<const char*> whole = {"Alabama", "Wyoming", "Utah", "VAR3REGION",
                                            "VAR18LAT", "32.5901"};  // Alabama's LAT
    const Case cases[] = {
        {"block", true, true, {"Alabama", "Arizona", "VAR2ABBREV", "VAR3REGION"},
         {"Wyoming", "California", "VAR4", "VAR1"}},
        {"block, all", true, false, whole, {}},
        {"cell", false, true, {"California", "VAR4DIVISION"}, {"Alabama", "Wyoming", "VAR3"}},
        {"cell, all", false, false, whole, {}},
    };
    DataGrid* g = view->Grid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->ClearSelection();
        if (c.block) {
            g->GotoCell(1, 0);
            g->SelectRange(1, 0, 2, 2);
        } else {
            g->GotoCell(3, 4);
        }
        const std::filesystem::path pdf = dir / "print.pdf";
        std::filesystem::remove(pdf);
        PdfPrintSetup setup(pdf);
        if (c.selection) setup.Selection();
        ScopedPrintSetup use(setup);
        view->OnCommand(kCmdPrint, 0);
        EXPECT_TRUE(setup.LastOptions().selection);
        QFile file(QString::fromStdString(pdf.string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString all;
        for (const QString& page : PdfPageTexts(file.readAll())) all += page;
        for (const char* text : c.shown) EXPECT_TRUE(all.contains(Glyphs(text))) << text;
        for (const char* text : c.absent) EXPECT_FALSE(all.contains(Glyphs(text))) << text;
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// List Data printed under the frame's progress dialog: it shows the page reached of how many,
// and its Cancel Task ends the job there; the user is told, no PDF is left under the name and
// the data set is as it was.
TEST_F(CUGDataViewTest, CancelTaskInThePrintProgressEndsTheJob) {
    OpenSample("STATES.tb4");
    StartTask(15, "All Cases");
    const std::string firstCell = Cell(0, 0), lastCell = Cell(3, 49);
    const bool modified = doc.IsModified();
    ProgressDlg progress;
    ScopedPrintProgress shown(&progress);
    const std::filesystem::path pdf = dir / "states.pdf";
    PdfPrintSetup setup(pdf);
    setup.MarginsMm(70);  // small pages: many of them
    ScopedPrintSetup use(setup);
    std::vector<QString> seen;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (!progress.isVisible()) return;
        if (seen.empty() || seen.back() != progress.MessageText())
            seen.push_back(progress.MessageText());
        if (progress.MessageText().startsWith(QStringLiteral("Printing page 2 of ")))
            QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
    });
    press.start(0);
    view->OnCommand(kCmdPrint, 0);
    press.stop();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front().startsWith(QStringLiteral("Printing page 1 of ")))
        << seen.front().toStdString();
    const QString of = seen.front().mid(QStringLiteral("Printing page 1").size());
    const int pages = of.mid(4).toInt();
    EXPECT_GE(pages, 3) << of.toStdString();
    EXPECT_EQ(seen.back(), QStringLiteral("Printing page 2") + of) << "stopped at the cancel";
    EXPECT_FALSE(progress.isVisible());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    ASSERT_EQ(reporter.Entries().size(), 1u) << reporter.Last();
    EXPECT_EQ(reporter.Last(), "Printing was cancelled at page 2 of " + std::to_string(pages) +
                                   ".  \"states.pdf\" was not written.");
    EXPECT_EQ(doc.IsModified(), modified);
    EXPECT_EQ(Cell(0, 0), firstCell);
    EXPECT_EQ(Cell(3, 49), lastCell);
}

// A selected block shows in the grid's highlight colours, so that the user sees what
// "Selection" prints; the cells around it keep the white background.
TEST_F(CUGDataViewTest, TheSelectedBlockShowsInTheHighlightColours) {
    OpenSample("STATES.tb4");
    StartTask(15, "All Cases");
    DataGrid* g = view->Grid();
    GridCell defaults;
    g->GetGridDefault(defaults);
    ASSERT_GE(defaults.highlightBackColor, 0);
    g->GotoCell(1, 0);
    g->SelectRange(1, 0, 2, 2);
    const QImage shown = g->viewport()->grab().toImage();
    // A point near a cell's top-left corner, clear of its text and its border.
    auto back = [&](int col, int row) {
        GridRect r;
        EXPECT_EQ(g->GetCellRect(col, row, r), 0);
        const QColor c = shown.pixelColor(r.left + 2, r.top + 2);
        return DcColor::Rgb(c.red(), c.green(), c.blue());
    };
    const DcColor highlight = GridToDcColor(defaults.highlightBackColor);
    EXPECT_EQ(back(2, 1), highlight);
    EXPECT_EQ(back(1, 2), highlight);
    EXPECT_EQ(back(3, 1), DcColor::Rgb(255, 255, 255));
    EXPECT_EQ(back(1, 3), DcColor::Rgb(255, 255, 255));
}

// Values typed into the grid and saved read back through the text export as typed.
TEST_F(CUGDataViewTest, TypedValuesReadBackThroughTheCsvExport) {
    StartTask(14, "All Cases");
    TypeInto(0, 0, "2");
    TypeInto(1, 0, "2");
    TypeInto(3, 2200, "0");
    ASSERT_TRUE(reporter.Empty()) << reporter.Last();
    task->FinishPendingEntry();
    doc.OnFileSave();
    ASSERT_FALSE(doc.IsModified()) << reporter.Last();
    delete view;
    view = nullptr;
    task.reset();
    doc.CloseDataSet();
    reporter.Clear();
    Open(data);
    const std::filesystem::path csv = dir / "typed.csv";
    AsciiExport out;
    ASSERT_EQ(out.Export(doc.dataSet, csv, 1), 1) << reporter.Last();
    std::ifstream in(csv);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2201u);  // one line per case
    std::vector<std::string> first = CsvRow(0), last = CsvRow(2200);
    first[0] = first[1] = "2";
    last[3] = "0";
    auto join = [](const std::vector<std::string>& v) {
        return v[0] + "," + v[1] + "," + v[2] + "," + v[3];
    };
    EXPECT_EQ(lines[0], join(first));
    EXPECT_EQ(lines[2200], join(last));
    EXPECT_EQ(lines[1], join(CsvRow(1)));
}

// A run killed after typing, and once in the middle of growing the store, leaves the saved
// file as it was; it opens and shows its cases.
TEST_F(CUGDataViewTest, KilledRunLeavesTheSavedFile) {
    auto fileBytes = [this] {
        std::ifstream in(data, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<char> original = fileBytes();
    for (bool duringGrowth : {false, true}) {
        SCOPED_TRACE(duringGrowth ? "during growth" : "after typing");
        ASSERT_TRUE(doc.MakeWorkingCopy());
        ASSERT_TRUE(RunThenKilled([&] {
            DataSetFile& f = doc.dataSet;
            EntryState s;
            if (!ReadEntryOrder(f, s)) return false;
            s.rows = f.header.NumCases();
            s.ready = 1;
            if (StoreEntryText(f, 1, s.rowOrder[0], "2") != EntryStore::Written) return false;
            if (duringGrowth) {
                // The store is full: the next case rebuilds it. Stop in the middle of the copy.
                BinFile::InjectWriteFailureAfter(-1);
                std::thread([] {
                    usleep(2000);
                    raise(SIGKILL);
                }).detach();
                for (;;) GrowCaseStore(f, s, 30);
            }
            return true;
        }));
        EXPECT_EQ(fileBytes(), original);
        doc.SetModifiedFlag(false);
        doc.CloseDataSet();
        reporter.Clear();
        Open(data);
        EXPECT_EQ(doc.dataSet.header.NumCases(), 2201);
        EXPECT_EQ(ValidateCaseOrder(doc.dataSet), 1);
    }
}

// In a survey/test master every case and variable shows without a setup dialog; a click on a
// multiple-response column opens its answers, and "No Grading" stores "***".
TEST_F(CUGDataViewTest, MasterGradesMultipleResponse) {
    doc.CloseDataSet();
    reporter.Clear();
    data = dir / "POLL.tb4";
    DataSetShape shape;
    shape.version = 104;
    shape.cases = 2;
    shape.vars = {{"AGE"}, {"Q1", StorageKind::MultiResponse, 52}};
    MakeDataSet(data, shape);
    {
        DataSetFile f;
        ASSERT_TRUE(f.file.Open(data, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(f, info, rec, 2), 0);
        rec.numCategories = 3;
        std::vector<std::uint8_t> raw(VarRecord::kBytes);
        rec.Encode(raw.data());
        ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, raw, 2), 1);
    }
    AllowSurveyFiles();
    std::ofstream(CompanionPath(data, "SS4"), std::ios::binary) << "SETTINGS";
    Open(data);
    task = std::make_unique<DataEntryTask>(doc, 14);
    {
        ScopedModalRunner none([](QDialog&) {
            ADD_FAILURE() << "a master has no setup dialog";
            return int(QDialog::Rejected);
        });
        ASSERT_EQ(task->Start(), 1) << reporter.Last();
    }
    view = new CUGDataView(*task);
    task->view = view;
    view->OnInitialUpdate();
    EXPECT_EQ(task->state.caseMode, 1);
    EXPECT_EQ(view->Grid()->GetNumberCols(), 2);
    std::string caption;
    ScopedModalRunner runner([&caption](QDialog& d) {
        auto* answers = dynamic_cast<MultiResponseDlg*>(&d);
        if (!answers) return int(QDialog::Rejected);
        caption = answers->windowTitle().toStdString();
        answers->Button(kIdNoGrading)->click();
        return d.result();
    });
    view->Grid()->CellClicked(1, 1, 0, GridRect{}, GridPoint{}, 0);
    EXPECT_EQ(caption, "Multiple Response Answers");
    EXPECT_EQ(Cell(1, 1), "***");
    VarInfo info;
    ASSERT_EQ(GetVarInfo(doc.dataSet, info, 2), 0);
    std::string stored;
    GetCaseText(doc.dataSet, info, task->state.rowOrder[1], stored);
    EXPECT_EQ(stored.substr(0, 3), "   ");
    EXPECT_EQ(view->Grid()->MenuOpening(0, 0, gridsection::kCellArea), 0);  // no popup
}

// A subset by a range of CLASS lists exactly the first-class cases (counted in titanic.csv).
TEST_F(CUGDataViewTest, SubsetListsTheCasesThatPass) {
    CaseMatrix setup;
    setup.listed = 0;
    setup.conditions = 1;
    ASSERT_EQ(GetVarInfo(doc.dataSet, setup.vars[1], 1), 0);
    setup.conditionKind[1] = 0;
    setup.rangeLow[1] = 1;
    setup.rangeHigh[1] = 1;
    const std::vector<std::int32_t> passing = SubsetPositions(doc.dataSet, setup);
    int expected = 0;
    for (int r = 0; r < 2201; ++r) expected += CsvRow(r)[0] == "1" ? 1 : 0;
    EXPECT_EQ(static_cast<int>(passing.size()), expected);
    EXPECT_TRUE(std::is_sorted(passing.begin(), passing.end()));
    task = std::make_unique<DataEntryTask>(doc, 15);
    task->choices.cases = passing;
    task->choices.casesArePositions = true;
    task->state.caseMode = 2;
    ASSERT_TRUE(ReadEntryOrder(doc.dataSet, task->state));
    ASSERT_TRUE(ArrangeRunRows(doc.dataSet, task->state, passing, true, 0));
    EXPECT_EQ(task->state.rows, expected);
    for (std::int32_t n : task->state.listed) EXPECT_EQ(CsvRow(n - 1)[0], "1") << n;
}

// Change Variables reopens the dialog: Cancel keeps the run; typed cases list those cases.
TEST_F(CUGDataViewTest, ChangeVariablesKeepsOrReplacesTheRun) {
    StartTask(14, "All Cases");
    {
        ScopedModalRunner cancel([](QDialog&) { return int(QDialog::Rejected); });
        task->ChangeVariables();
    }
    EXPECT_EQ(task->state.rows, 2201);
    EXPECT_EQ(task->state.ready, 1);
    ScopedModalRunner runner([](QDialog& d) {
        auto* setup = dynamic_cast<EntrySetupDlg*>(&d);
        if (!setup) return int(QDialog::Rejected);
        ScopedModalRunner inner([](QDialog& c) {
            auto* typed = dynamic_cast<SelectCasesDlg*>(&c);
            if (!typed) return int(QDialog::Rejected);
            typed->Edit()->setText("10-12,2300");
            typed->Button(kIdOk)->click();
            return c.result();
        });
        ChooseCaseOption(*setup, "Selected Cases", true);
        setup->Button(kIdOk)->click();
        return d.result();
    });
    // The chosen variables: SEX alone.
    task->setup.listed = 1;
    ASSERT_EQ(GetVarInfo(doc.dataSet, task->setup.vars[1], 2), 0);
    task->choices.varOption = 1;
    task->ChangeVariables();
    view->OnUpdate();
    EXPECT_EQ(view->Grid()->GetNumberCols(), 1);
    EXPECT_EQ(Cell(0, -1), "VAR2\nSEX");
    EXPECT_EQ(task->state.caseMode, 2);
    EXPECT_EQ(task->state.listed, (std::vector<std::int32_t>{10, 11, 12, 2201}));
    EXPECT_EQ(view->Grid()->GetNumberRows(), 4);
    EXPECT_EQ(Cell(-1, 3), "2201");
    EXPECT_EQ(Cell(0, 3), CsvRow(2200)[1]);
}

}  // namespace
}  // namespace tb::test
