// The form's question bank buttons offscreen over a copy of STATES: choosing and creating a
// bank, adding the shown variable to it, and taking questions back through the picker and the
// taken-name dialog, every dialog answered by clicks and keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <deque>
#include <fstream>
#include <functional>

#include "datastore/CategoryLabels.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "platform/CNumber.h"
#include "platform/Text.h"
#include "settings/Folders.h"
#include "shell/DataSetMaker.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentFixture.h"
#include "shell/ModalRunner.h"
#include "survey/ChangeQuestionBankDlg.h"
#include "survey/QuestionBank.h"
#include "survey/QuestionBankDlg.h"
#include "survey/QuestionBankTake.h"
#include "survey/SurveySettings.h"
#include "support/SurveyMaster.h"
#include "variables/NewVarTask.h"
#include "variables/NewVarView.h"
#include "variables/QuestionBankMoves.h"
#include "variables/VarEditor.h"
#include "NewVarFormFixture.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr int kFromBank = 1253, kToBank = 1254, kNewBank = 1399, kBankName = 1398;

using Answer = std::function<void(QDialog&)>;

class QuestionBankFormTest : public NewVarFormTest {
protected:
    QuestionBankFormTest() { SetUserFolder(dir / "user"); }
    ~QuestionBankFormTest() override { SetUserFolder({}); }

    void SetUp() override {
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4", data);
        OpenForm(data);
    }
    // Clicks `id` on the form with the dialogs it opens answered in turn.
    void Click(int id, std::deque<Answer> answers) {
        int shown = 0;
        ScopedModalRunner runner([&](QDialog& dlg) {
            ++shown;
            EXPECT_FALSE(answers.empty()) << "unexpected dialog " << dlg.windowTitle().toStdString();
            if (answers.empty()) return static_cast<int>(QDialog::Rejected);
            Answer a = std::move(answers.front());
            answers.pop_front();
            dlg.show();
            a(dlg);
            return dlg.result();
        });
        auto* b = qobject_cast<QPushButton*>(view->Control(id));
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(answers.empty()) << answers.size() << " dialogs did not show";
    }
    static void Press(QDialog& dlg, int id) {
        auto* b = ControlAs<QAbstractButton>(&dlg, id);
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void TypeInto(QDialog& dlg, int id, const QString& text) {
        auto* box = ControlAs<QLineEdit>(&dlg, id);
        ASSERT_NE(box, nullptr) << id;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QString BankBox() { return qobject_cast<QLineEdit*>(view->Control(kBankName))->text(); }
    QString NameBox() { return qobject_cast<QLineEdit*>(view->Control(1050))->text(); }
    int Var(const char* name) { return FindVarInNameCache(doc.dataSet, name, false); }
    std::string Name(int n) {
        std::string s;
        GetVarName(doc.dataSet, n, s);
        return std::string(TrimRight(s));
    }
    std::vector<std::string> Labels(int n) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(doc.dataSet, info, n), 0);
        std::vector<std::string> texts;
        std::vector<float> values;
        GetCategoryLabelListV4(doc.dataSet, info, texts, values);
        for (auto& t : texts) t = std::string(TrimRight(t));
        return texts;
    }
    void CreateBank(const QString& name, const QString& description) {
        Click(kNewBank, {[&](QDialog& dlg) {
            Press(dlg, ChangeQuestionBankDlg::kCreateChoice);
            TypeInto(dlg, ChangeQuestionBankDlg::kNameBox, name);
            TypeInto(dlg, ChangeQuestionBankDlg::kDescriptionBox, description);
            Press(dlg, kIdOk);
        }});
    }

};

TEST_F(QuestionBankFormTest, NoBanksThenANewBankIsHeldAndItsButtonsWork) {
    EXPECT_FALSE(view->Control(kFromBank)->isEnabled());
    EXPECT_FALSE(view->Control(kToBank)->isEnabled());
    EXPECT_EQ(BankBox(), "");
    const QString hundred = QString(100, QLatin1Char('d'));
    CreateBank("opinion", hundred);
    EXPECT_EQ(reporter.Texts().front(), kNoBanksMessage);
    EXPECT_EQ(BankBox(), "OPINION");
    EXPECT_TRUE(view->Control(kFromBank)->isEnabled());
    EXPECT_TRUE(view->Control(kToBank)->isEnabled());
    EXPECT_EQ(ReadBankDescription(dir / "user" / "QBank" / "opinion.qb"),
              std::string(80, 'd'));

    // A cancelled dialog keeps the bank.
    Click(kNewBank, {[](QDialog& dlg) {
        // The long description is shown from its start.
        auto* shown = ControlAs<QLineEdit>(&dlg, ChangeQuestionBankDlg::kDescriptionShown);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QString(80, QLatin1Char('d')));
        EXPECT_EQ(shown->cursorPosition(), 0);
        Press(dlg, kIdCancel);
    }});
    EXPECT_EQ(BankBox(), "OPINION");
    // A bank name with a folder part is refused and the dialog stays.
    Click(kNewBank, {[&](QDialog& dlg) {
        Press(dlg, ChangeQuestionBankDlg::kCreateChoice);
        TypeInto(dlg, ChangeQuestionBankDlg::kNameBox, "../x");
        Press(dlg, kIdOk);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(reporter.Last(), kBankNameRuleMessage);
        Press(dlg, kIdCancel);
    }});
    EXPECT_EQ(BankBox(), "OPINION");
    EXPECT_THAT(FilesIn(dir / "user" / "QBank"), ::testing::ElementsAre("opinion.qb"));
    EXPECT_FALSE(fs::exists(dir / "user" / "x.qb"));

    // The held bank stays with the task: a new form shows it.
    delete view;
    view = new NewVarView(*task);
    EXPECT_EQ(BankBox(), "OPINION");
}

