// The MANOVA variable dialog: the dependent variable (1016), the independent variables (1022,
// integer with at most 30 categories), the covariates (1023, numeric) and subset conditions
// (1021), with Settings (1043) for the statistical defaults.
//
// While the dialog is open the working setup holds the dependent at entry 1, the independent
// variables at entries 2 .. W+1 and the covariates in the control list from
// kManovaFirstCovariate. OK writes the combined list the computation reads: entry 1 the
// dependent, entries 2 .. V+1 the covariates, then the independent variables; `controls` = V.
#pragma once

#include <functional>
#include <memory>

#include "dialogs/VarListDialog.h"

namespace tb {

class ConfigRecord;
struct CaseMatrix;
class LineEditText;
class SelectionSnapshot;
class SubsetConditions;
class SubsetDialogs;
class VarEntryEdit;
class VarListCombo;

inline constexpr int kManovaFirstCovariate = 900;  // the covariates' role list
inline constexpr int kManovaMaxIndependents = 13;  // the arrow adds no more beyond
inline constexpr int kManovaMaxCovariates = 8;
inline constexpr char kManovaNoIndependent[] = "You must select at least one Independent variable.";
inline constexpr char kManovaIndependentLimit[] = "Can't add any more Independent variables.";
inline constexpr char kManovaCovariateLimit[] = "Can't add any more covariates.";

// The empty setup of the dialog: the dependent's entry reserved, no roles filled.
void ResetManovaSetup(CaseMatrix& m);
// Turns a combined list back into the dialog's layout (independent variables at 2 ..).
void ManovaRolesFromCombined(CaseMatrix& m);

class ManovaDlg : public VarListDialog {
    Q_OBJECT
public:
    // restore: the roles of the working setup are shown; otherwise the dialog opens empty.
    ManovaDlg(VarSelection& block, ConfigRecord* config, bool restore, QWidget* parent = nullptr);
    ~ManovaDlg() override;

    VarEntryEdit* Dependent() const { return dependent_; }
    VarListCombo* Independents() const { return independents_; }
    VarListCombo* Covariates() const { return covariates_; }
    VarListCombo* Subsets() const { return subsets_; }

    void OnDependentArrow();
    void OnIndependentArrow();
    void OnCovariateArrow();
    void OnSubsetArrow();
    void OnClearAll();
    void OnSettings();
    void OnOk() override;

    // Opens the statistical defaults on their MANOVA page; tests replace it.
    std::function<void()> runSettings;

protected:
    void OnListDoubleClick() override;
    void OnCancel() override;
    bool OnPostedCommand(int id, std::intptr_t arg) override;

private:
    bool TakeTyped(VarListCombo* box, const char* role, int code, bool independent);
    void WriteCombinedList();
    void Advance();

    ConfigRecord* config_;
    std::unique_ptr<SelectionSnapshot> snapshot_;
    std::unique_ptr<SubsetDialogs> dialogs_;
    std::unique_ptr<SubsetConditions> conditions_;
    std::unique_ptr<LineEditText> dependentText_;
    VarEntryEdit* dependent_ = nullptr;
    VarListCombo* independents_ = nullptr;
    VarListCombo* covariates_ = nullptr;
    VarListCombo* subsets_ = nullptr;
};

}  // namespace tb
