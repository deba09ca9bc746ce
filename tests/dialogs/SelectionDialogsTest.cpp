// The selection dialogs on the sample STATES.tb4, offscreen: Select Variables, Select
// Variable, Variables, Select Subset with its condition dialogs, and Variables Used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <deque>
#include <filesystem>
#include <functional>

#include "StatesFixture.h"
#include "datastore/CaseConditions.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/ModalRunner.h"
#include "dialogs/RoleMenus.h"
#include "dialogs/SelectSubsetDlg.h"
#include "dialogs/SelectVariableCheck.h"
#include "dialogs/SelectVariableDlg.h"
#include "dialogs/SelectVariablesDlg.h"
#include "dialogs/SelectionDialogs.h"
#include "dialogs/SubsetCategoriesDlg.h"
#include "dialogs/SubsetForms.h"
#include "dialogs/SubsetRangeDlg.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "dialogs/VarListDialog.h"
#include "dialogs/VarSearchHook.h"
#include "dialogs/VariableListDlg.h"
#include "dialogs/VariablesUsedDlg.h"
#include "dialogs/VariablesUsedText.h"
#include "support/TestSupport.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

void Process() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void Show(QDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
    Process();
}

// Runs each modal dialog by the next scripted action instead of a nested loop: the action
// works the dialog as a user would; a dialog still open afterwards is cancelled.
class ScriptedRunner {
public:
    using Action = std::function<void(QDialog&)>;
    std::deque<Action> actions;
    std::vector<std::string> opened;  // class names

    ScopedModalRunner scope{[this](QDialog& d) {
        opened.push_back(d.metaObject()->className());
        Show(d);
        if (!actions.empty()) {
            Action act = std::move(actions.front());
            actions.pop_front();
            act(d);
            Process();
        }
        if (d.isVisible()) d.reject();
        return d.result();
    }};
};

