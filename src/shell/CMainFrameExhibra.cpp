// Exhibra mode (larger text, the presentation palette, the short menu, no status bar and no
// Print or Copy button), the screen text sizes, and help on the current task.
#include <QStatusBar>

#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/HelpContext.h"
#include "shell/MainMenus.h"
#include "shell/PanelView.h"
#include "shell/PostedEvent.h"
#include "shell/QtDisplayMetrics.h"

namespace tb {

void CMainFrame::ChooseDisplaySizes(DisplayMode mode) {
    DisplayFontSizes sizes;
    if (metrics_) {
        sizes = ChooseDisplayFontSize(*metrics_, mode);
    } else {
        const QtDisplayMetrics screen;
        sizes = ChooseDisplayFontSize(screen, mode);
    }
    doc_.screenTextSize = sizes.first;
    doc_.secondScreenTextSize = sizes.second;
}

void CMainFrame::SetPresentationMode(bool on) {
    doc_.presentationMode = on ? 1 : 0;
    SetTitle(on ? QStringLiteral("Exhibra") : keptTitle_, true);
    ChooseDisplaySizes(on ? DisplayMode::Presentation : DisplayMode::Normal);
    UsePresentationPalette(on);
    statusBar()->setVisible(!on);
    UseMenu(on ? kExhibraMenu : kFullMenu);
    ShowToolbarButton(kCmdPrint, !on);
    ShowToolbarButton(kCmdCopy, !on);
    ShowToolbarButton(kCmdCopyGraphic, !on);
    showMaximized();
}

// The menu's view answers 1206 by showing its Exhibra group.
void CMainFrame::OnExhibraMode() {
    SetPresentationMode(!doc_.presentationMode);
    if (doc_.CurrentTaskIndex() != kTaskMenu) doc_.ShowTask(kTaskMenu);
    if (currentView_) PostCommand(currentView_->Widget(), kCmdEnterExhibra);
}

// There is no help content: the context is worked out for the help engine, and the user is
// told that no help is available.
void CMainFrame::OnHelpCurrentTask() {
    const int version = doc_.dataSet.open ? doc_.dataSet.header.Version() : 0;
    lastHelpContext_ = HelpContext(doc_.CurrentTaskIndex(), version, doc_.presentationMode != 0);
    ReportMessage(kNoHelpText, {}, MsgIcon::Information);
}

}  // namespace tb
