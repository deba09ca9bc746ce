// When a window of the program that may hold the keys closes (a wizard, a message box, the
// progress dialog), a window manager gives the keys to the window it belongs to. Without one
// (an X server on its own) or before it does, no window is active, or the hidden window still
// counts as active, and the keyboard is dead until a click. This filter hands the keys on: to
// the modal window still open, else to the nearest shown window the closed one belongs to,
// else (it belonged to none) to the main window.
#pragma once

#include <QObject>

class QWidget;

namespace tb {

class KeysAfterClose : public QObject {
public:
    // Installs itself on the application for its lifetime.
    KeysAfterClose();
    ~KeysAfterClose() override;

    // The window that gets the keys once `closed` has closed: the modal window still shown,
    // else `owner` (by default the window `closed` belongs to) or the nearest shown window it
    // belongs to, else the shown main window; null when none is shown.
    static QWidget* WindowAfter(QWidget* closed);
    static QWidget* WindowAfter(QWidget* closed, QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tb