void Click(QDialog& d, int id) {
    auto* button = d.findChild<QPushButton*>(QStringLiteral("control%1").arg(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
    Process();
}

std::vector<int> Numbers(const CaseMatrix& m, int first, int count) {
    std::vector<int> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(m.vars[static_cast<std::size_t>(i)].number);
    return out;
}

std::vector<int> ComboData(const QComboBox* combo) {
    std::vector<int> out;
    for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemData(i).toInt());
    return out;
}

// The whole selection of a matrix, to compare before and after.
std::string SelectionBytes(const CaseMatrix& m) {
    std::string b(reinterpret_cast<const char*>(m.vars.data()), sizeof m.vars);
    for (std::int16_t v : {m.listed, m.conditions, m.firstCondition, m.controls, m.firstControl})
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
    b.append(reinterpret_cast<const char*>(m.conditionKind.data()), sizeof m.conditionKind);
    b.append(reinterpret_cast<const char*>(m.categorySense.data()), sizeof m.categorySense);
    b.append(reinterpret_cast<const char*>(m.rangeLow.data()), sizeof m.rangeLow);
    b.append(reinterpret_cast<const char*>(m.rangeHigh.data()), sizeof m.rangeHigh);
    b.append(reinterpret_cast<const char*>(m.categoryFlags.data()), sizeof m.categoryFlags);
    return b;
}

class SelectionDialogsTest : public StatesTest {
protected:
    VarSelection block;

    void SetUp() override {
        StatesTest::SetUp();
        block.dataSet = &f;
    }
    // A task's setup: REGION and INCOME listed, and REGION as a categories condition.
    void SetUpMainListAndSubset() {
        CaseMatrix& m = block.matrix;
        Put(m, 1, "REGION");
        Put(m, 2, "INCOME");
        m.listed = 2;
        m.firstCondition = 3;
        m.conditions = 1;
        Put(m, 3, "REGION");
        m.conditionKind[1] = 1;
        m.categorySense[1] = 1;
        m.categoryFlags[1][2] = 1;
    }
    void DoubleClickVar(QListWidget* list, int n) {
        QListWidgetItem* item = list->item(n - 1);
        ASSERT_NE(item, nullptr);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        Process();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        Process();
    }
    void Highlight(QListWidget* list, std::initializer_list<int> vars) {
        list->clearSelection();
        for (int n : vars) list->item(n - 1)->setSelected(true);
        Process();
    }
    static void TypeEnter(QWidget* w, const char* text) {
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
        Process();
    }
};

TEST_F(SelectionDialogsTest, SelectVariablesAddsRemovesAndCopiesBack) {
    SetUpMainListAndSubset();
    block.mainLimit = 6;
    const int region = Var("REGION");
    SelectVariablesDlg d(block, true);
    Show(d);
    VarListCombo* chosen = d.Chosen();
    EXPECT_EQ(ComboData(chosen), (std::vector<int>{region, Var("INCOME")}));

    DoubleClickVar(d.List(), Var("POP75"));
    TypeEnter(chosen->lineEdit(), "LIFE");  // a name's beginning
    TypeEnter(chosen->lineEdit(), "10");    // a number
    EXPECT_EQ(ComboData(chosen),
              (std::vector<int>{region, Var("INCOME"), Var("POP75"), Var("LIFE_EXP"), 10}));
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();

    TypeEnter(chosen->lineEdit(), "REGION");
    EXPECT_EQ(reporter.Last(), "Variable 'REGION' is already in the list.");
    EXPECT_EQ(reporter.Entries().back().caption, "Duplicate Variable");
    chosen->lineEdit()->clear();

    chosen->setCurrentIndex(1);  // INCOME
    chosen->OnCommand(kCmdDelete);
    EXPECT_EQ(ComboData(chosen), (std::vector<int>{region, Var("POP75"), Var("LIFE_EXP"), 10}));

    TypeEnter(chosen->lineEdit(), "FROST");
    TypeEnter(chosen->lineEdit(), "AREA");
    TypeEnter(chosen->lineEdit(), "LAT");
    EXPECT_EQ(reporter.Last(), "Can't add more than 6.");
    EXPECT_EQ(reporter.Entries().back().caption, "Maximum Variables");
    chosen->lineEdit()->clear();

    Click(d, kIdOk);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The caller copies the block's list back into its setup; the condition is still whole.
    CaseMatrix setup;
    setup.CopySelectionFrom(block.matrix);
    EXPECT_EQ(
        Numbers(setup, 1, setup.listed),
        (std::vector<int>{region, Var("POP75"), Var("LIFE_EXP"), 10, Var("FROST"), Var("AREA")}));
    EXPECT_EQ(setup.conditions, 1);
    EXPECT_EQ(ConditionVar(setup, 1).number, region);
    EXPECT_EQ(setup.categoryFlags[1][2], 1);
}

// Three role boxes laid out as the dialogs of a dependent, independents and subsets lay
// theirs out.
class ThreeRolesDlg : public VarListDialog {
public:
    explicit ThreeRolesDlg(VarSelection& block) : VarListDialog(block, nullptr) {
        auto* area = new QWidget;
        auto* column = new QVBoxLayout(area);
        for (QLineEdit*& box : boxes) {
            box = new QLineEdit;
            column->addWidget(box);
        }
        Build(QStringLiteral("Roles"), area);
        SetRoleBoxes({boxes[0], boxes[1], boxes[2]});
        BindBlock();
    }
    using VarListDialog::Activate;
    using VarListDialog::FocusRoleField;
    QLineEdit* boxes[3] = {};
};

// The block's focus field names the active role box; a field no box has falls back to the first.
TEST_F(SelectionDialogsTest, RoleBoxesTakeTheFocusOfTheirField) {
    ThreeRolesDlg d(block);
    Show(d);
    struct FieldCase {
        int field;
        int active;
    };
    const FieldCase cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {4, 1}, {-1, 1}};
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.field);
        block.focusField = c.field;
        EXPECT_EQ(d.ActiveRole(), c.active);
        d.FocusRoleField();
        Process();
        EXPECT_TRUE(d.boxes[c.active - 1]->hasFocus());
    }
    d.Activate(3);
    Process();
    EXPECT_EQ(block.focusField, 3);
    EXPECT_TRUE(d.boxes[2]->hasFocus());
}

TEST_F(SelectionDialogsTest, SelectVariablesCancelLeavesTheSetupUnchanged) {
    SetUpMainListAndSubset();
    const std::string before = SelectionBytes(block.matrix);
    SelectVariablesDlg d(block, true);
    Show(d);
    DoubleClickVar(d.List(), Var("POP75"));
    TypeEnter(d.Chosen()->lineEdit(), "AREA");
    Click(d, kIdClearAll);
    EXPECT_EQ(block.matrix.listed, 0);
    EXPECT_EQ(block.matrix.conditions, 0);
    TypeEnter(d.Chosen()->lineEdit(), "FROST");
    Click(d, kIdCancel);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(SelectionBytes(block.matrix), before);
}

