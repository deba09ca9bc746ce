#include "shell/KeysAfterClose.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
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
    if (event->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow()) return false;
    switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
            return false;
        default:
            break;
    }
    // Once the events of the closing have been handled (the closed window may be gone by
    // then): only when no shown window has the keys, so that a window the user went to keeps
    // them.
    QPointer<QWidget> closed(w);
    QPointer<QWidget> owner(w->parentWidget() ? w->parentWidget()->window() : nullptr);
    QTimer::singleShot(0, this, [closed, owner] {
        QWidget* after = WindowAfter(closed, owner);
        if (!after) return;
        QWidget* active = QApplication::activeWindow();
        if (active && active->isVisible() && active != after) return;
        // Asked again when it counts as active already: the window system may have put the
        // keys nowhere when the closed window went, whatever the toolkit still believes.
        after->activateWindow();
        if (auto* frame = qobject_cast<CMainFrame*>(after)) frame->FocusPaneAfterWindow();
    });
    return false;
}

}  // namespace tb
