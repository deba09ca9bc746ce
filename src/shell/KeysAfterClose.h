// When a window of the program that may hold the keys closes (a wizard, a message box, the
// progress dialog), a window manager gives the keys to the window it belongs to. Without one
// (an X server on its own) or before it does, no window is active, or the hidden window still
// counts as active, and the keyboard is dead until a click. Nor does a window manager always
// do it: when two windows close at once (the progress dialog, then the wizard it worked for)
// it may find no window to give the keys to, and a request made while the closed window still
// counts as the toolkit's focus window goes to the window system with an old time, which drops
// it. This filter hands the keys on: to the modal window still open, else to the nearest shown
// window the closed one belongs to, else (it belonged to none) to the main window; it asks
// again for a short while until the window system gives them, and in the end gives that
// window's view the keys itself.
#pragma once

#include <QObject>
#include <QPointer>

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

    // Asks of the window system between two requests, and how many times.
    static constexpr int kRetryMs = 100;
    static constexpr int kRetries = 15;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One request for the keys; `retries` more follow while none arrives and no window has
    // been shown or closed since (`shown`).
    void HandOver(QPointer<QWidget> closed, QPointer<QWidget> owner, int retries,
                  unsigned shown);

    unsigned windowsShown_ = 0;  // windows shown or closed so far
};

}  // namespace tb
