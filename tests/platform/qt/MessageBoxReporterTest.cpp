// The program's message boxes: a question's default button is the one named, so Return
// answers it; without one the box's own default (Yes) stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/qt/MessageBoxReporter.h"

namespace tb {
namespace {

// Presses Return on the message box once it shows; what its default button said.
struct ReturnPresser {
    QString defaultText;
    void Arm() {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                Arm();
                return;
            }
            if (box->defaultButton()) defaultText = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
};

TEST(MessageBoxReporterTest, ReturnAnswersTheNamedDefault) {
    MessageBoxReporter boxes;
    struct Row {
        const char* name;
        bool named;
        MsgAnswer byDefault;
        bool yes;
    };
    for (const Row& r : {Row{"no default named", false, MsgAnswer::Yes, true},
                         Row{"Yes named", true, MsgAnswer::Yes, true},
                         Row{"No named", true, MsgAnswer::No, false}}) {
        SCOPED_TRACE(r.name);
        ReturnPresser press;
        press.Arm();
        const bool yes = r.named ? boxes.AskYesNo("Cancel without finishing?", "Wizard", r.byDefault)
                                 : boxes.AskYesNo("Cancel without finishing?", "Wizard");
        EXPECT_EQ(yes, r.yes);
        // A named No is the box's default button; Yes is the box's own default anyway.
        if (r.byDefault == MsgAnswer::No) {
            EXPECT_EQ(press.defaultText.remove('&'), "No");
        }
    }
}

// A box shown while the active window is a hidden one (a progress dialog whose task has just
// ended) belongs to the shown window under it, to which the keys go back when it closes; the
// window system may have given the keys back to that window already, or not. With no window
// active (a dialog without a parent has just closed) the box belongs to the modal window still
// open, else to the main window, before any other window shown without a parent (a dialog
// left open beside it). The program's main window is a QMainWindow; without one, the first
// window shown without a parent stands for it.
TEST(MessageBoxReporterTest, ABoxBelongsToAShownWindowAndGivesItTheKeysBack) {
    enum class Active { HiddenReleased, HiddenKept, None, NoneUnderAModal };
    struct Row {
        const char* name;
        Active active;
        bool mainWindow;  // the main window is a QMainWindow, not a plain widget
        bool other;       // another window without a parent is shown, before the main one
    };
    for (const Row& r :
         {Row{"the hidden window gave the keys back", Active::HiddenReleased, true, false},
          Row{"the hidden window is still the active one", Active::HiddenKept, true, false},
          Row{"no window is active", Active::None, true, false},
          Row{"no window is active, a plain main widget", Active::None, false, false},
          Row{"no window is active, another window shown", Active::None, true, true},
          Row{"no window is active, a modal dialog is open", Active::NoneUnderAModal, true, false},
          Row{"no window is active, a modal dialog is open, a plain main widget",
              Active::NoneUnderAModal, false, false},
          Row{"no window is active, a modal dialog and another window are open",
              Active::NoneUnderAModal, true, true}}) {
        SCOPED_TRACE(r.name);
        // A window without a parent shown beside the main window.
        QWidget other;
        if (r.other) other.show();
        std::unique_ptr<QWidget> mainOwner =
            r.mainWindow ? std::make_unique<QMainWindow>() : std::make_unique<QWidget>();
        QWidget& main = *mainOwner;
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QDialog hidden(&main);
        hidden.show();
        hidden.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hidden));
        hidden.hide();
        QDialog modal;  // made without a parent
        QWidget* expected = &main;
        switch (r.active) {
            case Active::HiddenReleased:
                break;
            case Active::HiddenKept:
                QApplication::setActiveWindow(&hidden);
                ASSERT_EQ(QApplication::activeWindow(), &hidden);
                break;
            case Active::NoneUnderAModal:
                modal.setWindowModality(Qt::ApplicationModal);
                modal.show();
                expected = &modal;
                [[fallthrough]];
            case Active::None:
                QApplication::setActiveWindow(nullptr);
                ASSERT_EQ(QApplication::activeWindow(), nullptr);
                break;
        }
        QWidget* owner = &hidden;
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(0, answer);
                return;
            }
            owner = box->parentWidget();
            QTest::keyClick(box, Qt::Key_Return);
        };
        QTimer::singleShot(0, answer);
        MessageBoxReporter boxes;
        boxes.Show("Zo\xEB: 3 rows were read.", "Import ASCII Text File", MsgIcon::Information,
                   MsgButtons::Ok);
        EXPECT_EQ(owner, expected);
    }
}

}  // namespace
}  // namespace tb
