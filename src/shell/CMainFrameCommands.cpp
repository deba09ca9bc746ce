// Command routing and availability, and the posted commands and messages of the views.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>

#include "platform/Reporter.h"
#include "platform/qt/PrintSetup.h"
#include "shell/AvailabilityChecks.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/HelpContext.h"
#include "shell/MainMenus.h"
#include "shell/PanelView.h"
#include "shell/PostedEvent.h"

namespace tb {

// Routes commands by id through the current view, the document, the frame and the application
// target, in that order, and keeps what menus and buttons show in step with the answers. A
// triggered action enters at ExecuteCommand and a posted one at eventFilter; both meet in
// RouteFrom, which refreshes all states afterwards. OnCommand and OnUpdateCommand are the frame's
// own link in that chain, and their conditions for a command have to agree. The rest moves the
// keyboard focus between the visible dialog bars and the current view.
QAction* CMainFrame::CommandAction(int id, const QString& text) {
    auto it = actions_.find(id);
    if (it != actions_.end()) {
        // A later caller can supply a missing label but cannot replace one already set.
        if (!text.isEmpty() && it->second->text().isEmpty()) it->second->setText(text);
        return it->second;
    }
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setStatusTip(text);
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    actions_[id] = action;
    return action;
}

// A posted command starts at the view it was posted to, which need not be the current one. The
// refresh starts from currentView_ instead, because the command may have switched panels.
bool CMainFrame::RouteFrom(PanelView* view, int id, std::intptr_t arg) {
    bool taken = RouteCommand({view, &doc_, this, appTarget_}, id, arg);
    UpdateCommandUI();
    return taken;
}

bool CMainFrame::ExecuteCommand(int id, std::intptr_t arg) {
    return RouteFrom(currentView_, id, arg);
}

namespace {

// A negative check means the command carries no check mark, 0 shows it unchecked and 1 checked.
// Checkable is set first, since only a checkable action can show a check. setChecked does not emit
// triggered, so a refresh cannot run the command.
void ShowState(QAction* action, const CommandState& state) {
    action->setEnabled(state.enabled);
    action->setCheckable(state.check >= 0);
    if (state.check >= 0) action->setChecked(state.check == 1);
}

}  // namespace

void CMainFrame::UpdateCommandUI() {
    for (const auto& [id, action] : actions_)
        ShowState(action, QueryCommand({currentView_, &doc_, this, appTarget_}, id));
    // These are the items of both menu bars, separate from the one action per id in actions_, so
    // an id present in both is refreshed in both.
    for (const auto& [id, action] : menuActions_)
        ShowState(action, QueryCommand({currentView_, &doc_, this, appTarget_}, id));
    // A view that draws its own buttons from these states redraws them.
    if (currentView_) currentView_->OnCommandStatesChanged();
}

CommandState CMainFrame::CommandStateOf(int id) {
    return QueryCommand({currentView_, &doc_, this, appTarget_}, id);
}

// aboutToShow comes before the menu appears, so a state that changed without any command running
// is still current when the user sees it.
void CMainFrame::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
}

bool CMainFrame::OnCommand(int id, std::intptr_t arg) {
    if (const FrameCommand* command = FindFrameCommand(id)) return RunFrameCommand(*command);
    // Asked again here because a posted command has no disabled action to stop it. Returning false
    // reports the command as not taken.
    if (!CommandAvailable(id)) return false;
    switch (id) {
        case kCmdReturnToMenu:
            doc_.ShowTask(kTaskMenu);
            return true;
        case kCmdChangeVariables:
            // A new data set has no variables yet: say so rather than open an empty choice.
            if (doc_.dataSet.open && doc_.dataSet.header.NumVars() <= 0) {
                ReportMessage(checkmsg::kDefineVariables, "Change Variables", MsgIcon::Warning);
                return true;
            }
            // The command counts as taken even when this condition fails and nothing happens.
            if (changeVariablesEnabled_ && doc_.CurrentTask())
                doc_.CurrentTask()->ChangeVariables();
            return true;
        case kCmdFileNew:
            OnFileNew();
            return true;
        case kCmdFileNewWizard:
            OnFileNewWizard();
            return true;
        case kCmdSurveyOptions:
            OnSurveyOptions();
            return true;
        case kCmdCopyVarMergeFiles:
            OnCopyVarMergeFiles();
            return true;
        case kCmdSubsetFile:
            OnSubsetFile();
            return true;
        case kCmdExhibraMode:
            OnExhibraMode();
            return true;
        case kCmdStatusBar:
            // isHidden reads the bar's own setting, whereas isVisible would also be false whenever
            // the frame itself is not shown.
            statusBar()->setVisible(statusBar()->isHidden());
            return true;
        case kCmdPrintSetup:
            RunPrintSetup();
            return true;
        case kCmdHelpTopics:
            // There is no help content: every help request gets the same answer.
            ReportMessage(kNoHelpText, {}, MsgIcon::Information);
            return true;
        case kCmdHelpCurrentTask:
            OnHelpCurrentTask();
            return true;
        case kCmdNextPane:
        case kCmdPreviousPane:
            MoveToPane(id == kCmdNextPane);
            return true;
        default:
            return false;
    }
}

