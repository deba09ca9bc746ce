#include "analyses/logistic/LogisticDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "analyses/logistic/LogisticResult.h"
#include "analyses/correlation/CorreText.h"
#include "settings/StatDefaults.h"
#include "datastore/CaseConditions.h"
#include "platform/Reporter.h"
#include "shell/CommandIds.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SelectionWidgets.h"
#include "dialogs/StatDefaultsSheet.h"
#include "dialogs/SubsetConditions.h"
#include "dialogs/SubsetDialogs.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kNoDecimals = 128;

// While the dialog is open the working list holds the independents alone.
void DropDependent(CaseMatrix& m) {
    for (int e = 1; e < m.listed; ++e) m.vars[std::size_t(e)] = m.vars[std::size_t(e + 1)];
    m.listed--;
}

void PutDependentFirst(CaseMatrix& m, const VarInfo& dependent) {
    for (int e = m.listed; e >= 1; --e) m.vars[std::size_t(e + 1)] = m.vars[std::size_t(e)];
    m.vars[1] = dependent;
    m.listed++;
}

}  // namespace

LogisticDlg::LogisticDlg(VarSelection& block, bool restore, ConfigRecord* config, QWidget* parent)
    : RegressionRolesDlg(block, kLogisticMaxIndependents, kLogisticIndependentLimit, parent),
      config_(config) {
    BuildRoles(QString::fromLatin1(kLogisticDlgCaption),
               Bind(new QPushButton(QStringLiteral("Settings")), kLogisticSettingsButton));
    CaseMatrix& m = block.matrix;
    if (restore && m.listed >= 1) {
        block.ShowSlotName(*dependentText_, 1);
        DropDependent(m);
    }
    OpenRoles(restore);
    connect(Button(kLogisticSettingsButton), &QPushButton::clicked, this, &LogisticDlg::OnSettings);
}

LogisticDlg::~LogisticDlg() = default;

void LogisticDlg::OnSettings() {
    if (config_) RunStatDefaults(*config_, StatPage::Logistic, this);
    FocusRoleField();
}

bool LogisticDlg::TakeTypedIndependent() {
    VarSelection& s = Block();
    if (s.matrix.listed >= kLogisticMaxIndependents) return true;
    LineEditText entry(independents_->lineEdit());
    const int n = s.ParseVariableEntry(entry, kIndependentName, 0, false);
    if (n < 0) return false;
    if (n == 0) return true;
    return AddTypedIndependent(n);
}

void LogisticDlg::OnOk() {
    VarSelection& s = Block();
    const int n = s.ResolveEntry(*dependentText_, kDependentName, 0, true);
    VarInfo dependent;
    if (n <= 0 || GetVarInfo(*s.dataSet, dependent, n) != 0 ||
        !CheckVarForRole(dependent, kNoDecimals, kDependentName))
        return Activate(kDependentRole);
    if (!TakeTypedIndependent()) return Activate(kIndependentRole);
    if (s.matrix.listed < 1) {
        ReportMessage(kLogisticNoIndependent);
        return Activate(kIndependentRole);
    }
    if (!TakeTypedSubset()) return Activate(kSubsetRole);
    PutDependentFirst(s.matrix, dependent);
    PlaceConditionsAfterList(s.matrix);
    accept();
}

}  // namespace tb
