#include "dialogs/SettingsDialogs.h"

#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "dialogs/CaseNamesDlg.h"
#include "dialogs/GraphicsSettingsDlg.h"
#include "dialogs/SearchVarListDlg.h"
#include "dialogs/StatDefaultsSheet.h"
#include "dialogs/VarSearchHook.h"

namespace tb {

void InstallSettingsDialogs(CMainFrame& frame, CTabulorDoc& doc) {
    CMainFrame* parent = &frame;
    CTabulorDoc* d = &doc;
    frame.SetDialogRunner(FrameDialog::StatisticalDefaults, [parent, d] {
        if (!d->config) return 0;
        const int accepted = RunStatDefaults(*d->config, StatPage::General, parent);
        // Open views show their numbers with the decimals just chosen.
        if (accepted) d->UpdateAllViews();
        return accepted;
    });
    frame.SetDialogRunner(FrameDialog::ProgramSettings, [parent, d] {
        return d->config ? RunGraphicsSettings(*d->config, parent) : 0;
    });
    frame.SetDialogRunner(FrameDialog::CaseNames,
                          [parent, d] { return RunCaseNamesDlg(*d, parent); });
    // The Search button of the variable dialogs.
    SetVarSearchDialog([](VarSelection& block, TextControl* caption, QWidget* owner) {
        return RunSearchVarListDlg(block, caption, owner) == 1;
    });
}

}  // namespace tb
