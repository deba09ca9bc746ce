// The small shared dialogs on the STATES sample: Case Names from the frame's menu, the
// name-conflict dialogs, Collapse Categories, Select One Case and Search Variable List.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "FakeControls.h"
#include "shell/FrameTestSupport.h"
#include "platform/qt/QtText.h"
#include "dialogs/CaseNamesDlg.h"
#include "dialogs/CollapseCategoriesDlg.h"
#include "shell/DlgControlIds.h"
#include "dialogs/DupVarNameDlg.h"
#include "dialogs/GraphicNameDlg.h"
#include "dialogs/NewVarNameDlg.h"
#include "dialogs/SearchVarListDlg.h"
#include "platform/TypedText.h"
#include "dialogs/SelectOneCaseDlg.h"
#include "dialogs/SettingsDialogs.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

void Click(const QWidget* parent, int id) {
    auto* button = ControlAs<QAbstractButton>(parent, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
}

void Type(const QWidget* parent, int id, const QString& text) {
    auto* edit = ControlAs<QLineEdit>(parent, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}

QString TextOf(const QWidget* parent, int id) {
    return ControlAs<QLabel>(parent, id)->text();
}

// The STATES sample open in a document behind a frame with this folder's dialogs.
class StatesTest : public FrameFixture {
protected:
    ScratchDir dir;
    void SetUp() override {
        FrameFixture::SetUp();
        InstallSettingsDialogs(*frame, doc);
    }
    void OpenStates() {
        const fs::path path = dir / "STATES.tb4";
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources" / "samples" / "STATES.tb4", path);
        ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
        reporter.Clear();
    }
};

TEST_F(StatesTest, CaseNamesFromTheMenuListEveryCaseInOrder) {
    EXPECT_TRUE(frame->ExecuteCommand(32823));
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"You must open a file first."});
    reporter.Clear();
    OpenStates();

    auto seen = std::make_shared<QStringList>();
    QTimer::singleShot(0, [seen] {
        auto* dlg = qobject_cast<CaseNamesDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        for (int i = 0; i < dlg->List()->count(); ++i) *seen << dlg->List()->item(i)->text();
        Click(dlg, kIdOk);
    });
    QAction* item = nullptr;
    for (QAction* top : frame->menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (a->data().toInt() == 32823) item = a;
    ASSERT_NE(item, nullptr);
    frame->UpdateCommandUI();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_EQ(seen->size(), 50);
    EXPECT_EQ(seen->at(0), "    1) Alabama");
    EXPECT_EQ(seen->at(49), "   50) Wyoming");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(StatesTest, CaseBlockOfTheCaseNamesLimitsAndSearches) {
    OpenStates();
    CaseNamesDlg dlg(doc.dataSet);
    ASSERT_TRUE(dlg.Loaded());
    CaseList& block = dlg.Block();
    std::vector<std::int32_t> chosen;
    block.chosen = &chosen;
    FakeCombo combo;
    for (int n = 1; n <= kMostChosenCases; ++n) combo.items.emplace_back("case", 100000 + n);
    int count = 0;
    dlg.List()->setCurrentRow(3);
    EXPECT_EQ(block.AddHighlighted(combo, 1, count), 0);
    EXPECT_EQ(reporter.Last(), "Can't add more than 1000.");
    EXPECT_EQ(reporter.Entries().back().caption, "Maximum Cases");
    combo.items.pop_back();
    EXPECT_EQ(block.AddHighlighted(combo, 1, count), 1);
    EXPECT_EQ(combo.items.back().first, " 4) Arkansas");

    FakeText typed("ebra");
    const int n = block.ParseCaseEntry(typed, "Case", true);
    EXPECT_EQ(dlg.List()->item(n - 1)->text(), QString("%1) Nebraska").arg(n, 5));
    EXPECT_EQ(typed.text, "Nebraska");
}

TEST_F(StatesTest, NewNameMustBeValidAndFree) {
    OpenStates();
    NewVarNameDlg dlg(doc.dataSet, "INCOME", false);
    dlg.show();
    EXPECT_EQ(TextOf(&dlg, 1260),
              "An existing variable has the same name.  You must provide a "
              "name for the new variable:");
    EXPECT_TRUE(ControlById(&dlg, kIdCancel)->isVisible());
    EXPECT_EQ(ControlAs<QLineEdit>(&dlg, 1067)->maxLength(), 10);
    struct Case {
        const char* typed;
        std::string message;
    };
    const Case refused[] = {{"INCOME", "Variable 6 already has this name."},
                            {"9LIVES", "Variable name may not begin with number."},
                            {"", "Variable must be named."}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        reporter.Clear();
        Type(&dlg, 1067, c.typed);
        Click(&dlg, kIdOk);
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(dlg.isVisible());
    }
    reporter.Clear();
    Type(&dlg, 1067, "WEALTH");
    Click(&dlg, kIdOk);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Name(), "WEALTH");
    EXPECT_TRUE(reporter.Empty());

    NewVarNameDlg required(doc.dataSet, "", true);
    required.show();
    EXPECT_EQ(TextOf(&required, 1260), "You must provide a name for this variable.");
    EXPECT_EQ(ControlById(&required, kIdCancel), nullptr);
}

TEST_F(StatesTest, DuplicateNameIsDroppedOrRenamedToAFreeName) {
    OpenStates();
    DupVarNameDlg dlg(doc.dataSet, 6, "INCOME");
    dlg.show();
    EXPECT_EQ(TextOf(&dlg, 1260), "Variable 6 already has this name: INCOME.");
    EXPECT_FALSE(ControlAs<QRadioButton>(&dlg, 1161)->isChecked());
    EXPECT_FALSE(ControlAs<QRadioButton>(&dlg, 1162)->isChecked());
    EXPECT_EQ(dlg.Choice(), -1);
    auto* name = ControlAs<QLineEdit>(&dlg, 1067);
    EXPECT_TRUE(name->isReadOnly());
    Click(&dlg, 1162);
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_EQ(dlg.Choice(), 1);
    Click(&dlg, kIdOk);  // the same name again
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"Variable 6 already has this name."});
    EXPECT_TRUE(dlg.isVisible());
    reporter.Clear();
    name->setText("A\"B");
    Click(&dlg, kIdOk);
    EXPECT_EQ(reporter.Last(), "Variable name may not contain a quotation mark.");
    name->setText("INCOME2");
    Click(&dlg, kIdOk);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Name(), "INCOME2");

    DupVarNameDlg drop(doc.dataSet, 6, "INCOME");
    drop.show();
    Click(&drop, 1161);
    Click(&drop, kIdOk);
    EXPECT_EQ(drop.result(), QDialog::Accepted);
    EXPECT_EQ(drop.Choice(), 0);
}

