// A dialog whose controls are found by their numbers (1 = OK, 2 = Cancel, the rest as the
// dialog's template numbers them), so handlers and tests speak the same ids. It takes the
// posted commands and private messages of the entry controls: 1025 makes a button the default
// (argument 1: OK).
#pragma once

#include <QDialog>
#include <cstdint>
#include <map>

#include "shell/StandardIds.h"

class QKeyEvent;
class QPushButton;

namespace tb {

// Return (or Enter) with the focus on an enabled push button inside `host` presses that
// button, as in every dialog, whether or not it is the default; true when it did.
bool PressFocusedButton(QWidget& host, QKeyEvent& e);

class IdDialog : public QDialog {
    Q_OBJECT
public:
    explicit IdDialog(QWidget* parent = nullptr);

    // The control with that id, or null.
    QWidget* Control(int id) const;
    template <class T>
    T* Control(int id) const {
        return qobject_cast<T*>(Control(id));
    }
    QPushButton* Button(int id) const;

    // Makes button `id` (1: OK) the default and takes the default style from the others.
    void MakeDefault(int id);
    // Esc, the close box and Cancel: OnCancel.
    void reject() override;

protected:
    // Gives `widget` its id and returns it.
    template <class T>
    T* Bind(T* widget, int id) {
        BindWidget(widget, id);
        return widget;
    }
    // OK and Cancel as buttons 1 and 2, connected to OnOk and OnCancel.
    QWidget* MakeOkCancel();

    virtual void OnOk() { accept(); }
    virtual void OnCancel() { reject(); }
    // A posted command (1047, ...); true when handled.
    virtual bool OnPostedCommand(int id, std::intptr_t arg) { return false; }

    bool event(QEvent* e) override;
    // Return presses the focused push button, else the default one.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BindWidget(QWidget* widget, int id);

    std::map<int, QWidget*> controls_;
    bool cancelling_ = false;
};

}  // namespace tb
