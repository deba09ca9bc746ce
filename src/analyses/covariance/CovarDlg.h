// The covariance variable dialog: the dependent (1016) and independent (1018) variable, both
// numeric, the control variable (1020, whole numbers over at most 30 categories) and subset
// conditions (1021), over the task's selection block. Enter in a box takes its entry and moves
// on to the next role, as in the other variable dialogs. Cancel puts the block back as it was.
#pragma once

#include <memory>

#include "dialogs/VarListDialog.h"

namespace tb {

class SelectionSnapshot;
class SubsetConditions;
class SubsetDialogs;
class VarEntryEdit;
class VarListCombo;

inline constexpr int kIdCovarDependent = 1016;
inline constexpr int kIdCovarIndependent = 1018;
inline constexpr int kIdCovarControl = 1020;
inline constexpr int kIdCovarSubsets = 1021;

class CovarDlg : public VarListDialog {
    Q_OBJECT
public:
    // With `previous` the entry boxes show the choices in the block's working setup.
    CovarDlg(VarSelection& block, bool previous, QWidget* parent = nullptr);
    ~CovarDlg() override;

    VarEntryEdit* Dependent() const { return entries_[0]; }
    VarEntryEdit* Independent() const { return entries_[1]; }
    VarEntryEdit* Control() const { return entries_[2]; }
    VarListCombo* Subsets() const { return subsets_; }

    // OK: the three roles resolved and checked in order, a typed subset variable added; a
    // failure keeps the dialog open with the focus on the failing role.
    void OnOk() override;

protected:
    void FocusRoleField() override;
    void OnListDoubleClick() override;
    void OnCancel() override;
    bool OnPostedCommand(int id, std::intptr_t arg) override;

private:
    void OnArrow(int field);
    void OnSubsetArrow();
    void OnClearAll();
    void NextField();
    // Resolves and checks role 1..3; false after a refusal.
    bool ResolveRole(int role);

    VarEntryEdit* entries_[3] = {};
    VarListCombo* subsets_ = nullptr;
    std::unique_ptr<SelectionSnapshot> snapshot_;
    std::unique_ptr<SubsetDialogs> dialogs_;
    std::unique_ptr<SubsetConditions> conditions_;
};

}  // namespace tb
