#include "analyses/correlation/RegressDlg.h"

#include <QLineEdit>

#include "analyses/correlation/CorreText.h"
#include "analyses/correlation/RegressText.h"
#include "datastore/CaseConditions.h"
#include "platform/Reporter.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SubsetConditions.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"
#include "stats/Regression.h"

namespace tb {

RegressDlg::RegressDlg(VarSelection& block, bool restore, QWidget* parent)
    : RegressionRolesDlg(block, kMaxIndependents, kRegressIndependentLimit, parent) {
    BuildRoles(QString::fromLatin1(kRegressCaption));
    CaseMatrix& m = block.matrix;
    if (restore && m.listed >= 1) {
        block.ShowSlotName(*dependentText_, m.listed);
        m.listed--;  // the working list holds the independents
    }
    OpenRoles(restore);
}

RegressDlg::~RegressDlg() = default;

bool RegressDlg::TakeTypedIndependent() {
    VarSelection& s = Block();
    LineEditText entry(independents_->lineEdit());
    const int n = s.ParseVariableEntry(entry, kIndependentName, 0, false);
    if (n < 0) return false;
    if (n == 0) return true;
    if (s.matrix.listed >= kMaxIndependents) {
        ReportMessage(kRegressIndependentLimit);
        return false;
    }
    return AddTypedIndependent(n);
}

void RegressDlg::OnOk() {
    VarSelection& s = Block();
    if (!TakeTypedIndependent()) return Activate(kIndependentRole);
    if (s.matrix.listed < 1) {
        ReportMessage(kRegressNoIndependent);
        return Activate(kIndependentRole);
    }
    const int n = s.ParseVariableEntry(*dependentText_, kDependentName, 0, true);
    VarInfo dependent;
    if (n <= 0 || GetVarInfo(*s.dataSet, dependent, n) != 0 ||
        !CheckVarForRole(dependent, 2, kDependentName))
        return Activate(kDependentRole);
    if (!TakeTypedSubset()) return Activate(kSubsetRole);
    s.matrix.listed++;
    s.matrix.vars[std::size_t(s.matrix.listed)] = dependent;
    PlaceConditionsAfterList(s.matrix);
    accept();
}

}  // namespace tb
