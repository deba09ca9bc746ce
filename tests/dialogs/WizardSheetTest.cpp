// The shared wizard sheet by the keyboard: each page takes typing in its first field (or the
// one it chose), Tab leaves a description box for the next field, Return presses Next and then
// Finish wherever the focus is, and a page without fields leaves the focus where Return still
// finishes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/VarEntryEdit.h"
#include "dialogs/WizardRules.h"
#include "dialogs/WizardSheet.h"
#include "shell/CommandIds.h"
#include "shell/PostedEvent.h"

namespace tb {
namespace {

// A page of the widgets a wizard page holds, in this order: a read-only text, a radio button,
// an entry box, a description box and another entry box; `chooses` gives the focus to the
// last box itself.
class FieldsPage : public WizardPage {
public:
    FieldsPage(int id, bool chooses, int buttons) : WizardPage(id, QString()), chooses_(chooses),
                                                    buttons_(buttons) {
        auto* layout = new QVBoxLayout(this);
        auto* about = new QPlainTextEdit(QStringLiteral("what the page does"), this);
        about->setReadOnly(true);
        layout->addWidget(about);
        layout->addWidget(new QRadioButton(QStringLiteral("a choice"), this));
        first = new QLineEdit(this);
        description = new QPlainTextEdit(this);
        second = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(description);
        layout->addWidget(second);
    }
    void OnSetActive() override {
        Sheet()->SetWizardButtons(buttons_);
        if (chooses_) second->setFocus();
    }
    QLineEdit* first = nullptr;
    QPlainTextEdit* description = nullptr;
    QLineEdit* second = nullptr;

private:
    bool chooses_;
    int buttons_;
};

class TextPage : public WizardPage {
public:
    TextPage() : WizardPage(3, QString()) {
        (new QVBoxLayout(this))->addWidget(new QLabel(QStringLiteral("Click Finish."), this));
    }
    void OnSetActive() override { Sheet()->SetWizardButtons(kWizBack | kWizFinish); }
};

void Key(QDialog& d, Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : &d, key);
}

TEST(WizardSheet, EachPageTakesTypingAndReturnGoesOnToFinish) {
    WizardSheet sheet(QStringLiteral("Keys"));
    auto* p1 = new FieldsPage(1, false, kWizNext);
    auto* p2 = new FieldsPage(2, false, kWizBack | kWizNext);
    auto* p3 = new FieldsPage(3, true, kWizBack | kWizNext);
    for (WizardPage* p : std::initializer_list<WizardPage*>{p1, p2, p3, new TextPage})
        sheet.AddPage(p);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));

    // The second page is reached from a field of the first, so the switch of pages leaves the
    // focus on its read-only box: no choice of the page, its first field takes the typing.
    struct Step {
        QLineEdit* typedInto;  // where the typing must land
        const char* text;
    };
    const Step steps[] = {{p1->first, "GROUP"}, {p2->first, "INCOME"}, {p3->second, "HOURS"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(QApplication::focusWidget(), s.typedInto);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(s.text));
        EXPECT_EQ(s.typedInto->text(), QString::fromLatin1(s.text));
        Key(sheet, Qt::Key_Return);
    }
    ASSERT_EQ(sheet.ActiveIndex(), 3);
    // Tab goes from the name through the description to the next box; the description keeps
    // no tab character.
    for (int i = 0; i < 3; ++i) sheet.Back();
    ASSERT_EQ(sheet.ActiveIndex(), 0);
    ASSERT_EQ(QApplication::focusWidget(), p1->first);
    Key(sheet, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), p1->description);
    QTest::keyClicks(p1->description, QStringLiteral("Class group"));
    Key(sheet, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), p1->second);
    EXPECT_EQ(p1->description->toPlainText(), QStringLiteral("Class group"));
    // Return goes on from wherever the focus was left, to Finish.
    for (int i = 0; i < 3; ++i) Key(sheet, Qt::Key_Return);
    ASSERT_EQ(sheet.ActiveIndex(), 3);
    Key(sheet, Qt::Key_Return);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.isVisible());
}

// A page of three variable roles (as the typology's): an entry box that took its variable
// hands the focus to the next empty role, and after the last (or when none is empty) to Next,
// so that Return goes on.
class RolesPage : public WizardPage {
public:
    RolesPage() : WizardPage(1, QString()) {
        auto* layout = new QVBoxLayout(this);
        for (VarEntryEdit*& r : roles) layout->addWidget(r = new VarEntryEdit(this));
    }
    void OnSetActive() override { Sheet()->SetWizardButtons(kWizNext); }
    VarEntryEdit* roles[3] = {};
};

TEST(WizardSheet, ATakenRoleGoesOnToTheNextEmptyRoleThenToNext) {
    struct Case {
        const char* name;
        int from;                      // the role that took its variable
        std::vector<int> filled;       // roles that hold a name
        int want;                      // the role that gets the focus, -1 for Next
    };
    const Case cases[] = {
        {"first to second", 0, {0}, 1},
        {"over a filled one", 0, {0, 1}, 2},
        {"last to Next", 2, {0, 1, 2}, -1},
        {"never back to an earlier empty one", 1, {1}, 2},
        {"all filled", 1, {0, 1, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardSheet sheet(QStringLiteral("Roles"));
        auto* page = new RolesPage;
        sheet.AddPage(page);
        sheet.show();
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        for (int i : c.filled) page->roles[i]->setText(QStringLiteral("AGE"));
        page->roles[c.from]->setFocus();
        PostCommand(&sheet, kCmdNextRoleField);
        QCoreApplication::processEvents();
        if (c.want >= 0) {
            EXPECT_EQ(QApplication::focusWidget(), page->roles[c.want]);
        } else {
            auto* next = qobject_cast<QPushButton*>(QApplication::focusWidget());
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->text(), QStringLiteral("&Next >"));
        }
        sheet.hide();
    }
}

// A page's own button (one that opens a sub-dialog) keeps the focus after it was pressed;
// Return then still goes on to Next and Finish, and the button is not pressed again.
class ButtonPage : public WizardPage {
public:
    explicit ButtonPage(int buttons) : WizardPage(1, QString()), buttons_(buttons) {
        button = new QPushButton(QStringLiteral("Select Variables"), this);
        (new QVBoxLayout(this))->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
    }
    void OnSetActive() override { Sheet()->SetWizardButtons(buttons_); }
    QPushButton* button = nullptr;
    int pressed = 0;

private:
    int buttons_;
};

TEST(WizardSheet, ReturnOnAPagesOwnButtonGoesOnToNextAndFinish) {
    WizardSheet sheet(QStringLiteral("Buttons"));
    auto* first = new ButtonPage(kWizNext);
    auto* last = new ButtonPage(kWizBack | kWizFinish);
    sheet.AddPage(first);
    sheet.AddPage(last);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    for (ButtonPage* page : {first, last}) {
        page->button->setFocus();
        QTest::keyClick(page->button, Qt::Key_Space);  // pressed once, as by its user
        ASSERT_EQ(QApplication::focusWidget(), page->button);
        QTest::keyClick(page->button, Qt::Key_Return);
        EXPECT_EQ(page->pressed, 1);
    }
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.isVisible());
}

}  // namespace
}  // namespace tb
