// The part every variable dialog shares: the variable list (1012) under its caption (1011),
// Search (1013) and Full List (1014), and the Variable Description box (1027), all bound to the
// dialog's selection block. The block outlives the dialog; the dialog unbinds it on closing.
#pragma once

#include <memory>
#include <vector>

#include "shell/IdDialog.h"
#include "dialogs/SelectionWidgets.h"

class QListWidget;
class QVBoxLayout;

namespace tb {

struct VarSelection;
class VarDescEdit;

inline constexpr int kIdListCaption = 1011;
inline constexpr int kIdVarList = 1012;
inline constexpr int kIdSearch = 1013;
inline constexpr int kIdFullList = 1014;
inline constexpr int kIdDescriptionCaption = 1026;
inline constexpr int kIdDescription = 1027;

class VarListDialog : public IdDialog {
    Q_OBJECT
public:
    VarListDialog(VarSelection& block, QWidget* parent);
    ~VarListDialog() override;

    VarSelection& Block() const { return block_; }
    QListWidget* List() const { return list_; }
    // The role field the focus is in: the block's focus field when it names one of the role
    // boxes, else the first.
    int ActiveRole() const;

protected:
    // Lays the dialog out: the list on the left, `roleArea` (may be null) beside it, the
    // description below, OK (and Cancel with `cancel`) at the foot.
    void Build(const QString& title, QWidget* roleArea, bool cancel = true);
    // Binds the block to the list, the description and this dialog and fills the list.
    void BindBlock();
    // The role boxes in field order, field 1 first: FocusRoleField then puts the focus in the
    // active one.
    void SetRoleBoxes(std::vector<QWidget*> boxes) { roleBoxes_ = std::move(boxes); }
    // Makes `role` the active role field and gives it the focus.
    void Activate(int role);
    // Puts the focus in the dialog's current role field (the list when it has none).
    virtual void FocusRoleField();
    // The roles are filled: OK takes the focus and Return.
    void FocusOk();
    // After a role's arrow: the arrow is no longer the default, and its role is the focus field.
    void EndArrow(int arrow, int role);
    // A double click in the list.
    virtual void OnListDoubleClick() {}
    // Search and Full List swap their enabling; Search needs a registered search dialog.
    void UpdateSearchButtons();
    // Makes an arrow button from the frame's right-arrow icon.
    QPushButton* MakeArrow(int id);

    bool eventFilter(QObject* watched, QEvent* e) override;
    // Takes the dialog's controls out of the block; a dialog that owns its block calls it
    // before the block goes.
    void Unbind();

private:
    void OnSearch();
    void OnFullList();

    VarSelection& block_;
    QListWidget* list_ = nullptr;
    VarDescEdit* description_ = nullptr;
    std::unique_ptr<ListWidgetControl> listControl_;
    std::unique_ptr<DescriptionText> descriptionControl_;
    std::unique_ptr<LabelText> captionControl_;
    bool unbound_ = false;
    std::vector<QWidget*> roleBoxes_;
};

}  // namespace tb
