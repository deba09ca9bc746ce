// The entry part of a VarListCombo. It takes every key: Tab moves on, Enter resolves the typed
// name or number and adds it to the combo's role (the dialog's default button does not
// fire), the list keys move the highlight in the variable list, Backspace and Delete in an
// empty entry remove the combo's selected variable.
#pragma once

#include <QLineEdit>

namespace tb {

class VarListCombo;

class VarListComboEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit VarListComboEdit(VarListCombo* combo);

    // The argument of the next-role command it posts when left without a name typed: a
    // wizard then goes on at once.
    static constexpr int kLeftEmpty = 1;

    int lastResult = -1;  // the last parse result

    // The key protocol; true when the key was taken. The combo hands its keys here too.
    bool HandleKey(QKeyEvent* e);

protected:
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void OnEnter();

    VarListCombo* combo_;
};

}  // namespace tb
