// The program's message boxes: a question's default button is the one named, so Return
// answers it; without one the box's own default (Yes) stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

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
// ended) belongs to the shown window under it, to which the keys go back when it closes.
TEST(MessageBoxReporterTest, ABoxBelongsToAShownWindowAndGivesItTheKeysBack) {
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QDialog hidden(&main);
    hidden.show();
    hidden.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hidden));
    hidden.hide();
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
    EXPECT_EQ(owner, &main);
}

}  // namespace
}  // namespace tb
