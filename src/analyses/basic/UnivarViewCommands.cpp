#include "analyses/basic/UnivarViewCommands.h"

#include "analyses/basic/UnivarTask.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/PrintRun.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/ModalRunner.h"
#include "shell/VariableListDlg.h"
#include "shell/VariablesUsedDlg.h"
#include "views/tbStatView.h"
#include "views/tbTableView.h"

namespace tb {

namespace {

int PanelOfButton(int id) {
    switch (id) {
        case kCmdUnivarPie:
            return kUnivarPiePanel;
        case kCmdUnivarBarFreq:
        case kCmdUnivarBarCum:
            return kUnivarBarPanel;
        case kCmdUnivarSummary:
            return kUnivarTablePanel;
        default:
            return 0;
    }
}

bool ButtonEnabled(const UnivarTask& task, int id) {
    const UnivarFirstPanel& b = task.Buttons();
    switch (id) {
        case kCmdUnivarPie:
            return b.pie;
        case kCmdUnivarBarFreq:
            return b.barFreq;
        case kCmdUnivarBarCum:
            return b.barCum;
        default:
            return true;
    }
}

}  // namespace

bool UnivarSharedCommand(UnivarTask& task, QWidget* view, int ownPanel, int id) {
    if (id == kCmdVariableList) {
        VariableListDlg dialog(task.selection, view);
        RunModal(dialog);
        return true;
    }
    if (id == kCmdVariableInfo) {
        RunVariablesUsed(task, view);
        return true;
    }
    const int panel = PanelOfButton(id);
    if (panel == 0 || panel == ownPanel) return false;
    if (!ButtonEnabled(task, id)) return true;
    task.CheckButton(id);
    if (CMainFrame* frame = CMainFrame::Instance())
        frame->SwitchPanelAndPost(panel, panel == kUnivarBarPanel ? id : 0);
    else
        SwitchMainPanel(panel);
    return true;
}

bool UnivarSharedCommandState(const UnivarTask& task, int ownPanel, int id, CommandState& state) {
    if (id == kCmdVariableList || id == kCmdVariableInfo) {
        state.enabled = true;
        return true;
    }
    const int panel = PanelOfButton(id);
    if (panel == 0 || panel == ownPanel) return false;
    state.enabled = ButtonEnabled(task, id);
    return true;
}

void PreviewGraph(tbStatView& view) {
    ShowPrintPreview(&view, view.title, [&view](PrintRun& run) {
        DrawContext& dc = run.Context();
        view.OnBeginPrinting(dc);
        view.OnPrint(dc, run.PrintableArea());
        view.OnEndPrinting();
        return true;
    });
}

}  // namespace tb