TEST_F(SelectionDialogsTest, SelectVariablesInNumbersModeKeepsToTheLimit) {
    std::vector<std::int32_t> numbers = {0, Var("REGION"), Var("INCOME")};
    block.numbersMode = 1;
    block.numbers = &numbers;
    block.numbersCount = 2;
    block.mainLimit = 3;
    SelectVariablesDlg d(block, true);
    Show(d);
    EXPECT_EQ(ComboData(d.Chosen()), (std::vector<int>{Var("REGION"), Var("INCOME")}));
    Highlight(d.List(), {Var("NAME"), Var("LAT")});
    Click(d, kIdChosenArrow);  // any type, up to the limit
    EXPECT_EQ(reporter.Last(), "Can't add more than 3.");
    EXPECT_EQ(block.numbersCount, 3);
    EXPECT_EQ(numbers[3], Var("NAME"));
    EXPECT_TRUE(d.Button(kIdOk)->hasFocus());
    Click(d, kIdOk);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(SelectionDialogsTest, SelectVariableChecksTheTypeAndStaysOpenOnARefusal) {
    SelectVariableDlg d("Weight Variable", f, kSelectNumeric);
    Show(d);
    EXPECT_EQ(d.windowTitle(), "Weight Variable");
    d.Entry()->setText("NAME");
    Click(d, kIdOk);
    EXPECT_EQ(reporter.Last(), "You must choose a numeric variable");
    EXPECT_EQ(reporter.Entries().back().caption, "Wrong Type");
    EXPECT_TRUE(d.isVisible());
    DoubleClickVar(d.List(), Var("INCOME"));
    EXPECT_EQ(d.Entry()->text(), "INCOME");
    EXPECT_TRUE(d.Button(kIdOk)->hasFocus());
    Click(d, kIdOk);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.chosenVariable, Var("INCOME"));
    EXPECT_EQ(d.chosenName, "INCOME");
}

TEST_F(SelectionDialogsTest, VariablesListSearchesThroughTheRegisteredDialog) {
    VariableListDlg plain(f, nullptr);
    Show(plain);
    EXPECT_EQ(plain.List()->count(), 18);
    EXPECT_FALSE(plain.Button(kIdSearch)->isEnabled());  // no search dialog registered
    EXPECT_THAT(plain.Control<QPlainTextEdit>(kIdDescription)->toPlainText().toStdString(),
                ::testing::StartsWith("State name"));
    plain.reject();

    SetVarSearchDialog([](VarSelection& b, TextControl* caption, QWidget*) {
        b.ApplySearch({2, 3}, caption);
        return true;
    });
    VariableListDlg d(f, nullptr);
    Show(d);
    Click(d, kIdSearch);
    EXPECT_EQ(d.List()->count(), 2);
    EXPECT_EQ(d.Control<QLabel>(kIdListCaption)->text(), "Search: 2 matches");
    EXPECT_FALSE(d.Button(kIdSearch)->isEnabled());
    Click(d, kIdFullList);
    EXPECT_EQ(d.List()->count(), 18);
    EXPECT_EQ(d.Control<QLabel>(kIdListCaption)->text(), "Variables");
    SetVarSearchDialog(nullptr);
}

