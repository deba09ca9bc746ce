// The regression's variable dialog: the dependent variable (role 1, an entry box), up to 49
// independents (role 2) and optional subset conditions (role 3). On OK the working list holds
// the independents, then the dependent, then the conditions.
#pragma once

#include "dialogs/RegressionRolesDlg.h"

namespace tb {

inline constexpr char kRegressNoIndependent[] =
    "You must select at least one Independent variable.";
inline constexpr char kRegressIndependentLimit[] = "Can't add any more Independent variables.";

class RegressDlg : public RegressionRolesDlg {
    Q_OBJECT
public:
    // restore: the dependent (the last listed variable) in the entry box, the others as
    // independents, the conditions in their combo; otherwise every role starts empty.
    RegressDlg(VarSelection& block, bool restore, QWidget* parent = nullptr);
    ~RegressDlg() override;

protected:
    void OnOk() override;

private:
    bool TakeTypedIndependent();
};

}  // namespace tb