TEST_F(QuestionBankFormTest, RegionGoesToTheBankAndComesBackUnderANewName) {
    CreateBank("states", "From the sample");
    const int region = Var("REGION");
    view->OnVariableNumber(region);
    ASSERT_EQ(NameBox(), "REGION");
    Click(kToBank, {});
    EXPECT_EQ(task->bank.NumQuestions(), 1);
    // The form moved on to the next variable.
    EXPECT_EQ(NameBox(), QString::fromStdString(Name(region + 1)));

    // From a blank new variable: picked by number, the taken name renamed, the same name
    // first refused.
    const int count = doc.dataSet.header.NumVars();
    view->OnVariableNumber(view->Editor()->NewNumber());
    reporter.Clear();
    Click(kFromBank,
          {[](QDialog& dlg) {
               auto* picker = dynamic_cast<QuestionBankDlg*>(&dlg);
               ASSERT_NE(picker, nullptr);
               EXPECT_EQ(dlg.windowTitle(), "Select from Question Bank: STATES");
               auto* entry = picker->Control<QLineEdit>(kIdBankEntry);
               entry->setFocus();
               QTest::keyClicks(entry, "1");
               QTest::mouseClick(picker->Control<QPushButton>(kIdOk), Qt::LeftButton);
           },
           [&](QDialog& dlg) {
               // The same name is refused and asked again.
               Press(dlg, 1162);
               TypeInto(dlg, 1067, "REGION");
               Press(dlg, kIdOk);
               EXPECT_TRUE(dlg.isVisible());
               EXPECT_EQ(reporter.Last(), CFormat(kNameTakenFormat, region));
               TypeInto(dlg, 1067, "AREA2");
               Press(dlg, kIdOk);
           }});
    ASSERT_EQ(doc.dataSet.header.NumVars(), count + 1);
    EXPECT_EQ(Name(count + 1), "AREA2");
    EXPECT_EQ(Labels(count + 1), Labels(region));
    std::string description;
    GetVarDescriptionN(doc.dataSet, count + 1, description, kDescriptionReadMax);
    EXPECT_EQ(TrimRight(description), "Census region");
    EXPECT_TRUE(doc.IsModified());
    // The form is on the blank variable after it.
    EXPECT_EQ(NameBox(), "undefined");
    EXPECT_EQ(view->Editor()->CurrentNumber(), count + 2);
    EXPECT_THAT(CheckInvariants(doc.dataSet), ::testing::IsEmpty());

    // Cancelling the picker writes nothing.
    Click(kFromBank, {[](QDialog& dlg) {
              auto* picker = dynamic_cast<QuestionBankDlg*>(&dlg);
              ASSERT_NE(picker, nullptr);
              QTest::mouseClick(picker->Control<QPushButton>(kIdCancel), Qt::LeftButton);
          }});
    EXPECT_EQ(doc.dataSet.header.NumVars(), count + 1);
}

// On a survey master: a blank new variable takes the picked question as it is (its empty
// description editor is no edit to write first), with its graphic copied into the survey folder.
class SurveyBankFormTest : public NewVarFormTest {
protected:
    SurveyBankFormTest() {
        SetUserFolder(dir / "user");
        fs::create_directories(dir / "poll");
        master = MakeSurveyMaster(dir / "poll");
        doc.SetSurveySettingsFactory(SurveySettingsMaker());
    }
    ~SurveyBankFormTest() override { SetUserFolder({}); }
    void SetUp() override {
        // The bank: the master's question 2 with a graphic, from a second master.
        ASSERT_NO_FATAL_FAILURE(MakeMapsBank(dir / "donor"));
        reporter.Clear();
        ASSERT_NO_FATAL_FAILURE(StartForm(master.tb4));
        ASSERT_EQ(task->bank.Open("maps"), 1);
        ShowForm();
    }

    SurveyMasterFiles master;
};

TEST_F(SurveyBankFormTest, ABlankNewVariableTakesTheQuestionWithItsGraphic) {
    EXPECT_EQ(qobject_cast<QLineEdit*>(view->Control(kBankName))->text(), "MAPS");
    const int count = doc.dataSet.header.NumVars();
    ASSERT_TRUE(view->Editor()->AtNewVariable());
    EXPECT_EQ(PickFirstBankQuestion(), 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    ASSERT_EQ(doc.dataSet.header.NumVars(), count + 1);
    std::string name;
    GetVarName(doc.dataSet, count + 1, name);
    EXPECT_EQ(TrimRight(name), "MAPQ");
    EXPECT_TRUE(fs::exists(dir / "poll" / "map.bmp"));
    ASSERT_TRUE(view->Editor()->MoveTo(count + 1));
    EXPECT_EQ(view->Editor()->item.graphic, "map.bmp");
}

}  // namespace
}  // namespace tb::test
