// Numbers of seven digits in every entry view: a value the views take (typed, pasted or
// imported) never locks its column at the next Enter Data; a column whose values need eight
// digits is still told and locked. Digits at the variable's decimals, a sign and a point no
// digits (tests/entry/entry_expected.py: "typed into", "pasted into", "float bounds").
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>

#include "EntrySetupChoice.h"
#include "StoredCell.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/VarInfo.h"
#include "entry/CUGDataView.h"
#include "entry/DataEntryTask.h"
#include "entry/EntryCells.h"
#include "entry/EntryDialogs.h"
#include "entry/EntryEdit.h"
#include "entry/EntryRun.h"
#include "entry/EntryState.h"
#include "entry/QuestionEntryView.h"
#include "entry/QuestionGridView.h"
#include "entry/QuestionPanel.h"
#include "fileops/import/AsciiSheet.h"
#include "grid/GridCell.h"
#include "platform/CNumber.h"
#include "shell/CommandIds.h"
#include "shell/DocumentFixture.h"
#include "shell/ModalRunner.h"

namespace tb::test {
namespace {

enum class Form { Grid, Panel, ByCase };

const char* FormName(Form form) {
    return form == Form::Grid ? "grid" : form == Form::Panel ? "question panel" : "by case";
}

class EntryDigitsTest : public DocumentTest {
protected:
    void TearDown() override {
        Close();
        DocumentTest::TearDown();
    }
    // Imports a comma-separated text whose first line names the variables, as the wizard does.
    void Import(const std::string& text) {
        Close();
        const std::filesystem::path path = dir / "numbers.csv";
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text;
        }
        AsciiSheet sheet;
        sheet.sourcePath = path;
        ASSERT_EQ(sheet.ExamineSource(), 1);
        ASSERT_EQ(sheet.TakeRows("1", "0", true), 0);
        sheet.PrepareCommaCounts();
        ASSERT_EQ(sheet.TakeCommaCounts(std::to_string(sheet.variables), "0", ""), 0);
        ASSERT_EQ(sheet.ImportIntoDocument(doc), 1);
        reporter.Clear();
    }
    // Enter Data over all cases in `form`; the view is laid out and what it said is kept in
    // `said`.
    void Enter(Form form) {
        Close();
        ScopedModalRunner runner([form](QDialog& d) {
            auto* setup = dynamic_cast<EntrySetupDlg*>(&d);
            if (!setup || !ChooseCaseOption(*setup, "All Cases", false)) return int(QDialog::Rejected);
            const int radio = form == Form::Grid    ? kIdEntryGridRadio
                              : form == Form::Panel ? kIdEntryWithGridRadio
                                                    : kIdEntryByCaseRadio;
            setup->Control<QRadioButton>(radio)->setChecked(true);
            setup->Button(kIdOk)->click();
            return d.result();
        });
        task = std::make_unique<DataEntryTask>(doc, 14);
        ASSERT_EQ(task->Start(), 1) << reporter.Last();
        reporter.Clear();
        QWidget* shown = nullptr;
        if (form == Form::ByCase) {
            this->form = new QuestionEntry(*task);
            shown = this->form;
        } else {
            grid = form == Form::Grid ? new CUGDataView(*task) : new CUGQuesView(*task);
            task->view = grid;
            shown = grid;
        }
        shown->resize(1000, 700);
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        if (this->form)
            this->form->OnInitialUpdate();
        else
            grid->OnInitialUpdate();
        QApplication::processEvents();
        said = reporter.Texts();
        reporter.Clear();
    }
    // Ends the run as leaving the panel does: the observed ranges are brought up to date.
    void Close() {
        if (task) task->FinishPendingEntry();
        delete grid;
        grid = nullptr;
        delete form;
        form = nullptr;
        task.reset();
    }
    void Key(QWidget* w, Qt::Key key) {
        QTest::keyClick(w, key);
        QApplication::processEvents();
    }
    // Types `text` into the cell of variable v, case c, and presses Return: in the grid's cell
    // or the panel's answer. False when the view takes no typing there.
    bool TypeAt(Form form, std::int32_t v, int c, const std::string& text) {
        DataGrid* g = grid->Grid();
        const int col = Column(v);
        g->GotoCell(col, c);
        QApplication::processEvents();
        if (form == Form::Grid) {
            if (g->StartEditAt(col, c, 0) != 0 || !g->Editor()) return false;
            g->Editor()->selectAll();
            QTest::keyClicks(g->Editor(), QString::fromStdString(text));
            Key(g->Editor(), Qt::Key_Return);
            if (g->Editor()) g->EndEdit(false);
            return true;
        }
        auto* panel = static_cast<CUGQuesView*>(grid);
        EntryEdit* e = panel->AnswerEdit();
        if (!e || !e->isVisible() || e->isReadOnly()) return false;
        e->selectAll();
        QTest::keyClicks(e, QString::fromStdString(text));
        Key(e, Qt::Key_Return);
        return true;
    }
    // By case: answers the questions in order (income, then debt, case after case); each
    // case's end is answered Yes. False when an answer box is disabled.
    bool AnswerByCase(const std::vector<std::string>& answers) {
        for (const std::string& a : answers) {
            EntryEdit* e = form->ShortEdit();
            if (!e || !e->isVisible() || !e->isEnabled()) return false;
            e->selectAll();
            QTest::keyClicks(e, QString::fromStdString(a));
            Key(e, Qt::Key_Return);
        }
        return true;
    }
    void Paste(const std::string& text, std::int32_t v, int c) {
        DataGrid* g = grid->Grid();
        g->CopyTextToClipboard(text);
        g->ClearSelection();
        g->GotoCell(Column(v), c);
        grid->OnCommand(kCmdPaste, 0);
        QApplication::processEvents();
    }
    int Column(std::int32_t v) const {
        const auto& vars = task->state.variables;
        return static_cast<int>(std::find(vars.begin(), vars.end(), v) - vars.begin());
    }
    // The value stored for logical case c (0-based) of variable v, as the cells show it.
    std::string Stored(std::int32_t v, int c) {
        return StoredCell(doc.dataSet, v, c);
    }
    VarInfo Info(std::int32_t v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(doc.dataSet, info, v), 0);
        return info;
    }
    // The columns of the run the views lock.
    std::vector<std::uint8_t> Locked() const { return task->state.readOnly; }