TEST(SmallDialogs, GraphicNameAnswersMinusOneBeforeAChoice) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    {
        GraphicNameDlg dlg("flag.png");
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), "Name of Graphic");
        EXPECT_EQ(TextOf(&dlg, 1260), "A graphic with this name already exists.");
        EXPECT_EQ(ControlById(&dlg, kIdCancel), nullptr);
        EXPECT_EQ(dlg.Choice(), -1);
    }
    GraphicNameDlg dlg("flag.png");
    dlg.show();
    auto* name = ControlAs<QLineEdit>(&dlg, 1067);
    Click(&dlg, 1162);
    EXPECT_FALSE(name->isReadOnly());
    name->setText("flag2.png");
    Click(&dlg, 1161);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(dlg.Choice(), 0);
    Click(&dlg, 1162);
    Click(&dlg, kIdOk);
    EXPECT_EQ(dlg.Choice(), 1);
    EXPECT_EQ(dlg.Name(), "flag2.png");
    EXPECT_TRUE(reporter.Empty());
}

// Both questions with two answers: before a choice OK is grey and neither a click nor Return
// answers for the user; Escape still closes; a choice makes OK answer.
TEST_F(StatesTest, NameDialogsWaitForAChoiceBeforeOk) {
    OpenStates();
    struct Case {
        const char* name;
        std::function<std::unique_ptr<NameChoiceDlg>()> make;
    };
    const Case cases[] = {
        {"graphic", [] { return std::make_unique<GraphicNameDlg>("flag.png"); }},
        {"variable", [&] { return std::make_unique<DupVarNameDlg>(doc.dataSet, 6, "INCOME"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int choice : {-1, 1161, 1162}) {
            SCOPED_TRACE(choice);
            std::unique_ptr<NameChoiceDlg> dlg = c.make();
            dlg->show();
            QApplication::setActiveWindow(dlg.get());
            auto* ok = ControlAs<QPushButton>(dlg.get(), kIdOk);
            EXPECT_FALSE(ok->isEnabled());
            Click(dlg.get(), kIdOk);
            QTest::keyClick(dlg.get(), Qt::Key_Return);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(dlg->Choice(), -1);
            if (choice < 0) {
                QTest::keyClick(dlg.get(), Qt::Key_Escape);
                EXPECT_FALSE(dlg->isVisible());
                EXPECT_EQ(dlg->result(), QDialog::Rejected);
                continue;
            }
            Click(dlg.get(), choice);
            EXPECT_TRUE(ok->isEnabled());
            if (choice == 1162) ControlAs<QLineEdit>(dlg.get(), 1067)->setText("OTHER2");
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg.get(),
                            Qt::Key_Return);
            EXPECT_EQ(dlg->result(), QDialog::Accepted);
            EXPECT_EQ(dlg->Choice(), choice - 1161);
        }
    }
}

TEST(SmallDialogs, CollapseCategoriesDropGivesABlankLabel) {
    CollapseCategoriesDlg create;
    create.show();
    EXPECT_TRUE(ControlAs<QRadioButton>(&create, 1118)->isChecked());
    Type(&create, 1067, "LOW");
    Click(&create, kIdOk);
    EXPECT_EQ(create.Label(), "LOW");
    EXPECT_EQ(create.Convert(), 0);

    CollapseCategoriesDlg drop;
    drop.show();
    Type(&drop, 1067, "LOW");
    Click(&drop, 1119);
    Click(&drop, kIdOk);
    EXPECT_EQ(drop.Label(), " ");
    EXPECT_EQ(drop.Convert(), 1);
}

TEST(SmallDialogs, SelectOneCaseTicksExactlyOne) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    std::vector<std::string> names;
    for (int i = 1; i <= 40; ++i) names.push_back("CASE" + std::to_string(i));
    SelectOneCaseDlg dlg(names, 12);
    dlg.resize(300, 400);
    dlg.show();
    QListWidget* list = dlg.List();
    EXPECT_EQ(list->item(11)->checkState(), Qt::Checked);
    // Case 12 is the sixth line shown.
    EXPECT_EQ(list->indexAt(QPoint(2, 2)).row(), 6);
    EXPECT_EQ(list->indexAt(list->visualItemRect(list->item(11)).center()).row(), 11);

    list->item(30)->setCheckState(Qt::Checked);  // ticking the box
    EXPECT_EQ(list->item(11)->checkState(), Qt::Unchecked);
    list->scrollToItem(list->item(7));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(7)).center());
    int ticked = 0;
    for (int k = 0; k < list->count(); ++k) ticked += list->item(k)->checkState() == Qt::Checked;
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(list->item(7)->checkState(), Qt::Checked);
    Click(&dlg, kIdOk);
    EXPECT_EQ(dlg.Chosen(), 8);

    SelectOneCaseDlg none(names, -1);
    none.show();
    Click(&none, kIdOk);
    EXPECT_EQ(reporter.Last(), "Please check a case (by clicking on name)");
    EXPECT_EQ(reporter.Entries().back().caption, "No Selection");
    EXPECT_TRUE(none.isVisible());
    EXPECT_EQ(none.Chosen(), -1);
}

