// Windows as the application-wide fitter shows them: a dialog the program did not place opens
// centred over its parent or the screen with the size it settles on when shown, within the
// screen's available area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/qt/WindowPlacement.h"

namespace tb {
namespace {

TEST(WindowFitter, UnplacedDialogsOpenCentredWithinTheScreen) {
    WindowFitter fitter;
    qApp->installEventFilter(&fitter);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A message box sizes itself as it is shown: a line longer than the screen is wrapped then.
    const QString longLine = QStringLiteral(
        "\"STATES.tb4\" is already open in another Tabulor program.  If both "
        "programs save it, the one saved last replaces the other's changes.  "
        "Open it read-only here?  You can work with it; while it is open there, "
        "your changes can be saved only under a different name with Save As.");
    struct Case {
        const char* name;
        bool withParent;
        QString text;
    };
    const Case cases[] = {
        {"a long message, no parent", false, longLine},
        {"a long message over the window", true, longLine},
        {"a short message over the window", true, QStringLiteral("File Saved.")},
    };
    QWidget window;
    window.setGeometry(area.x() + 40, area.y() + 30, area.width() - 80, area.height() - 60);
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tabulor"), c.text,
                        QMessageBox::Yes | QMessageBox::No, c.withParent ? &window : nullptr);
        box.show();
        QApplication::processEvents();
        const QRect shown = box.geometry();
        const QPoint middle = c.withParent ? window.geometry().center() : area.center();
        EXPECT_TRUE(area.contains(box.frameGeometry()));
        EXPECT_LE(std::abs(shown.center().x() - middle.x()), 2)
            << shown.x() << " " << shown.width();
        EXPECT_LE(std::abs(shown.center().y() - middle.y()), 2)
            << shown.y() << " " << shown.height();
        box.hide();
    }
    qApp->removeEventFilter(&fitter);
}

}  // namespace
}  // namespace tb
