// The bank dialog offscreen: no banks, a new bank typed with a long description, the list of
// banks with their descriptions, and what "Select New Bank" then holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>

#include "DataSetMaker.h"
#include "platform/RecordingReporter.h"
#include "platform/qt/QtText.h"
#include "shell/DlgControlIds.h"
#include "shell/VarSelection.h"
#include "support/TestSupport.h"
#include "survey/ChangeQuestionBankDlg.h"
#include "survey/QuestionBank.h"
#include "survey/QuestionBankDlg.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

// The fixture gives each test its own scratch folder and a recorder for the messages the code
// reports, so a dialog's complaints can be read back as text. Nothing here creates the bank
// folder: a test that doesn't make it starts with no banks.
class ChangeQuestionBankDlgTest : public ::testing::Test {
protected:
    template <class T>
    T* Control(const QWidget* dlg, int id) {
        // ASSERT returns from a void function only, so a helper that hands back a pointer has to
        // use EXPECT. The id is printed to tell which control was missing.
        auto* c = ControlAs<T>(dlg, id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    void ClickOk(ChangeQuestionBankDlg& dlg) {
        QTest::mouseClick(Control<QPushButton>(&dlg, kIdOk), Qt::LeftButton);
    }
    // The bank POLL of four questions, open, with a selection block over it.
    void OpenPoll() {
        // The file is named in lower case while Open gets capitals, so the fixture already depends
        // on banks being found whatever the case.
        DataSetShape shape;
        shape.vars = {{"AGE"}, {"REGION"}, {"INCOME"}, {"SEX"}};
        fs::create_directories(folder);
        MakeDataSet(folder / "poll.qb", shape);
        poll = std::make_unique<QuestionBank>(folder);
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // check HasFatalFailure before they build a dialog over the block.
        ASSERT_EQ(poll->Open("POLL"), 1) << rep.Last();
        // The block holds a pointer into poll's file, so poll must stay alive and open for as long
        // as a dialog uses the block.
        block.dataSet = &poll->File();
    }
    // Members are built from top to bottom and destroyed in reverse. folder is made from dir,
    // scoped refers to rep, and block points into poll, so each has to stand after the one it
    // uses.
    ScratchDir dir;
    RecordingReporter rep;
    ScopedReporter scoped{rep};
    fs::path folder = dir / "QBank";
    std::unique_ptr<QuestionBank> poll;
    VarSelection block;
};

TEST_F(ChangeQuestionBankDlgTest, NoBanksThenANewBankKeeps80OfA100CharacterDescription) {
    // The second argument is the name of the bank in use; an empty one means there is none.
    ChangeQuestionBankDlg dlg(folder, "");
    dlg.show();
    EXPECT_THAT(rep.Texts(), ::testing::ElementsAre(kNoBanksMessage));
    EXPECT_EQ(rep.Entries().front().icon, MsgIcon::Information);  // news, not a fault
    EXPECT_EQ(Control<QListWidget>(&dlg, ChangeQuestionBankDlg::kBankList)->count(), 0);
    EXPECT_TRUE(Control<QRadioButton>(&dlg, ChangeQuestionBankDlg::kCreateChoice)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(&dlg, ChangeQuestionBankDlg::kChangeChoice)->isEnabled());
    auto* name = Control<QLineEdit>(&dlg, ChangeQuestionBankDlg::kNameBox);
    auto* description = Control<QLineEdit>(&dlg, ChangeQuestionBankDlg::kDescriptionBox);
    ASSERT_TRUE(name->isEnabled());

    // An empty name and a name with folder parts keep the dialog open.
    rep.Clear();
    ClickOk(dlg);
    EXPECT_EQ(rep.Last(), kBankNeedsNameMessage);
    QTest::keyClicks(name, "../x");
    ClickOk(dlg);
    EXPECT_EQ(rep.Last(), kBankNameRuleMessage);
    EXPECT_FALSE(dlg.Result().accepted);
    EXPECT_TRUE(dlg.isVisible());

    // keyClicks adds to the text already there, so without this the name would still begin with
    // "../x".
    name->clear();
    QTest::keyClicks(name, "Opinion");
    std::string hundred;
    // The letters run through the alphabet again and again, so a cut at the wrong place shows up.
    // Character 80 has i = 79, and 79 % 26 = 1 gives 'b' as the last one kept.
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('a' + i % 26);
    QTest::keyClicks(description, QString::fromLatin1(hundred.c_str()));
    ClickOk(dlg);
    ASSERT_TRUE(dlg.Result().accepted);
    // Choice 0 is a new bank and choice 1, used further down, a bank from the list.
    EXPECT_EQ(dlg.Result().choice, 0);

    QuestionBank bank(folder);
    // One typed name takes two forms: "Opinion" comes back as OPINION, while the file on disk is
    // opinion.qb.
    EXPECT_EQ(ApplyBankChoice(bank, "", dlg.Result()), "OPINION");
    EXPECT_TRUE(fs::exists(folder / "opinion.qb"));
    EXPECT_EQ(ReadBankDescription(folder / "opinion.qb"), hundred.substr(0, 80));
}

TEST_F(ChangeQuestionBankDlgTest, ListsBanksWithDescriptionsAndFallsBackToThePreviousBank) {
    {
        // The inner block ends this object's life, so the dialog reads files that no open bank is
        // still holding.
        QuestionBank made(folder);
        ASSERT_EQ(made.Create("alpha", "First bank"), 1);
        ASSERT_EQ(made.Create("beta", "Second bank"), 1);
    }
    // It has the ending of a bank but not the contents. Such a file is still listed, and its
    // trouble shows only in place of the description.
    std::ofstream(folder / "broken.qb") << "not a bank";

    // The current bank is given in lower case and must still select the row BETA.
    ChangeQuestionBankDlg dlg(folder, "beta");
    dlg.show();
    EXPECT_TRUE(rep.Empty());
    auto* list = Control<QListWidget>(&dlg, ChangeQuestionBankDlg::kBankList);
    auto* shown = Control<QLineEdit>(&dlg, ChangeQuestionBankDlg::kDescriptionShown);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "ALPHA");
    EXPECT_EQ(list->currentItem()->text(), "BETA");
    EXPECT_EQ(shown->text(), "Second bank");
    EXPECT_TRUE(Control<QRadioButton>(&dlg, ChangeQuestionBankDlg::kChangeChoice)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(&dlg, ChangeQuestionBankDlg::kNameBox)->isEnabled());
    // The rows are sorted by name, ALPHA, BETA, BROKEN, so row 2 is the unreadable file.
    list->setCurrentRow(2);
    EXPECT_EQ(shown->text(), kBankProblemText);
    QTest::mouseClick(Control<QRadioButton>(&dlg, ChangeQuestionBankDlg::kCreateChoice),
                      Qt::LeftButton);
    EXPECT_TRUE(Control<QLineEdit>(&dlg, ChangeQuestionBankDlg::kDescriptionBox)->isEnabled());
    // OK follows whichever choice is checked. Without going back to this one it would ask for a
    // new name instead of taking the row selected below.
    QTest::mouseClick(Control<QRadioButton>(&dlg, ChangeQuestionBankDlg::kChangeChoice),
                      Qt::LeftButton);
    list->setCurrentRow(0);
    EXPECT_EQ(shown->text(), "First bank");
    ClickOk(dlg);
    ASSERT_TRUE(dlg.Result().accepted);

    QuestionBank bank(folder);
    // BETA is opened first so that there is a previous bank to move away from; the returned ALPHA
    // then proves a real change.
    ASSERT_EQ(bank.Open("beta"), 1);
    EXPECT_EQ(ApplyBankChoice(bank, "beta", dlg.Result()), "ALPHA");

    // A broken bank, a bank gone meanwhile and a cancelled dialog all leave the previous bank.
    BankChoice broken{true, 1, "BROKEN", "", ""};
    EXPECT_EQ(ApplyBankChoice(bank, "alpha", broken), "ALPHA");
    EXPECT_EQ(rep.Last(), kBankNotAvailableMessage);
    // The open bank is ALPHA by now, so the file removed is not in use. This stands for a bank
    // deleted between being listed and being chosen.
    fs::remove(folder / "beta.qb");
    BankChoice gone{true, 1, "BETA", "", ""};
    EXPECT_EQ(ApplyBankChoice(bank, "alpha", gone), "ALPHA");
    BankChoice cancelled{false, 1, "BETA", "", ""};
    EXPECT_EQ(ApplyBankChoice(bank, "alpha", cancelled), "ALPHA");
    // A taken name is refused and the previous bank stays.
    BankChoice taken{true, 0, "", "ALPHA", "again"};
    // Clearing first means the message checked below can only come from the refused name.
    rep.Clear();
    EXPECT_EQ(ApplyBankChoice(bank, "alpha", taken), "ALPHA");
    EXPECT_EQ(rep.Last(), kBankExistsMessage);
    // The description "again" must not have reached the bank that already held the name.
    EXPECT_EQ(ReadBankDescription(folder / "alpha.qb"), "First bank");
    // With no bank before, a cancel leaves none.
    bank.Close();
    EXPECT_EQ(ApplyBankChoice(bank, "", cancelled), "");
    EXPECT_FALSE(bank.IsOpen());
}

// The longest description a bank holds (80 characters) shows whole in the dialog's box.
TEST_F(ChangeQuestionBankDlgTest, AnEightyCharacterDescriptionShowsWhole) {
    // The text stops in mid-word on purpose: Create below gets it with "l and more" added, and
    // exactly that tail has to be dropped.
    const std::string longest =
        "Class questions kept for the next term: grade, team and favourite class in schoo";
    ASSERT_EQ(longest.size(), 80u);
    {
        QuestionBank made(folder);
        ASSERT_EQ(made.Create("short", "Few words"), 1);
        ASSERT_EQ(made.Create("wide", longest + "l and more"), 1);
    }
    // The long text reaches the box in two ways: with SHORT current it replaces another one when
    // the row changes, with WIDE current it is there from the start.
    for (const char* current : {"short", "wide"}) {
        SCOPED_TRACE(current);
        ChangeQuestionBankDlg dlg(folder, current);
        dlg.show();
        auto* list = Control<QListWidget>(&dlg, ChangeQuestionBankDlg::kBankList);
        auto* shown = Control<QLineEdit>(&dlg, ChangeQuestionBankDlg::kDescriptionShown);
        list->setCurrentRow(list->item(0)->text() == "WIDE" ? 0 : 1);
        EXPECT_EQ(shown->text().toStdString(), longest);
        // A line edit scrolls text that is too wide, and text() returns the whole of it either
        // way. Only comparing pixel widths shows that nothing is hidden.
        EXPECT_GE(shown->contentsRect().width(),
                  shown->fontMetrics().horizontalAdvance(shown->text()));
    }
}

TEST_F(ChangeQuestionBankDlgTest, ThePickerKeepsTheOrderChosenAndRefusesAnEmptyList) {
    OpenPoll();
    ASSERT_FALSE(HasFatalFailure());

    QuestionBankDlg dlg(block, "POLL");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Select from Question Bank: POLL");
    auto* list = dlg.List();
    ASSERT_EQ(list->count(), 4);
    // Rows count from 0 and questions from 1, so row 1 is question 2.
    EXPECT_EQ(list->item(1)->text(), " 2) REGION");
    auto* entry = dlg.Control<QLineEdit>(kIdBankEntry);
    auto* chosen = dlg.Control<QComboBox>(kIdBankChosen);
    auto texts = [&] {
        QStringList out;
        for (int i = 0; i < chosen->count(); ++i) out << chosen->itemText(i);
        return out;
    };

    // Highlighted 4 then 2: added in list order; the entry shows the list.
    list->clearSelection();
    list->item(3)->setSelected(true);
    list->item(1)->setSelected(true);
    QTest::mouseClick(dlg.Control<QPushButton>(kIdBankArrow), Qt::LeftButton);
    EXPECT_EQ(texts(), QStringList({"REGION", "SEX"}));
    EXPECT_EQ(entry->text(), "2,4");
    // Typing replaces the list, in the order typed.
    entry->clear();
    // The list follows each key, with no OK needed. A range that runs down is taken downwards: 3-1
    // gives 3, 2, 1, hence INCOME first and AGE last.
    QTest::keyClicks(entry, "3-1");
    EXPECT_EQ(texts(), QStringList({"INCOME", "REGION", "AGE"}));
    QTest::mouseClick(dlg.Control<QPushButton>(kIdBankClearAll), Qt::LeftButton);
    EXPECT_EQ(chosen->count(), 0);
    EXPECT_EQ(entry->text(), "");

    rep.Clear();
    QTest::mouseClick(dlg.Control<QPushButton>(kIdOk), Qt::LeftButton);
    EXPECT_EQ(rep.Last(), kNothingPickedMessage);
    EXPECT_TRUE(dlg.isVisible());
    // A double click adds one.
    const QPoint at = list->visualItemRect(list->item(2)).center();
    // A double click begins with an ordinary click. The pair is played in full to show that
    // together they add INCOME once, not twice.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(), QStringList({"INCOME"}));
    QTest::mouseClick(dlg.Control<QPushButton>(kIdOk), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_THAT(dlg.Chosen(), ::testing::ElementsAre(3));
}

// Typed as a user types: each key goes where the focus is, so the box must keep it while the
// list is typed; Return then takes the whole list.
TEST_F(ChangeQuestionBankDlgTest, ATypedListTakesEveryNumberAndReturnAcceptsIt) {
    OpenPoll();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* typed;
        std::vector<int> chosen;
    };
    // A number already taken is skipped, so 3-1,2,4 gives 3, 2, 1, 4. In the last case the second
    // 2 adds nothing, and 9, above the four questions, comes out as 4.
    for (const Case& c : {Case{"1,3", {1, 3}}, Case{"4,1-2", {4, 1, 2}},
                          Case{"3-1,2,4", {3, 2, 1, 4}}, Case{"2, 2,9", {2, 4}}}) {
        SCOPED_TRACE(c.typed);
        QuestionBankDlg dlg(block, "POLL");
        dlg.show();
        // focusWidget returns null while no window of the application is active, so the dialog is
        // made active before the focus is set.
        QApplication::setActiveWindow(&dlg);
        auto* entry = dlg.Control<QLineEdit>(kIdBankEntry);
        entry->setFocus(Qt::MouseFocusReason);
        for (const char key : std::string(c.typed)) {
            QWidget* at = QApplication::focusWidget();
            // Checked before each key: if updating the lists took the focus, the rest of the
            // typing would land elsewhere.
            ASSERT_EQ(at, entry);
            QTest::keyClick(at, key);
        }
        // The text must stay as typed, spaces and repeats included; rewriting it under the user
        // would disturb the next key.
        EXPECT_EQ(entry->text().toStdString(), c.typed);
        auto* chosen = dlg.Control<QComboBox>(kIdBankChosen);
        EXPECT_EQ(chosen->count(), static_cast<int>(c.chosen.size()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Chosen(), c.chosen);
    }
}

// Answers the next modal dialog once it shows.
void AnswerModal(std::function<void(QWidget*)> answer) {
    // Call this before the code that opens the dialog. That call blocks in the dialog's own event
    // loop, where the timer then fires. The answer is captured by copy because this function has
    // returned by then.
    QTimer::singleShot(0, [answer] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        answer(w);
    });
}

void ClickId(QWidget* dlg, int id) {
    // QAbstractButton covers both radio buttons and push buttons, so one helper serves the choices
    // and OK.
    auto* b = ControlAs<QAbstractButton>(dlg, id);
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton);
}

