// The variable- and case-entry controls in a small dialog, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "datastore/VarsFixture.h"
#include "dialogs/CaseList.h"
#include "dialogs/CaseListCombo.h"
#include "shell/CommandIds.h"
#include "shell/PostedEvent.h"
#include "dialogs/RoleLists.h"
#include "dialogs/RoleMenus.h"
#include "dialogs/VarDescEdit.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "dialogs/VarListComboEdit.h"
#include "shell/VarSelection.h"

namespace tb::test {
namespace {

// A dialog that keeps the commands and messages posted to it.
class RecordingDialog : public QDialog {
public:
    std::vector<std::pair<int, std::intptr_t>> commands;
    std::vector<std::pair<int, std::intptr_t>> messages;

protected:
    bool event(QEvent* e) override {
        if (e->type() == PostedEvent::EventType()) {
            auto* p = static_cast<PostedEvent*>(e);
            (p->kind() == PostedEvent::Kind::Command ? commands : messages)
                .emplace_back(p->id(), p->arg());
            return true;
        }
        return QDialog::event(e);
    }
};

class CountingEditor : public SubsetEditor {
public:
    int modified = 0;
    int AddSubsetCondition(ComboControl&, int) override { return 0; }
    void RemoveSubsetCondition(ComboControl&) override {}
    void ModifySubsetCondition(ComboControl&) override { ++modified; }
};

class VarEntryControlsTest : public VarsTest {
protected:
    VarSelection s;
    RecordingDialog dialog;
    QListWidget* listWidget = nullptr;
    std::unique_ptr<ListWidgetControl> list;
    std::unique_ptr<DescriptionText> description;
    VarListCombo* combo = nullptr;
    VarEntryEdit* entry = nullptr;
    VarDescEdit* desc = nullptr;
    int okClicks = 0;

    void SetUp() override {
        MakeFile(20, 10);
        for (const char* name : {"REGION", "INCOME", "AGE", "VOTE"}) AddVar(name);
        auto* layout = new QVBoxLayout(&dialog);
        listWidget = new QListWidget;
        listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
        desc = new VarDescEdit;
        combo = new VarListCombo;
        entry = new VarEntryEdit;
        auto* ok = new QPushButton("OK");
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        for (QWidget* w : std::initializer_list<QWidget*>{listWidget, desc, combo, entry, ok})
            layout->addWidget(w);
        QWidget::setTabOrder(combo, entry);
        QWidget::setTabOrder(entry, ok);
        list = std::make_unique<ListWidgetControl>(listWidget);
        description = std::make_unique<DescriptionText>(desc);
        s.dataSet = &f;
        s.listBox = list.get();
        s.descriptionBox = description.get();
        s.notifyDialog = [this](int m) { PostPrivateMessage(&dialog, m); };
        combo->kind = kRoleMain;
        combo->roleName = "Independent";
        combo->required = 1;
        combo->block = &s;
        combo->arrowId = 1028;
        combo->fieldNumber = 1;
        entry->roleName = "Dependent";
        entry->block = &s;
        entry->arrowId = 1029;
        entry->fieldNumber = 2;
        s.FillVariableList();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
    }

