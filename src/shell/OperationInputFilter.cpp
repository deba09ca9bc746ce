#include "shell/OperationInputFilter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

namespace tb {

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
    }
}

// The widget an event for `watched` acts on: the widget itself, or the widget a shortcut
// or action belongs to.
QWidget* WidgetOf(QObject* watched) {
    if (auto* w = qobject_cast<QWidget*>(watched)) return w;
    if (auto* s = qobject_cast<QShortcut*>(watched)) return qobject_cast<QWidget*>(s->parent());
    if (auto* a = qobject_cast<QAction*>(watched)) return qobject_cast<QWidget*>(a->parent());
    return nullptr;
}

// The top-level widget an event for `watched` goes to, or null.
QWidget* TopLevelOf(QObject* watched) {
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) return w;
        return nullptr;
    }
    QWidget* w = WidgetOf(watched);
    return w ? w->window() : nullptr;
}

}  // namespace

OperationInputFilter::OperationInputFilter(QWidget* allowed, std::function<void()> onCloseRequest)
    : allowed_(allowed), onCloseRequest_(std::move(onCloseRequest)) {}

OperationInputFilter::~OperationInputFilter() {
    SetActive(false);
}

void OperationInputFilter::SetActive(bool active) {
    if (active == active_ || !QCoreApplication::instance()) return;
    active_ = active;
    launcher_ = active ? QApplication::activeModalWidget() : nullptr;
    if (active)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool OperationInputFilter::InAllowedWindow(QObject* watched) const {
    QWidget* top = TopLevelOf(watched);
    if (!top) return false;
    if (allowed_ && top == allowed_->window()) return true;
    return top->isModal() && top != launcher_;
}

bool OperationInputFilter::eventFilter(QObject* watched, QEvent* event) {
    QEvent::Type type = event->type();
    if (type == QEvent::Quit) {
        if (onCloseRequest_) onCloseRequest_();
        return false;  // the application ends once the operation has stopped
    }
    if (type == QEvent::Close) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || InAllowedWindow(w)) return false;
        event->ignore();
        if (onCloseRequest_) onCloseRequest_();
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        if (InAllowedWindow(watched)) return false;
        // Accepted: the key is the widget's, so no shortcut fires; the key press that
        // follows is dropped below.
        event->accept();
        return true;
    }
    if (!IsUserInput(type) || InAllowedWindow(watched)) return false;
    if (type == QEvent::Shortcut) return true;
    // Windows and widgets take input; other objects only see it through them.
    return WidgetOf(watched) || qobject_cast<QWindow*>(watched);
}

}  // namespace tb