TEST_F(StatesTest, SearchWithAllOrAnyOfTheWords) {
    OpenStates();
    VarSelection block;
    block.dataSet = &doc.dataSet;
    block.document = &doc;
    struct Case {
        const char* name;
        QString first, second;
        int option;
        std::vector<std::int16_t> matches;
        std::string message;
    };
    const Case cases[] = {
        {"all", "murder", "1973", 1261, {12}, ""},
        {"any", "murder", "1973", 1262, {8, 12, 13, 14, 15}, ""},
        {"nothing found", "zebra", "", 1261, {}, "No variables found."},
        {"nothing typed", "", "", 1261, {}, "Please enter search text, or press Cancel."},
        // A letter the file lacks is refused and named, never searched for as "?".
        {"a letter the file lacks", "murder", QStringLiteral("\u03a9"), 1262, {},
         UnstorableLettersMessage({U'\u03a9'})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        SearchVarListDlg dlg(block);
        dlg.show();
        Type(&dlg, 1102, c.first);
        Type(&dlg, 1103, c.second);
        Click(&dlg, c.option);
        Click(&dlg, kIdOk);
        EXPECT_EQ(reporter.Last(), c.message);
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.message.empty());
        if (c.message.empty()) {
            EXPECT_EQ(dlg.Matches(), c.matches);
        }
    }
    // The words of the last search that found something come back, with its option.
    SearchVarListDlg again(block);
    again.show();
    EXPECT_EQ(ControlAs<QLineEdit>(&again, 1102)->text(), "murder");
    EXPECT_EQ(ControlAs<QLineEdit>(&again, 1103)->text(), "1973");
    EXPECT_TRUE(ControlAs<QRadioButton>(&again, 1262)->isChecked());
    EXPECT_EQ(QApplication::focusWidget() == ControlById(&again, 1103) ||
                  again.focusWidget() == ControlById(&again, 1103),
              true);
    Click(&again, 1042);
    EXPECT_TRUE(ControlAs<QLineEdit>(&again, 1103)->text().isEmpty());
}

TEST_F(StatesTest, OldVersionSearchOffersTheFirstBoxOnly) {
    OpenStates();
    doc.dataSet.header.SetVersion(3);
    VarSelection block;
    block.dataSet = &doc.dataSet;
    SearchVarListDlg dlg(block);
    EXPECT_EQ(TextOf(&dlg, 1260),
              "Type word or phrase to be used in searching variables. (Other options are "
              "available only for TB4 files.)");
    EXPECT_TRUE(ControlById(&dlg, 1102)->isEnabled());
    for (int id : {1103, 1104, 1261, 1262}) EXPECT_FALSE(ControlById(&dlg, id)->isEnabled()) << id;
    doc.dataSet.header.SetVersion(4);
}

}  // namespace
}  // namespace tb::test