    void Focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        dialog.commands.clear();
        dialog.messages.clear();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
        // Twice: a focus move is posted, and the field it reaches posts to the dialog.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    bool Has(const std::vector<std::pair<int, std::intptr_t>>& v, int id, std::intptr_t arg) {
        return std::find(v.begin(), v.end(), std::make_pair(id, arg)) != v.end();
    }
};

TEST_F(VarEntryControlsTest, TabMovesToTheNextFieldAndBack) {
    Focus(combo);
    Key(Qt::Key_Tab);
    EXPECT_TRUE(entry->hasFocus());
    EXPECT_EQ(s.focusField, 2);
    EXPECT_TRUE(Has(dialog.messages, kMsgMakeDefault, 1029));
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(combo->hasFocus() || combo->lineEdit()->hasFocus());
    EXPECT_EQ(s.focusField, 1);
    EXPECT_TRUE(Has(dialog.messages, kMsgMakeDefault, 1028));
}

TEST_F(VarEntryControlsTest, EnterInTheComboResolvesAndKeepsTheDialogOpen) {
    Focus(combo);
    Key(Qt::Key_Return);  // empty, nothing chosen, required
    EXPECT_EQ(reporter.Last(), "You must choose a Independent");
    EXPECT_TRUE(dialog.commands.empty());
    Type("inc");
    Key(Qt::Key_Return);
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "INCOME");
    EXPECT_EQ(s.matrix.listed, 1);
    EXPECT_EQ(s.matrix.vars[1].number, 2);
    EXPECT_TRUE(combo->lineEdit()->text().isEmpty());
    Type("4");
    Key(Qt::Key_Enter);
    EXPECT_EQ(combo->itemText(1), "VOTE");
    // The emptied entry shows the list that was made, greyed until typed over.
    EXPECT_TRUE(combo->lineEdit()->text().isEmpty());
    EXPECT_EQ(combo->lineEdit()->placeholderText(), "INCOME, VOTE");
    Type("nothing");
    Key(Qt::Key_Return);
    EXPECT_EQ(reporter.Last(), "Can't match name for Independent");
    EXPECT_EQ(combo->lineEdit()->text(), "nothing");
    combo->lineEdit()->clear();
    Key(Qt::Key_Return);  // empty with variables chosen: on to the next field
    EXPECT_TRUE(Has(dialog.commands, kCmdNextRoleField, VarListComboEdit::kLeftEmpty));
    EXPECT_EQ(s.lastKeyField, 1);
    EXPECT_EQ(okClicks, 0);
    EXPECT_TRUE(dialog.isVisible());
}

// A typed letter the file lacks is no "?": it matches no name, even one holding a "?", in the
// combo and in the entry box alike.
TEST_F(VarEntryControlsTest, LettersTheFileLacksMatchNoNameHoldingAQuestionMark) {
    AddVar("Q1?");
    s.FillVariableList();
    Focus(combo);
    combo->lineEdit()->setText(QStringLiteral("\u03a9"));
    Key(Qt::Key_Return);
    EXPECT_EQ(reporter.Last(), "Can't match name for Independent");
    EXPECT_EQ(s.matrix.listed, 0);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("\u03a9"));
    reporter.Clear();
    Focus(entry);
    entry->setText(QStringLiteral("Q1\u03a9"));
    Key(Qt::Key_Return);
    EXPECT_EQ(reporter.Last(), "Can't match name for Dependent");
    EXPECT_LT(entry->lastResult, 1);
    EXPECT_EQ(entry->text(), QStringLiteral("Q1\u03a9"));
    // The name itself still matches.
    reporter.Clear();
    entry->setText(QStringLiteral("q1?"));
    Key(Qt::Key_Return);
    EXPECT_EQ(entry->text(), "Q1?") << reporter.Last();
    EXPECT_EQ(entry->lastResult, 5);
}

TEST_F(VarEntryControlsTest, EnterInAnEntryBoxResolvesTheNameAndMovesOn) {
    Focus(entry);
    Type("3");
    Key(Qt::Key_Return);
    EXPECT_EQ(entry->text(), "AGE");
    EXPECT_EQ(entry->lastResult, 3);
    EXPECT_TRUE(Has(dialog.commands, kCmdNextRoleField, 0));
    EXPECT_EQ(s.lastKeyField, 2);
    // Linked to a combo, the variable goes there and the box empties.
    entry->combo = combo;
    entry->clear();
    Type("reg");
    Key(Qt::Key_Return);
    EXPECT_EQ(combo->itemText(0), "REGION");
    EXPECT_TRUE(entry->text().isEmpty());
    entry->clear();
    Type("0");
    dialog.commands.clear();
    Key(Qt::Key_Return);
    EXPECT_EQ(reporter.Last(), "Bad variable number for Dependent");
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_EQ(okClicks, 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(VarEntryControlsTest, ListKeysMoveTheHighlightNotTheCaret) {
    Focus(combo);
    Type("AG");
    ASSERT_EQ(listWidget->currentRow(), 0);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(listWidget->currentRow(), 2);
    Key(Qt::Key_Up);
    EXPECT_EQ(listWidget->currentRow(), 1);
    EXPECT_EQ(combo->lineEdit()->text(), "AG");
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 2);
}

TEST_F(VarEntryControlsTest, BackspaceEditsTextOrRemovesTheSelectedVariable) {
    for (int n : {1, 3}) combo->AddVariable(n);
    Focus(combo);
    combo->setCurrentIndex(0);
    combo->lineEdit()->setText("AB");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(combo->lineEdit()->text(), "A");
    EXPECT_EQ(combo->count(), 2);
    combo->lineEdit()->clear();
    Key(Qt::Key_Backspace);
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "AGE");
    EXPECT_EQ(combo->lineEdit()->placeholderText(), "AGE");
    EXPECT_EQ(s.matrix.listed, 1);
    EXPECT_EQ(s.matrix.vars[1].number, 3);
    combo->OnDeleteAll();
    EXPECT_EQ(combo->lineEdit()->placeholderText(), "");
}