    std::unique_ptr<DataEntryTask> task;
    CUGDataView* grid = nullptr;
    QuestionEntry* form = nullptr;
    std::vector<std::string> said;
};

constexpr std::int32_t kIncome = 1;  // a float of 2 decimals
constexpr std::int32_t kDebt = 2;    // a float of 0 decimals

// The values a user brings: incomes of 7 digits with 2 decimals, a debt of 7 digits and a
// sign. Typed in each view, pasted in each grid, or imported, they are stored as they are;
// at the next Enter Data every view says nothing and every column still takes a typed value.
// Eight digits typed or pasted are refused with the field's message and nothing is written.
TEST_F(EntryDigitsTest, SevenDigitValuesNeverLockTheirColumn) {
    // Small values, so that the import makes both columns floats (income 2 decimals, debt 0
    // decimals: more than 254 categories), and three cases to take the values.
    const std::string small = "income,debt\n1.25,-300\n2.50,12\n3.75,5\n";
    struct Way {
        const char* name;
        std::function<void()> put;
    };
    const std::vector<Way> ways = {
        {"typed in the grid",
         [&] {
             Import(small);
             Enter(Form::Grid);
             ASSERT_TRUE(TypeAt(Form::Grid, kIncome, 0, "25000.50"));
             ASSERT_TRUE(TypeAt(Form::Grid, kIncome, 1, "99999.99"));
             ASSERT_TRUE(TypeAt(Form::Grid, kDebt, 0, "-1234567"));
             EXPECT_TRUE(reporter.Empty()) << reporter.Last();
             ASSERT_TRUE(TypeAt(Form::Grid, kIncome, 2, "100000"));
             ASSERT_TRUE(TypeAt(Form::Grid, kDebt, 2, "-12345678"));
         }},
        {"typed in the question panel",
         [&] {
             Import(small);
             Enter(Form::Panel);
             ASSERT_TRUE(TypeAt(Form::Panel, kIncome, 0, "25000.50"));
             ASSERT_TRUE(TypeAt(Form::Panel, kIncome, 1, "99999.99"));
             ASSERT_TRUE(TypeAt(Form::Panel, kDebt, 0, "-1234567"));
             EXPECT_TRUE(reporter.Empty()) << reporter.Last();
             ASSERT_TRUE(TypeAt(Form::Panel, kIncome, 2, "100000"));
             ASSERT_TRUE(TypeAt(Form::Panel, kDebt, 2, "-12345678"));
         }},
        {"typed by case",
         [&] {
             Import(small);
             Enter(Form::ByCase);
             ASSERT_TRUE(AnswerByCase({"25000.50", "-1234567", "99999.99", "12"}));
             EXPECT_EQ(reporter.Texts(),
                       (std::vector<std::string>{kCaseCompleteQuestion, kCaseCompleteQuestion}));
             reporter.Clear();
             // Case 3: each refused, the emptied box left with Return as nobody typed it.
             ASSERT_TRUE(AnswerByCase({"100000", "", "-12345678"}));
         }},
        {"pasted in the grid",
         [&] {
             Import(small);
             Enter(Form::Grid);
             Paste("25000.50\t-1234567\n99999.99\t12\n", kIncome, 0);
             EXPECT_TRUE(reporter.Empty()) << reporter.Last();
             Paste("100000\t-12345678\n", kIncome, 2);
         }},
        {"pasted in the question panel's grid",
         [&] {
             Import(small);
             Enter(Form::Panel);
             Paste("25000.50\t-1234567\n99999.99\t12\n", kIncome, 0);
             EXPECT_TRUE(reporter.Empty()) << reporter.Last();
             Paste("100000\t-12345678\n", kIncome, 2);
         }},
        {"imported", [&] { Import("income,debt\n25000.50,-1234567\n99999.99,12\n3.75,5\n"); }},
    };
    const std::vector<std::string> refusals = {
        std::string(kTooLongNumberMessage) + " 100000.00",
        std::string(kTooLongNumberMessage) + " -12345678"};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        reporter.Clear();
        ASSERT_NO_FATAL_FAILURE(way.put());
        const bool imported = std::string(way.name) == "imported";
        if (!imported) {
            // The eight-digit values: each refused with the field's message (a pasted row
            // says it once), nothing of them stored.
            const std::vector<std::string> texts = reporter.Texts();
            EXPECT_FALSE(texts.empty());
            for (const std::string& t : texts)
                EXPECT_TRUE(t == refusals[0] || t == refusals[1]) << t;
            EXPECT_EQ(Stored(kIncome, 2), "3.75");
            EXPECT_EQ(Stored(kDebt, 2), "5");
        }
        ASSERT_NO_FATAL_FAILURE(Close());
        ASSERT_EQ(Info(kIncome).kind, 3);
        ASSERT_EQ(Info(kIncome).width, 2);
        ASSERT_EQ(Info(kDebt).kind, 3);
        ASSERT_EQ(Info(kDebt).width, 0);
        EXPECT_EQ(Stored(kIncome, 0), "25000.50");
        EXPECT_EQ(Stored(kIncome, 1), "99999.99");
        EXPECT_EQ(Stored(kDebt, 0), "-1234567");

        // The next Enter Data, in every view: nothing said, both columns take typing.
        for (Form form : {Form::Grid, Form::Panel, Form::ByCase}) {
            SCOPED_TRACE(FormName(form));
            ASSERT_NO_FATAL_FAILURE(Enter(form));
            EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
            if (form == Form::ByCase) {
                ASSERT_TRUE(AnswerByCase({"25000.25", "-1234566"}));
            } else {
                EXPECT_EQ(Locked(), (std::vector<std::uint8_t>{0, 0}));
                ASSERT_TRUE(TypeAt(form, kIncome, 0, "25000.25"));
                ASSERT_TRUE(TypeAt(form, kDebt, 0, "-1234566"));
            }
            EXPECT_EQ(Stored(kIncome, 0), "25000.25");
            EXPECT_EQ(Stored(kDebt, 0), "-1234566");
            EXPECT_EQ(Stored(kIncome, 1), "99999.99");
            ASSERT_NO_FATAL_FAILURE(Close());
        }
    }
}

