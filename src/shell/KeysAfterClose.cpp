#include "shell/KeysAfterClose.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "platform/qt/MessageBoxReporter.h"
#include "shell/CMainFrame.h"

namespace tb {

KeysAfterClose::KeysAfterClose() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

KeysAfterClose::~KeysAfterClose() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

QWidget* KeysAfterClose::WindowAfter(QWidget* closed) {
    return WindowAfter(
        closed, closed && closed->parentWidget() ? closed->parentWidget()->window() : nullptr);
}

QWidget* KeysAfterClose::WindowAfter(QWidget* closed, QWidget* owner) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != closed && modal->isVisible()) return modal;
    // A window made without a parent (or whose own windows are all hidden) gives the keys to
    // the main window.
    if (QWidget* shown = NearestShownWindow(owner)) return shown;
    return ShownMainWindow(closed);
}

bool KeysAfterClose::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Hide && event->type() != QEvent::Show) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
            return false;
        default:
            break;
    }
    // A window opened since takes the keys itself: no earlier hand-over asks again.
    ++windowsShown_;
    if (event->type() == QEvent::Show) return false;
    // Once the events of the closing have been handled (the closed window may be gone by
    // then).
    QPointer<QWidget> closed(w);
    QPointer<QWidget> owner(w->parentWidget() ? w->parentWidget()->window() : nullptr);
    QTimer::singleShot(0, this, [this, closed, owner, shown = windowsShown_] {
        HandOver(closed, owner, kRetries, shown);
    });
    return false;
}

void KeysAfterClose::HandOver(QPointer<QWidget> closed, QPointer<QWidget> owner, int retries,
                              unsigned shown) {
    if (shown != windowsShown_) return;
    QWidget* after = WindowAfter(closed, owner);
    if (!after) return;
    // Only when no shown window has the keys, so that a window the user went to keeps them.
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && active != after) return;
    auto* frame = qobject_cast<CMainFrame*>(after);
    if (active == after && retries < kRetries) {
        if (frame) frame->FocusPaneAfterWindow();
        return;
    }
    if (retries > 0) {
        // Asked even when it counts as active already: the window system may have put the
        // keys nowhere when the closed window went, whatever the toolkit still believes.
        after->activateWindow();
        QTimer::singleShot(kRetryMs, this, [this, closed, owner, retries, shown] {
            HandOver(closed, owner, retries - 1, shown);
        });
    } else {
        // No answer: the window system counts the window active already and tells nothing.
        // Its view takes the keys all the same.
        QApplication::setActiveWindow(after);
    }
    if (frame) frame->FocusPaneAfterWindow();
}

}  // namespace tb