TEST_F(SelectionDialogsTest, SubsetConditionsByCategoriesAndByRange) {
    ScriptedRunner runner;
    SelectSubsetDlg d(block);
    Show(d);
    // REGION (labelled) is asked by categories: exclude the third.
    runner.actions.push_back([](QDialog& dlg) {
        auto& c = dynamic_cast<SubsetCategoriesDlg&>(dlg);
        EXPECT_EQ(c.Categories()->count(), 4);
        EXPECT_EQ(c.Categories()->item(0)->text(), " 1) Northeast");
        c.SetTicked(2, true);
        c.Control<QRadioButton>(kIdExclude)->setChecked(true);
        Click(c, kIdOk);
    });
    Highlight(d.List(), {Var("REGION")});
    Click(d, kIdSubsetComboArrow);
    // URBANPOP73 (60 categories, no labels) is asked by range; the checks come first.
    runner.actions.push_back([this](QDialog& dlg) {
        auto& r = dynamic_cast<SubsetRangeDlg&>(dlg);
        EXPECT_EQ(r.Control<QLabel>(kIdRangeText)->text(), " 32 To 91");
        r.Low()->setText("60");
        r.High()->setText("50");
        Click(r, kIdOk);
        EXPECT_EQ(reporter.Last(), "Can't have Low > High.");
        EXPECT_TRUE(r.High()->hasFocus());
        r.Low()->setText("95");
        Click(r, kIdOk);
        EXPECT_EQ(reporter.Last(), "Low value outside range.");
        EXPECT_TRUE(r.Low()->hasFocus());
        EXPECT_TRUE(r.isVisible());
        r.Low()->setText("50");
        r.High()->setText("80");
        Click(r, kIdOk);
    });
    Highlight(d.List(), {Var("URBANPOP73")});
    Click(d, kIdSubsetComboArrow);
    EXPECT_THAT(runner.opened, ElementsAre("tb::SubsetCategoriesDlg", "tb::SubsetRangeDlg"));
    Click(d, kIdOk);
    ASSERT_EQ(d.result(), QDialog::Accepted);

    const CaseMatrix& m = block.matrix;
    ASSERT_EQ(m.conditions, 2);
    EXPECT_EQ(ConditionVar(m, 1).number, Var("REGION"));
    EXPECT_EQ(m.categorySense[1], 0);
    EXPECT_THAT(std::vector<int>(m.categoryFlags[1].begin() + 1, m.categoryFlags[1].begin() + 5),
                ElementsAre(1, 1, 0, 1));
    EXPECT_EQ(m.conditionKind[2], 0);
    EXPECT_EQ(m.rangeLow[2], 50.0f);
    EXPECT_EQ(m.rangeHigh[2], 80.0f);
}

// A name still typed beside the conditions when OK is pressed becomes a condition, asked as
// the arrow asks it, and the entry empties; a name no variable has keeps the dialog open.
TEST_F(SelectionDialogsTest, ANameTypedForASubsetIsTakenOnOk) {
    ScriptedRunner runner;
    SelectSubsetDlg d(block);
    Show(d);
    QLineEdit* entry = d.Conditions()->lineEdit();
    entry->setText("NOSUCHNAME");
    Click(d, kIdOk);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(reporter.Empty());
    EXPECT_EQ(block.matrix.conditions, 0);
    EXPECT_TRUE(runner.opened.empty());

    runner.actions.push_back([](QDialog& dlg) {
        auto& c = dynamic_cast<SubsetCategoriesDlg&>(dlg);
        c.SetTicked(0, true);
        Click(c, kIdOk);
    });
    entry->setText("REGION");
    Click(d, kIdOk);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_THAT(runner.opened, ElementsAre("tb::SubsetCategoriesDlg"));
    ASSERT_EQ(block.matrix.conditions, 1);
    EXPECT_EQ(ConditionVar(block.matrix, 1).number, Var("REGION"));
    EXPECT_EQ(entry->text(), "");
}

TEST_F(SelectionDialogsTest, CancelledEditsOfConditionsChangeNothing) {
    ScriptedRunner runner;
    SetUpMainListAndSubset();
    const std::string before = SelectionBytes(block.matrix);
    {
        SelectSubsetDlg d(block);
        Show(d);
        EXPECT_EQ(ComboData(d.Conditions()), std::vector<int>{Var("REGION")});
        // Modify: every tick taken away, OK refused, then Cancel.
        runner.actions.push_back([this](QDialog& dlg) {
            auto& c = dynamic_cast<SubsetCategoriesDlg&>(dlg);
            EXPECT_EQ(c.Categories()->item(1)->checkState(), Qt::Checked);
            c.Control<QRadioButton>(kIdExclude)->setChecked(true);
            for (int i = 0; i < c.Categories()->count(); ++i) c.SetTicked(i, false);
            Click(c, kIdOk);
            EXPECT_EQ(reporter.Last(), "Please check at least one category");
            Click(c, kIdCancel);
        });
        d.Conditions()->setCurrentIndex(0);
        d.Conditions()->OnCommand(kCmdModify);
        EXPECT_EQ(SelectionBytes(block.matrix), before);

        // A confirmed Modify, a new condition and Clear All, then Cancel of Select Subset.
        runner.actions.push_back([](QDialog& dlg) {
            auto& c = dynamic_cast<SubsetCategoriesDlg&>(dlg);
            c.SetTicked(0, true);
            Click(c, kIdOk);
        });
        d.Conditions()->setCurrentIndex(0);
        d.Conditions()->OnCommand(kCmdModify);
        runner.actions.push_back([](QDialog& dlg) { Click(dlg, kIdOk); });
        d.Conditions()->lineEdit()->clear();
        TypeEnter(d.Conditions()->lineEdit(), "FROST");
        EXPECT_EQ(block.matrix.conditions, 2);
        Click(d, kIdSubsetClearAll);
        EXPECT_EQ(block.matrix.conditions, 0);
        Click(d, kIdCancel);
    }
    EXPECT_EQ(SelectionBytes(block.matrix), before);
    EXPECT_EQ(block.subsets, nullptr);
}