// A float column whose values need eight digits (written past the entry checks, as a file
// made elsewhere may hold them) is told and locked in the grid and the question panel; one
// digit fewer on either side of zero is neither. An import of eight digits makes a double,
// which holds them and is never locked.
TEST_F(EntryDigitsTest, EightDigitsStillLockAFloatColumn) {
    struct Row {
        const char* income;  // 2 decimals
        const char* debt;    // 0 decimals
        std::vector<std::uint8_t> locked;
    };
    const Row rows[] = {
        {"99999.99", "-1234567", {0, 0}},
        {"100000.00", "-1234567", {1, 0}},
        {"-99999.99", "9999999", {0, 0}},
        {"-100000.00", "-12345678", {1, 1}},
        {"25000.50", "10000000", {0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.income) + ", " + r.debt);
        Import("income,debt\n1.25,-300\n2.50,12\n3.75,5\n");
        for (const auto& [v, text] : {std::pair{kIncome, r.income}, std::pair{kDebt, r.debt}}) {
            EntryState order;
            ASSERT_TRUE(ReadEntryOrder(doc.dataSet, order));
            ASSERT_EQ(StoreEntryText(doc.dataSet, v, order.caseOrder[1], text), EntryStore::Written);
        }
        for (Form form : {Form::Grid, Form::Panel}) {
            SCOPED_TRACE(FormName(form));
            ASSERT_NO_FATAL_FAILURE(Enter(form));
            std::vector<std::string> expected;
            for (std::int32_t v : {kIncome, kDebt})
                if (r.locked[static_cast<std::size_t>(v - 1)])
                    expected.push_back(CFormat(kSevenDigitsFormat, v));
            if (expected.size() == 2) expected.push_back(kNoEntryColumnsMessage);
            EXPECT_EQ(said, expected);
            EXPECT_EQ(Locked(), r.locked);
            for (std::int32_t v : {kIncome, kDebt})
                EXPECT_EQ(TypeAt(form, v, 0, "7"), r.locked[static_cast<std::size_t>(v - 1)] == 0);
        }
        Close();
    }
    // Imported, eight digits make a double: every value as written, nothing said or locked.
    Import("income,debt\n100000.00,-12345678\n99999.99,12\n");
    EXPECT_EQ(Info(kIncome).kind, 4);
    EXPECT_EQ(Info(kDebt).kind, 4);
    EXPECT_EQ(Stored(kIncome, 0), "100000.00");
    EXPECT_EQ(Stored(kDebt, 0), "-12345678");
    for (Form form : {Form::Grid, Form::Panel}) {
        SCOPED_TRACE(FormName(form));
        ASSERT_NO_FATAL_FAILURE(Enter(form));
        EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
        EXPECT_EQ(Locked(), (std::vector<std::uint8_t>{0, 0}));
    }
}

