#include "variables/NewVarTask.h"

#include "platform/Reporter.h"
#include "shell/CTabulorDoc.h"
#include "shell/PanelHost.h"
#include "variables/NewVarView.h"
#include "variables/VarEditor.h"

namespace tb {

NewVarTask::NewVarTask(CTabulorDoc& doc) : TaskBase(doc) {}

TaskWindow* NewVarTask::CreateView(int panelId) {
    return AdoptView(0, panelId == kDefineVariablesPanel ? new NewVarView(*this) : nullptr);
}

void NewVarTask::ShowResults() { SwitchMainPanel(kDefineVariablesPanel); }

int NewVarTask::Start() {
    CTabulorDoc& doc = Document();
    if (!doc.dataSet.open) {
        ReportMessage("You must open a file first.");
        return 0;
    }
    if (!doc.MakeWorkingCopy()) return 0;
    const int version = doc.dataSet.header.Version();
    if (version <= 3) {
        ReportMessage(kVersion4OnlyMessage);
        return 0;
    }
    // The store grows as variables are written, so no size of the used file is refused here.
    doc.UpdateAllViews();
    SwitchMainPanel(kDefineVariablesPanel);
    return 1;
}

}  // namespace tb
