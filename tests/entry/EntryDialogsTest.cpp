// The setup dialogs offscreen over a copy of TITANIC: the combinations they refuse, the
// ordering variable, and the typed case lists of Select Cases.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "dialogs/SelectVariableDlg.h"
#include "dialogs/SelectVariablesDlg.h"
#include "dialogs/VarListCombo.h"
#include "dialogs/VarEntryEdit.h"
#include "entry/EntryDialogs.h"
#include "entry/EntryLists.h"
#include "shell/DocumentFixture.h"
#include "shell/ModalRunner.h"
#include "shell/VarSelection.h"

namespace tb::test {
namespace {

class EntryDialogsTest : public DocumentTest {
protected:
    void SetUp() override {
        OpenSample("TITANIC.tb4");
        block.dataSet = &doc.dataSet;
        block.document = &doc;
        reporter.Clear();
    }
    std::filesystem::path data;
    VarSelection block;
    EntryChoices choices;
};

// "Reorder cases" asks for the variable; "Next Case" then gives way to "All Cases", rekey
// refuses "Next Case".
TEST_F(EntryDialogsTest, DataEntryRefusesClashingChoices) {
    DataEntryDlg dialog(doc.dataSet, block, choices);
    QComboBox* cases = dialog.CaseCombo();
    EXPECT_EQ(cases->currentText().toStdString(), "Next Case");
    auto* rekey = dialog.Control<QCheckBox>(kIdEntryRekey);
    rekey->click();
    EXPECT_EQ(reporter.Last(), kRekeyNextCaseMessage);
    EXPECT_FALSE(rekey->isChecked());
    auto* reorder = dialog.Control<QCheckBox>(kIdEntryReorder);
    reorder->click();
    EXPECT_EQ(reporter.Last(), kReorderNextCaseMessage);
    EXPECT_FALSE(reorder->isChecked());

    cases->setCurrentIndex(1);
    emit cases->activated(1);
    std::string caption;
    {
        ScopedModalRunner runner([&caption](QDialog& d) {
            auto* pick = dynamic_cast<SelectVariableDlg*>(&d);
            if (!pick) return int(QDialog::Rejected);
            caption = pick->caption;
            pick->Entry()->setText("SEX");
            pick->Button(kIdOk)->click();
            return d.result();
        });
        reorder->click();
    }
    EXPECT_EQ(caption, kOrderCaption);
    EXPECT_TRUE(reorder->isChecked());
    EXPECT_EQ(dialog.Control<QLabel>(kIdEntryReorderText)->text().toStdString(),
              "using Var. 2) SEX");
    reporter.Clear();
    cases->setCurrentIndex(0);
    emit cases->activated(0);
    EXPECT_EQ(reporter.Last(), kNextCaseReorderMessage);
    EXPECT_EQ(cases->currentText().toStdString(), "All Cases");
    // Both question forms are offered; by case does not go with reordered cases.
    EXPECT_TRUE(dialog.Control<QRadioButton>(kIdEntryWithGridRadio)->isEnabled());
    reporter.Clear();
    dialog.Control<QRadioButton>(kIdEntryByCaseRadio)->click();
    EXPECT_EQ(reporter.Last(), kQuestionReorderMessage);
    EXPECT_TRUE(dialog.Control<QRadioButton>(kIdEntryWithGridRadio)->isChecked());
    dialog.Button(kIdOk)->click();
    EXPECT_EQ(choices.caseOption, 1);
    EXPECT_EQ(choices.orderVariable, 2);
    EXPECT_EQ(choices.formRadio, 2);
}

// The ordering variable's box names its own role when a name does not match: Return in the
// box as "Ordering Variable", OK as "Primary variable"; the dialog stays until a variable
// resolves, and Cancel there leaves the cases unordered.
TEST_F(EntryDialogsTest, TheOrderingVariableNamesItsRoleForABadName) {
    choices.caseOption = 1;
    DataEntryDlg dialog(doc.dataSet, block, choices);
    auto* reorder = dialog.Control<QCheckBox>(kIdEntryReorder);
    struct Step {
        std::string typed;
        bool byReturn;
        std::string message;  // empty: the variable is taken
    };
    for (bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "then SEX" : "then Cancel");
        std::vector<Step> steps = {{"NOSUCH", true, "Can't match name for Ordering Variable"},
                                   {"NOSUCH", false, "Can't match name for Primary variable"}};
        if (finish) steps.push_back({"SEX", false, ""});
        std::string label;
        ScopedModalRunner runner([&](QDialog& d) {
            auto* pick = dynamic_cast<SelectVariableDlg*>(&d);
            if (!pick) return int(QDialog::Rejected);
            for (QLabel* l : pick->findChildren<QLabel*>())
                if (l->text() == kOrderEntryRole) label = l->text().toStdString();
            for (const Step& step : steps) {
                reporter.Clear();
                pick->Entry()->setText(QString::fromStdString(step.typed));
                if (step.byReturn)
                    QTest::keyClick(pick->Entry(), Qt::Key_Return);
                else
                    pick->Button(kIdOk)->click();
                EXPECT_EQ(reporter.Empty() ? std::string() : reporter.Last(), step.message)
                    << step.typed;
                EXPECT_EQ(d.result() == QDialog::Accepted, step.message.empty()) << step.typed;
            }
            if (d.result() != QDialog::Accepted) d.reject();
            return d.result();
        });
        reorder->setChecked(false);
        reorder->click();
        EXPECT_EQ(label, kOrderEntryRole);
        EXPECT_EQ(reorder->isChecked(), finish);
        EXPECT_EQ(dialog.Control<QLabel>(kIdEntryReorderText)->text().toStdString(),
                  finish ? "using Var. 2) SEX" : "");
    }
    dialog.Button(kIdOk)->click();
    EXPECT_EQ(choices.orderVariable, 2);
}

// Choosing "Selected Variables" and cancelling goes back to "All Variables"; Cancel of the
// whole dialog leaves the choices as they were.
TEST_F(EntryDialogsTest, CancelledVariablesGoBackToAll) {
    choices.caseOption = 2;
    EntrySetupDlg dialog(true, doc.dataSet, block, choices);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Listing Data");
    bool asked = false;
    ScopedModalRunner runner([&asked](QDialog& d) {
        asked = asked || dynamic_cast<SelectVariablesDlg*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    dialog.VarCombo()->setCurrentIndex(1);
    emit dialog.VarCombo()->activated(1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialog.VarCombo()->currentIndex(), 0);
    dialog.Button(kIdCancel)->click();
    EXPECT_EQ(choices.caseOption, 2);
    EXPECT_EQ(choices.varOption, 0);
}

// Select Cases: a descending range chooses nothing (the dialog closes as Cancel), a repeated
// case is kept once with a message, and the 1000-case limit keeps the dialog open.
TEST_F(EntryDialogsTest, SelectCasesTypedLists) {
    struct Case {
        std::string text;
        bool accepted;
        std::vector<std::int32_t> cases;
        std::string message;
    };
    const std::vector<Case> table = {
        {"1-3,45,102", true, {1, 2, 3, 45, 102}, ""},
        {"5-3", false, {}, ""},
        {"1,,2--3", true, {1, 2, 3}, ""},
        {"2,2,9", true, {2, 9}, kDuplicateCasesMessage},
        {"1-1500", false, {}, kTooManyCasesMessage},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.text);
        reporter.Clear();
        SelectCasesDlg dialog("", 2201);
        EXPECT_EQ(dialog.Control<QLabel>(kIdCurrentCases)->text().toStdString(),
                  "Current number of cases: 2201");
        dialog.Edit()->setText(QString::fromStdString(c.text));
        dialog.Button(kIdOk)->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.cases, c.cases);
        EXPECT_EQ(reporter.Empty() ? std::string() : reporter.Last(), c.message);
    }
}

// Edit Case Name cuts a name past its limit at once and says so.
TEST_F(EntryDialogsTest, CaseNameLimit) {
    EditCaseNameDlg dialog("Ohio", 10);
    dialog.Edit()->setText("ABCDEFGHIJKL");
    EXPECT_EQ(reporter.Last(), "Variable name limited to 10 characters.");
    EXPECT_EQ(dialog.Name(), "ABCDEFGHIJ");
}

// A name is counted and kept in the file's single bytes (Windows-1252): ten letters beyond
// ASCII fit a limit of ten; the eleventh is cut. A stored name is shown as its letters.
TEST_F(EntryDialogsTest, CaseNameLettersAreTheFilesBytes) {
    const struct {
        QString typed;
        std::string name;
        bool cut;
    } cases[] = {
        {QStringLiteral("Zo\u00eb \u20ac\u00e9\u00e8\u00e0\u00fc\u00f6"), "Zo\xEB \x80\xE9\xE8\xE0\xFC\xF6", false},
        {QStringLiteral("Zo\u00eb \u20ac\u00e9\u00e8\u00e0\u00fc\u00f6X"), "Zo\xEB \x80\xE9\xE8\xE0\xFC\xF6", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        reporter.Clear();
        EditCaseNameDlg dialog("Ohio", 10);
        dialog.Edit()->setText(c.typed);
        EXPECT_EQ(dialog.Name(), c.name);
        EXPECT_EQ(!reporter.Empty(), c.cut);
    }
    EditCaseNameDlg stored("Zo\xEB \x80", 10);
    EXPECT_EQ(stored.Edit()->text(), QStringLiteral("Zo\u00eb \u20ac"));
}

// A name past the limit is cut with its letters as typed, never turned into '?'; OK refuses a
// name with letters the file cannot hold (the dialog stays with the name in its box) and takes
// one the file holds.
TEST_F(EntryDialogsTest, CaseNameLettersTheFileCannotHoldStayInTheBox) {
    const QString greek = QStringLiteral("\u039d\u03af\u03ba\u03bf\u03c2");
    const struct {
        const char* name;
        QString typed;
        QString shown;      // the box after the typing and OK
        bool accepted;
        std::size_t told;   // messages: the limit's, the letters'
    } cases[] = {
        {"Greek past the limit", greek + greek + greek.left(1), greek + greek, false, 2},
        {"r with caron", QStringLiteral("Dvo\u0159\u00e1k"), QStringLiteral("Dvo\u0159\u00e1k"),
         false, 1},
        {"the code page's letters", QStringLiteral("Zo\u00eb \u0152"),
         QStringLiteral("Zo\u00eb \u0152"), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        EditCaseNameDlg dialog("Ohio", 10);
        dialog.Edit()->setText(c.typed);
        dialog.Button(kIdOk)->click();
        EXPECT_EQ(dialog.Edit()->text().toStdString(), c.shown.toStdString());
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(reporter.Texts().size(), c.told);
        if (c.accepted) {
            EXPECT_EQ(dialog.Name(), "Zo\xEB \x8C");
        }
    }
}

// "No Grading" answers "*" for each category; read-only shows the answers without a choice.
TEST_F(EntryDialogsTest, MultipleResponseAnswers) {
    MultiResponseDlg dialog({"a", "b", "c"}, "010", false);
    EXPECT_EQ(dialog.List()->item(1)->checkState(), Qt::Checked);
    dialog.Button(kIdNoGrading)->click();
    EXPECT_EQ(dialog.answer, "***");
    MultiResponseDlg shown({"a", "b", "c"}, "010", true);
    EXPECT_FALSE(shown.List()->isEnabled());
    shown.Button(kIdOk)->click();
    EXPECT_EQ(shown.answer, "010");
}

// The chosen variables as typed numbers: a range may run down; the list saved in the file
// (header 904) comes back with Use Previous List.
TEST_F(EntryDialogsTest, VariablesAsTypedNumbersAndSavedList) {
    EntrySetupDlg setup(false, doc.dataSet, block, choices);
    bool saved = false;
    setup.onSavedList = [&saved] { saved = true; };
    {
        ScopedModalRunner runner([](QDialog& d) {
            auto* vars = dynamic_cast<EntryVarsDlg*>(&d);
            if (!vars) return int(QDialog::Rejected);
            vars->Text()->setText("4-2");
            emit vars->Text()->textEdited(vars->Text()->text());
            EXPECT_EQ(vars->Chosen()->count(), 3);
            vars->Button(kIdSaveCurrent)->click();
            vars->Button(kIdOk)->click();
            return d.result();
        });
        setup.VarCombo()->setCurrentIndex(1);
        emit setup.VarCombo()->activated(1);
    }
    EXPECT_EQ(setup.VarCombo()->currentIndex(), 1);
    ASSERT_EQ(block.matrix.listed, 3);
    EXPECT_EQ(block.matrix.vars[1].number, 4);
    EXPECT_EQ(block.matrix.vars[3].number, 2);
    EXPECT_TRUE(saved);
    EXPECT_EQ(doc.dataSet.header.VarListText(), "4-2");

    block.matrix.listed = 0;
    EntryVarsDlg again(block, doc.dataSet.header.VarListText());
    EXPECT_EQ(again.Text()->text().toStdString(), "");
    again.Button(kIdUsePrevious)->click();
    EXPECT_EQ(again.Chosen()->count(), 3);
    EXPECT_EQ(block.matrix.listed, 3);
}

// A survey/test file is entered one case at a time: the case choice gives way to a note.
TEST_F(EntryDialogsTest, SurveyFileShowsOneCase) {
    doc.dataSet.header.SetVersion(104);  // in memory only
    DataEntryDlg dialog(doc.dataSet, block, choices);
    dialog.show();
    EXPECT_FALSE(dialog.CaseCombo()->isVisible());
    EXPECT_EQ(dialog.Control<QLabel>(kIdEntryCasesLabel)->text().toStdString(), kSurveyOneCaseText);
    doc.dataSet.header.SetVersion(4);
}

}  // namespace
}  // namespace tb::test