// The bundled STATES: its longitudes (-127.2500 at 4 decimals, 7 digits) are entered like any
// other column in the grid and the question panel.
TEST_F(EntryDigitsTest, StatesLongitudeIsEntered) {
    OpenSample("STATES.tb4");
    ASSERT_TRUE(doc.MakeWorkingCopy());
    const std::int32_t lon = VarNamed("LON"), lat = VarNamed("LAT");
    ASSERT_EQ(Info(lon).kind, 3);
    ASSERT_EQ(Info(lon).width, 4);
    EXPECT_EQ(Stored(lon, 1), "-127.2500");
    for (Form form : {Form::Grid, Form::Panel}) {
        SCOPED_TRACE(FormName(form));
        ASSERT_NO_FATAL_FAILURE(Enter(form));
        EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
        // Only the case names are kept from typing.
        for (std::size_t c = 0; c < Locked().size(); ++c)
            EXPECT_EQ(Locked()[c], task->state.variables[c] == doc.dataSet.header.CaseNameVar())
                << task->state.variables[c];
        const std::string typed = form == Form::Grid ? "-127.2499" : "-127.2501";
        ASSERT_TRUE(TypeAt(form, lon, 1, typed));
        ASSERT_TRUE(TypeAt(form, lat, 1, "49.2501"));
        EXPECT_EQ(Stored(lon, 1), typed);
        EXPECT_EQ(Stored(lat, 1), "49.2501");
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    }
}

}  // namespace
}  // namespace tb::test