TEST_F(ChangeQuestionBankDlgTest, TheMovesAskThroughTheSharedNameDialogs) {
    fs::create_directories(dir / "survey");
    std::ofstream(dir / "survey" / "pic.bmp") << "survey picture";
    fs::create_directories(folder);
    std::ofstream(folder / "pic.bmp") << "bank picture";

    // Taken: a new name typed into the graphic dialog.
    AnswerModal([](QWidget* w) {
        ClickId(w, 1162);
        auto* name = ControlAs<QLineEdit>(w, 1067);
        // The box is emptied first because typing adds to whatever it already holds.
        name->clear();
        QTest::keyClicks(name, "pic2.bmp");
        ClickId(w, kIdOk);
    });
    const AskGraphicName askGraphic = GraphicNameAsker(nullptr);
    EXPECT_EQ(TransferGraphic(dir / "survey", folder, "pic.bmp", "Q1", askGraphic), "pic2.bmp");
    // Both folders had a pic.bmp, so the contents are read to prove that the survey's picture was
    // the one copied.
    std::ifstream in(folder / "pic2.bmp");
    std::string got;
    std::getline(in, got);
    EXPECT_EQ(got, "survey picture");
    // OK waits for a choice; Escape then gives the graphic up, nothing written.
    AnswerModal([](QWidget* w) {
        ClickId(w, kIdOk);
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(TransferGraphic(dir / "survey", folder, "pic.bmp", "Q1", askGraphic), std::nullopt);

    DataSetShape shape;
    shape.vars = {{"AGE"}, {"REGION"}};
    MakeDataSet(dir / "to.tb4", shape);
    DataSetFile f;
    f.Init();
    ASSERT_TRUE(f.file.Open(dir / "to.tb4", BinFile::Mode::ReadWrite));
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    // The target file has AGE and REGION, so both names asked for below are taken and bring up the
    // dialog.
    const AskQuestionName askName = QuestionNameAsker(f, nullptr);
    AnswerModal([](QWidget* w) {
        ClickId(w, 1162);
        auto* name = ControlAs<QLineEdit>(w, 1067);
        name->clear();
        QTest::keyClicks(name, "AREA");
        ClickId(w, kIdOk);
    });
    EXPECT_EQ(FreeQuestionName(f, "REGION", askName), "AREA");
    AnswerModal([](QWidget* w) {
        // With this choice OK gives the question up and no name comes back, whereas 1162 together
        // with a typed name returns that name.
        ClickId(w, 1161);
        ClickId(w, kIdOk);
    });
    EXPECT_EQ(FreeQuestionName(f, "AGE", askName), std::nullopt);
}

}  // namespace
}  // namespace tb::test
