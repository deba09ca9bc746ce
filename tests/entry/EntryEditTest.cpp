// The entry form's edit and list: Tab, Shift+Tab and Enter move the focus and tell the view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "entry/EntryEdit.h"
#include "shell/PostedEvent.h"

namespace tb {
namespace {

// Keeps every PostedEvent delivered to it as an (id, arg) pair in arrival order, so a test can
// check both what was told and how often.
class MessageLog : public QObject {
public:
    bool event(QEvent* e) override {
        // This check is what makes the static_cast below valid; other event types go on to
        // QObject.
        if (e->type() != PostedEvent::EventType()) return QObject::event(e);
        auto* p = static_cast<PostedEvent*>(e);
        messages.push_back({p->id(), static_cast<int>(p->arg())});
        return true;
    }
    std::vector<std::pair<int, int>> messages;
};

struct Form {
    Form() {
        auto* layout = new QVBoxLayout(&window);
        first = new EntryEdit;
        second = new EntryEdit;
        list = new EntryListBox;
        list->addItems({"a", "b"});
        // addWidget hands each widget to window, which then deletes it, and appends it to the
        // window's focus chain, so Tab order is first, second, list.
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, list}) layout->addWidget(w);
        first->nextFieldTarget = second->nextFieldTarget = list->nextFieldTarget = &log;
        window.show();
        QApplication::setActiveWindow(&window);
        // QApplication::focusWidget() is null while no window is active, so the focus checks
        // depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    EntryEdit* first;
    EntryEdit* second;
    EntryListBox* list;
    MessageLog log;
};

TEST(EntryEdit, TabEnterAndShiftTabMoveAndTell) {
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        int startAt;  // 0 first, 1 second
        int focusAfter;
        int arg;
    };
    // Qt reports Shift+Tab as Key_Backtab: from second (1) the focus goes back to first (0) with
    // arg -1, while the forward keys give 0.
    const std::vector<Case> cases = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, 0, 1, 0},
        {"Enter", Qt::Key_Return, Qt::NoModifier, 0, 1, 0},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case starts with an empty log and empty fields, which the count of 1
        // and the empty text rely on.
        Form form;
        EntryEdit* start = c.startAt == 0 ? form.first : form.second;
        start->setFocus();
        QApplication::processEvents();
        QTest::keyClick(start, static_cast<Qt::Key>(c.key), c.mods);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter == 0 ? form.first : form.second);
        // Stops here on an empty log, since messages[0] is read next.
        ASSERT_EQ(form.log.messages.size(), 1u);
        EXPECT_EQ(form.log.messages[0], std::make_pair(kMsgEntryNextField, c.arg));
        EXPECT_EQ(start->text(), "");
    }
}

TEST(EntryEdit, EscapeInsertsNothing) {
    Form form;
    form.first->setFocus();
    QTest::keyClicks(form.first, "ab");
    QTest::keyClick(form.first, Qt::Key_Escape);
    // Text typed beforehand lets this catch Escape clearing the field as well as adding a
    // character.
    EXPECT_EQ(form.first->text(), "ab");
    EXPECT_TRUE(form.log.messages.empty());
}

TEST(EntryListBox, EnterTellsAndArrowsStayInTheList) {
    Form form;
    form.list->setCurrentRow(0);
    form.list->setFocus();
    QTest::keyClick(form.list, Qt::Key_Down);
    EXPECT_EQ(form.list->currentRow(), 1);
    QTest::keyClick(form.list, Qt::Key_Return);
    QApplication::processEvents();
    // Events are processed after both keys, so a count of 1 also shows that Down told nothing.
    ASSERT_EQ(form.log.messages.size(), 1u);
    EXPECT_EQ(form.log.messages[0].first, kMsgEntryNextField);
}

}  // namespace
}  // namespace tb