namespace {

// The first widget of `pane` that takes the focus by Tab, or the pane itself.
QWidget* FocusTargetIn(QWidget* pane) {
    QWidget* w = pane;
    do {
        // isAncestorOf is false for the widget itself, hence the separate test for the pane. The
        // focus chain is a ring through the whole window, so widgets of other panes are passed
        // over until the walk is back at the start.
        if ((w == pane || pane->isAncestorOf(w)) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
        w = w->nextInFocusChain();
    } while (w && w != pane);
    return pane;
}

}  // namespace

void CMainFrame::MoveToPane(bool forward) {
    std::vector<QWidget*> panes;
    for (DialogBar* bar : bars_)
        if (bar->isVisible()) panes.push_back(bar);
    if (QWidget* view = panels_->currentWidget(); view && view->isVisible()) panes.push_back(view);
    // Stays -1 when the focus is in no pane, for example on the toolbar. With two bars visible and
    // the focus inside the view, there are 3 panes and this becomes 2.
    int current = -1;
    if (QWidget* focus = QApplication::focusWidget()) {
        for (int i = 0; i < static_cast<int>(panes.size()); ++i)
            if (panes[static_cast<std::size_t>(i)] == focus ||
                panes[static_cast<std::size_t>(i)]->isAncestorOf(focus))
                current = i;
    }
    // A negative result leaves the focus where it is.
    const int next = StepPane(static_cast<int>(panes.size()), current, forward);
    if (next >= 0)
        FocusTargetIn(panes[static_cast<std::size_t>(next)])->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::FocusPaneAfterWindow() {
    QWidget* view = panels_->currentWidget();
    // The view counts when it has the focus itself, but a bar counts only through a widget inside
    // it.
    const auto inPane = [&](QWidget* w) {
        if (view && view->isVisible() && (view == w || view->isAncestorOf(w))) return true;
        for (DialogBar* bar : bars_)
            if (bar->isVisible() && bar->isAncestorOf(w)) return true;
        return false;
    };
    // The frame's own focusWidget is the child that gets the focus when the window is activated,
    // so it is known even while another window is active.
    QWidget* focus = focusWidget();
    if (focus && focus->isVisible() && focus->isEnabled() && inPane(focus)) return;
    if (view && view->isVisible())
        view->setFocus(Qt::ActiveWindowFocusReason);
    else
        setFocus(Qt::ActiveWindowFocusReason);
}

// The frame claims every command of its own: the ones whose task or dialog is not there yet
// are shown disabled.
bool CMainFrame::OnUpdateCommand(int id, CommandState& state) {
    if (FindFrameCommand(id)) {
        state.enabled = CommandAvailable(id);
        return true;
    }
    switch (id) {
        case kCmdFileNew:
        case kCmdFileNewWizard:
        case kCmdSurveyOptions:
        case kCmdCopyVarMergeFiles:
        case kCmdSubsetFile:
        case kCmdHelpTopics:
        case kCmdHelpCurrentTask:
            state.enabled = CommandAvailable(id);
            return true;
        case kCmdExhibraMode:
            // Being in the mode is enough to keep the command enabled, so it can also switch the
            // mode off.
            state.enabled = exhibraGroupAvailable_ || doc_.presentationMode;
            state.check = doc_.presentationMode ? 1 : 0;
            return true;
        case kCmdStatusBar:
            state.check = statusBar()->isHidden() ? 0 : 1;
            return true;
        case kCmdReturnToMenu:
        case kCmdPrintSetup:
        case kCmdNextPane:
        case kCmdPreviousPane:
            // Claimed without touching the state, which keeps the values it came in with.
            return true;
        case kCmdChangeVariables:
            state.enabled = changeVariablesEnabled_ && doc_.CurrentTask();
            return true;
        default:
            return false;
    }
}

// Commands and messages posted to a view arrive here, once, after the poster has finished.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != PostedEvent::EventType()) return QMainWindow::eventFilter(watched, event);
    // AdoptView installs this filter on the widget of each view it takes in. If the widget belongs
    // to no kept view by the time the event arrives, the event is neither routed nor consumed
    // here.
    PanelView* view = ViewOfWidget(watched);
    if (!view) return false;
    // The type test at the top is what makes this cast valid.
    auto* posted = static_cast<PostedEvent*>(event);
    if (posted->kind() == PostedEvent::Kind::Command)
        RouteFrom(view, posted->id(), posted->arg());
    else
        view->OnPrivateMessage(posted->id(), posted->arg());
    return true;
}

}  // namespace tb
