// The program's message boxes keep their caption whole: "File Saved." is shorter than the
// title bar needs for "Tabulor" beside the window's icon and buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>

#include "platform/qt/MessageBoxReporter.h"

namespace tb {
namespace {

TEST(MessageBoxCaption, ShortTextsLeaveTheCaptionWhole) {
    for (const char* text : {"File Saved.", "OK", ""}) {
        SCOPED_TRACE(text);
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tabulor"), QString::fromLatin1(text),
                        QMessageBox::Ok);
        FitCaption(box);
        box.show();
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        // Icon and three buttons of a title bar: at least six lines' heights beside the text.
        EXPECT_GE(box.width(), title.horizontalAdvance(QStringLiteral("Tabulor")) + 6 * title.height());
        box.hide();
    }
}

}  // namespace
}  // namespace tb