TEST_F(VarEntryControlsTest, ContextMenusSendTheirCommands) {
    for (int n : {1, 2, 4}) combo->AddVariable(n);
    const auto texts = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) out << a->text();
        return out;
    };
    const auto trigger = [](QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) a->trigger();
        QApplication::processEvents();
    };
    std::unique_ptr<QMenu> menu(combo->CreateContextMenu(nullptr));
    ASSERT_TRUE(menu);
    EXPECT_EQ(texts(menu.get()), (QStringList{"Delete", "Delete All"}));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());  // nothing selected
    combo->setCurrentIndex(1);
    menu.reset(combo->CreateContextMenu(nullptr));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    trigger(menu.get(), "Delete");
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(s.matrix.listed, 2);
    EXPECT_EQ(s.matrix.vars[2].number, 4);
    trigger(menu.get(), "Delete All");
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(s.matrix.listed, 0);

    CountingEditor editor;
    s.subsets = &editor;
    combo->kind = kRoleSubset;
    menu.reset(combo->CreateContextMenu(nullptr));
    EXPECT_EQ(texts(menu.get()), (QStringList{"Modify", "Delete", "Delete All"}));
    trigger(menu.get(), "Modify");
    EXPECT_EQ(editor.modified, 1);
    combo->kind = 0;
    EXPECT_EQ(combo->CreateContextMenu(nullptr), nullptr);
}

TEST_F(VarEntryControlsTest, SelectingInTheComboShowsTheDescription) {
    combo->AddVariable(4);
    combo->setCurrentIndex(-1);
    s.shownVariable = -1;
    emit combo->activated(0);
    EXPECT_EQ(s.shownVariable, 4);
    EXPECT_TRUE(combo->lineEdit()->text().isEmpty());
    EXPECT_TRUE(desc->isReadOnly());
}

TEST_F(VarEntryControlsTest, CaseComboTakesTypedCases) {
    std::vector<std::int32_t> chosen;
    std::vector<std::string> names{"OHIO", "IOWA", "UTAH"};
    f.header.SetNumCases(3);
    CaseList cases;
    cases.dataSet = &f;
    cases.chosen = &chosen;
    cases.caseNames = &names;
    auto* caseCombo = new CaseListCombo;
    dialog.layout()->addWidget(caseCombo);
    caseCombo->kind = 17;
    caseCombo->roleName = "Case";
    caseCombo->block = &cases;
    caseCombo->fieldNumber = 3;
    Focus(caseCombo);
    Type("ta");
    Key(Qt::Key_Return);
    Type("1");
    Key(Qt::Key_Return);
    EXPECT_EQ(caseCombo->count(), 2);
    EXPECT_EQ(caseCombo->itemText(0), " 3) UTAH");
    EXPECT_EQ(cases.chosenCount, 2);
    EXPECT_EQ(std::vector<int>(chosen.begin(), chosen.end()), (std::vector<int>{3, 1}));
    Key(Qt::Key_Return);  // empty: on to the next field
    EXPECT_TRUE(Has(dialog.commands, kCmdNextRoleField, 0));
    EXPECT_EQ(okClicks, 0);
}

}  // namespace
}  // namespace tb::test
