// A one-variable entry box of the variable dialogs (a single role such as the dependent
// variable), optionally linked to a role combo. Enter resolves the typed name or number and
// moves on to the next role field; the dialog's default button does not fire.
#pragma once

#include <QLineEdit>
#include <string>

namespace tb {

struct VarSelection;
class VarListCombo;

class VarEntryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit VarEntryEdit(QWidget* parent = nullptr);

    VarListCombo* combo = nullptr;  // linked combo, or none
    int kind = 0;
    int required = 1;
    std::string roleName;
    VarSelection* block = nullptr;
    int arrowId = 0;
    int fieldNumber = 0;
    int lastResult = -1;

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    bool HandleKey(QKeyEvent* e);
    void OnEnter();
};

}  // namespace tb