TEST_F(SelectionDialogsTest, VariablesUsedShowsAndCopiesTheText) {
    CaseMatrix m;
    Put(m, 1, "REGION");
    Put(m, 2, "DIVISION");
    m.listed = 2;
    m.firstControl = 10;
    m.controls = 1;
    Put(m, 10, "URBANPOP73");
    m.firstCondition = 3;
    m.conditions = 2;
    Put(m, 3, "REGION");
    m.conditionKind[1] = 1;
    for (int s : {1, 2, 4}) m.categoryFlags[1][static_cast<std::size_t>(s)] = 1;
    Put(m, 4, "ILLITERACY");
    m.rangeLow[2] = 0.5f;
    m.rangeHigh[2] = 1.5f;
    f.header.SetWeightVar(static_cast<std::int16_t>(Var("POP75")));

    VariablesUsedDlg d(nullptr, 3, f, m);
    Show(d);
    const std::string text = BuildVariablesUsedText(f, m, 3);
    EXPECT_EQ(d.Text(), text);
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(d.Control<QPlainTextEdit>(kIdUsedText)->toPlainText(), shown);
    for (const char* piece :
         {"Row Variable: 3) REGION", "Column Variable: 4) DIVISION",
          "Control Variable 1: 15) URBANPOP73", "Subset Variable 1: 3) REGION",
          "Categories: Northeast, South, West", "Subset Variable 2: 7) ILLITERACY",
          "Range: 0.5 to 1.5", "Weight Variable: 5) POP75"})
        EXPECT_THAT(text, ::testing::HasSubstr(piece));
    EXPECT_FALSE(d.Button(kIdUsedPrint)->isVisible());

    QGuiApplication::clipboard()->clear();
    Click(d, kIdCopyText);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
}

TEST_F(SelectionDialogsTest, TheFramesVariableListCommandsOpenTheVariablesDialog) {
    ScratchDir dir;
    const std::filesystem::path copy = dir / "STATES.tb4";
    std::filesystem::copy_file(
        std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4", copy);
    CTabulorDoc doc;
    auto frame = std::make_unique<CMainFrame>(doc);
    EXPECT_FALSE(frame->HasDialog(FrameDialog::VariableList));
    InstallVariableListDialog(*frame);
    ScriptedRunner runner;
    frame->ExecuteCommand(kCmdVariableList);
    EXPECT_EQ(reporter.Last(), "You must open a file first.");
    EXPECT_EQ(reporter.Entries().back().caption, "Variable List");
    EXPECT_TRUE(runner.opened.empty());

    ASSERT_TRUE(doc.OpenDocumentFile(copy)) << reporter.Last();
    int listed = 0;
    for (int id : {kCmdVariableList, kCmdVariableInfo}) {
        runner.actions.push_back([&listed](QDialog& dlg) {
            listed = dynamic_cast<VariableListDlg&>(dlg).List()->count();
            Click(dlg, kIdOk);
        });
        frame->ExecuteCommand(id);
        EXPECT_EQ(listed, 18) << id;
    }
    EXPECT_THAT(runner.opened, ElementsAre("tb::VariableListDlg", "tb::VariableListDlg"));
    frame.reset();
}

}  // namespace
}  // namespace tb::test
