// The correlation's variable dialog: up to 50 numeric variables to correlate (role 1) and
// optional subset conditions (role 2), on the task's selection block.
#pragma once

#include <memory>

#include "dialogs/VarListDialog.h"

class QGridLayout;

namespace tb {

class SubsetConditions;
class SubsetDialogs;
class VarListCombo;

class CorreDlg : public VarListDialog {
    Q_OBJECT
public:
    // restore: the block's listed variables and conditions are shown; otherwise the list of
    // chosen variables starts empty.
    CorreDlg(VarSelection& block, bool restore, QWidget* parent = nullptr);
    ~CorreDlg() override;

    VarListCombo* Chosen() const { return chosen_; }
    VarListCombo* Subsets() const { return subsets_; }

    // The arrows and Clear All, as their buttons do them.
    void OnChosenArrow();
    void OnSubsetArrow();
    void OnClearAll();

protected:
    // The same dialog for another analysis of a list of numeric variables: its caption and
    // how many variables it takes.
    CorreDlg(VarSelection& block, bool restore, const QString& caption, int limit, QWidget* parent);
    // The grid of the roles: a further button goes in row 4, below Clear All.
    QGridLayout* RoleGrid() const { return grid_; }

    void OnListDoubleClick() override;
    void OnOk() override;
    bool OnPostedCommand(int id, std::intptr_t arg) override;

private:
    bool TakeTypedVariable();
    bool TakeTypedSubset();

    std::unique_ptr<SubsetDialogs> dialogs_;
    std::unique_ptr<SubsetConditions> conditions_;
    VarListCombo* chosen_ = nullptr;
    VarListCombo* subsets_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int limit_ = 0;
};

}  // namespace tb
