// The factor analysis' variable dialog: up to 50 numeric variables to analyse (role 1) and
// optional subset conditions (role 2), on the task's selection block; Settings opens the
// statistical defaults on their factor-analysis page.
#pragma once

#include <memory>

#include "shell/VarListDialog.h"

namespace tb {

class ConfigRecord;
class SubsetConditions;
class SubsetDialogs;
class VarListCombo;

class FactorDlg : public VarListDialog {
    Q_OBJECT
public:
    // restore: the block's listed variables and conditions are shown; otherwise the list of
    // chosen variables starts empty.
    FactorDlg(VarSelection& block, bool restore, ConfigRecord* config, QWidget* parent = nullptr);
    ~FactorDlg() override;

    VarListCombo* Chosen() const { return chosen_; }
    VarListCombo* Subsets() const { return subsets_; }
    int ActiveRole() const;

    // The arrows and Clear All, as their buttons do them.
    void OnChosenArrow();
    void OnSubsetArrow();
    void OnClearAll();
    void OnSettings();

protected:
    void FocusRoleField() override;
    void OnListDoubleClick() override;
    void OnOk() override;
    bool OnPostedCommand(int id, std::intptr_t arg) override;

private:
    bool TakeTypedVariable();
    bool TakeTypedSubset();
    void Activate(int role);

    std::unique_ptr<SubsetDialogs> dialogs_;
    std::unique_ptr<SubsetConditions> conditions_;
    VarListCombo* chosen_ = nullptr;
    VarListCombo* subsets_ = nullptr;
    ConfigRecord* config_ = nullptr;
};

}  // namespace tb
