// The program's message boxes: a question's default button is the one named, so Return
// answers it; without one the box's own default (Yes) stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

}  // namespace
}  // namespace tb
