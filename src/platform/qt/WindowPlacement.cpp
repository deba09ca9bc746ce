#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/WindowFit.h"

namespace tb {
namespace {

FrameEdges EdgesOf(const QWidget& w) {
    const QRect outer = w.frameGeometry();
    const QRect inner = w.geometry();
    FrameEdges e;
    e.left = std::max(0, inner.left() - outer.left());
    e.top = std::max(0, inner.top() - outer.top());
    e.right = std::max(0, outer.right() - inner.right());
    e.bottom = std::max(0, outer.bottom() - inner.bottom());
    return e;
}

bool HasFrame(const FrameEdges& e) {
    return e.left > 0 || e.top > 0 || e.right > 0 || e.bottom > 0;
}

// A window not yet shown has no frame yet: the window manager will give it one like its
// parent's or the active window's.
FrameEdges ExpectedFrame(const QWidget& window) {
    FrameEdges own = EdgesOf(window);
    if (HasFrame(own)) return own;
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QWidget* active = QApplication::activeWindow();
    for (const QWidget* other : {parent, active}) {
        if (!other || other == &window || !other->isVisible()) continue;
        const FrameEdges e = EdgesOf(*other);
        if (!HasFrame(e)) continue;
        return e;
    }
    return {};
}

QRect AvailableFor(const QWidget& window) {
    const QWidget* anchor = window.parentWidget() ? window.parentWidget()->window() : &window;
    const QScreen* screen = anchor->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool IsPlainWindow(const QWidget& w) {
    if (!w.isWindow()) return false;
    const Qt::WindowType type = w.windowType();
    if (type != Qt::Window && type != Qt::Dialog) return false;
    return !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

// `placedByItsShow`: a dialog the program did not place; its own show centres it over its
// parent (or the screen) with the size it settles on then, and keeps it on the screen, so
// only its size is fitted here: a place set now would be one worked out from a size not yet
// settled (a message box wraps its text as it is shown), and would stay.
void Fit(QWidget& window, const QRect& available, bool placedByItsShow) {
    const QRect area = available.isValid() ? available : AvailableFor(window);
    if (!area.isValid()) return;
    // The layout's minimum as it stands now, before the first show has settled it.
    if (window.layout()) window.layout()->activate();
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
    const QRect g = window.geometry();
    const FittedWindow fit =
        FitWindowToArea({g.x(), g.y(), g.width(), g.height()}, minimum.width(), minimum.height(),
                        ExpectedFrame(window), {area.x(), area.y(), area.width(), area.height()});
    const QRect to(fit.client.x, fit.client.y, fit.client.width, fit.client.height);
    if (fit.squeezed)
        window.setMinimumSize(std::min(window.minimumWidth(), to.width()),
                              std::min(window.minimumHeight(), to.height()));
    if (placedByItsShow) {
        if (to.size() != window.size()) window.resize(to.size());
    } else if (to != window.geometry()) {
        window.setGeometry(to);
    }
}

}  // namespace

void FitWindowToScreen(QWidget& window, const QRect& available) {
    Fit(window, available, false);
}

bool WindowFitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const bool unplaced = qobject_cast<QDialog*>(w) && !w->testAttribute(Qt::WA_Moved);
        if (IsPlainWindow(*w)) {
            Fit(*w, QRect(), unplaced);
            // Placed by its own show, it is held within the screen once it stands.
            if (unplaced)
                QTimer::singleShot(0, w, [w] {
                    if (w->isVisible()) Fit(*w, QRect(), false);
                });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tb
