// What the variable dialogs of the regressions share: a dependent variable (role 1, an entry
// box), independents (role 2, up to a limit) and optional subset conditions (role 3), with
// their arrows, Clear All and the moves from one role to the next. Each dialog adds its own
// check of the entries and the order of its working list on OK.
#pragma once

#include <memory>

#include "dialogs/RoleLists.h"
#include "dialogs/VarListDialog.h"

class QPushButton;

namespace tb {

class LineEditText;
class SubsetConditions;
class SubsetDialogs;
class VarEntryEdit;
class VarListCombo;

class RegressionRolesDlg : public VarListDialog {
    Q_OBJECT
public:
    ~RegressionRolesDlg() override;

    VarEntryEdit* Dependent() const { return dependent_; }
    VarListCombo* Independents() const { return independents_; }
    VarListCombo* Subsets() const { return subsets_; }

    void OnDependentArrow();
    void OnIndependentArrow();
    void OnSubsetArrow();
    void OnClearAll();

protected:
    static constexpr int kDependentRole = 1;
    static constexpr int kIndependentRole = 2;
    static constexpr int kSubsetRole = 3;

    // `limitMessage` is shown when an independent more than `maxIndependents` is added.
    RegressionRolesDlg(VarSelection& block, int maxIndependents, const char* limitMessage,
                       QWidget* parent);
    // Lays out the three roles with Clear All (and `extra` under it), titles the dialog and
    // binds the role fields to the block.
    void BuildRoles(const QString& caption, QPushButton* extra = nullptr);
    // Once the dialog has shown its restored dependent and left the independents alone in the
    // working list: the independents and conditions (kept with `restore`, else none), the
    // buttons' handlers, and the dependent's box active.
    void OpenRoles(bool restore);

    void OnListDoubleClick() override;
    bool OnPostedCommand(int id, std::intptr_t arg) override;
    void Advance();
    // Variable `n`, typed in the independents' box, joins the independents when it is numeric;
    // false (and said why) when it may not.
    bool AddTypedIndependent(int n);
    // A variable typed in the subsets' box becomes a condition; false when the entry is wrong.
    bool TakeTypedSubset();

    std::unique_ptr<SubsetDialogs> dialogs_;
    std::unique_ptr<SubsetConditions> conditions_;
    std::unique_ptr<LineEditText> dependentText_;
    VarEntryEdit* dependent_ = nullptr;
    VarListCombo* independents_ = nullptr;
    VarListCombo* subsets_ = nullptr;

private:
    int maxIndependents_;
    const char* limitMessage_;
};

}  // namespace tb
