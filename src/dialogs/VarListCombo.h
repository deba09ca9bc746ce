// The role combo of the variable dialogs: the chosen variables of one role, kept in the
// dialog's VarSelection by the combo's role kind. Its entry part (VarListComboEdit) takes
// typed names and numbers; its context menu deletes (and, for subset conditions, modifies).
#pragma once

#include <QComboBox>
#include <string>

#include "dialogs/SelectionWidgets.h"

class QMenu;

namespace tb {

struct VarSelection;
class VarListComboEdit;

class VarListCombo : public QComboBox {
    Q_OBJECT
public:
    explicit VarListCombo(QWidget* parent = nullptr);

    // Configuration, set by the dialog before use.
    int kind = 0;          // role kind (RoleLists.h); 0 = not configured
    std::string roleName;  // used in the entry messages
    int required = 0;      // an empty entry is refused while the combo is empty
    int showDescription = 1;
    VarSelection* block = nullptr;
    int arrowId = 0;      // the role's arrow button, 0 = none
    int fieldNumber = 0;  // 1-based role field of the dialog

    VarListComboEdit* Edit() const { return edit_; }
    ComboBoxControl& Control() { return control_; }

    int AddVariable(int n);
    void RemoveSelected();
    void OnDeleteAll();
    // Menu commands: 32814 Delete, 32850 Delete All, 32816 Modify.
    void OnCommand(int id);
    // The context menu of the role kind (none for kinds without one).
    QMenu* CreateContextMenu(QWidget* parent);

protected:
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void OnActivated(int index);
    void ShowListInEntry();
    void ShowMenuAt(const QPoint& globalPos);

    VarListComboEdit* edit_;
    ComboBoxControl control_;
};

}  // namespace tb
