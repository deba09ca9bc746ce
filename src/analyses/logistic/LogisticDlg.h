// The logistic regression's variable dialog: the dependent (role 1, an entry box), up to 47
// independents (role 2) and optional subset conditions (role 3); Settings opens the
// statistical defaults on their Logistic page. On OK the working list holds the dependent,
// then the independents, then the conditions.
#pragma once

#include "dialogs/RegressionRolesDlg.h"

namespace tb {

class ConfigRecord;

inline constexpr char kLogisticDlgCaption[] = "Logistic Regression";
inline constexpr char kLogisticNoIndependent[] =
    "You must select at least one Independent variable.";
inline constexpr char kLogisticIndependentLimit[] = "Can't add any more Independent variables.";
inline constexpr int kLogisticSettingsButton = 1044;

class LogisticDlg : public RegressionRolesDlg {
    Q_OBJECT
public:
    // restore: the previous dependent, independents and conditions; otherwise every role
    // starts empty. `config` (may be null) is what Settings edits.
    LogisticDlg(VarSelection& block, bool restore, ConfigRecord* config, QWidget* parent = nullptr);
    ~LogisticDlg() override;

    void OnSettings();

protected:
    void OnOk() override;

private:
    bool TakeTypedIndependent();

    ConfigRecord* config_;
};

}  // namespace tb
