// Panel switching and the views the frame keeps.
#include <QAction>
#include <QStackedWidget>
#include <QToolBar>

#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CTabulorView.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/PanelSwitch.h"
#include "shell/PanelView.h"
#include "shell/PostedEvent.h"

namespace tb {

// Moves the frame from one panel to another and keeps the views it has made, by panel id, for
// reuse. A switch asks the old view to leave, finds or creates the new one, makes it current, and
// only then changes the bars, the focus and the command states. AdoptView and ForgetView are the
// two ends of a view's stay in views_, and ForgetView also clears currentView_.
PanelView* CMainFrame::FindPanelView(int panelId) const {
    auto it = views_.find(panelId);
    return it == views_.end() ? nullptr : it->second;
}

PanelView* CMainFrame::CreatePanelView(int panelId) {
    if (panelId == kPanelPlain) return new CTabulorView;
    TaskBase* task = doc_.CurrentTask();
    if (!task) return nullptr;
    TaskWindow* window = task->CreateView(panelId);
    if (!window) return nullptr;
    auto* view = dynamic_cast<PanelView*>(window);
    if (!view) window->DestroyWindow();  // not a view the frame can show
    return view;
}

// The panel must have no view yet, since an existing entry would simply be overwritten. The event
// filter is what brings commands posted to the widget to the frame.
void CMainFrame::AdoptView(PanelView* view, int panelId) {
    QWidget* w = view->Widget();
    view->host_ = this;
    view->widget_ = w;
    view->panelId_ = panelId;
    w->setProperty("panelId", panelId);
    w->hide();
    panels_->addWidget(w);
    w->installEventFilter(this);
    views_[panelId] = view;
}

// Undoes AdoptView but deletes nothing: removeWidget only takes the widget out of the stack.
void CMainFrame::ForgetView(PanelView* view) {
    for (auto it = views_.begin(); it != views_.end(); ++it) {
        if (it->second != view) continue;
        views_.erase(it);
        break;
    }
    if (currentView_ == view) currentView_ = nullptr;
    if (QWidget* w = view->widget_) {
        w->removeEventFilter(this);
        panels_->removeWidget(w);
    }
    view->host_ = nullptr;
}

PanelView* CMainFrame::ViewOfWidget(QObject* widget) const {
    for (const auto& [panel, view] : views_)
        if (view->widget_ == widget) return view;
    return nullptr;
}

int CMainFrame::SwitchPanelAndPost(int panelId, int command) {
    // Nothing is posted in this case, even when a command was given.
    if (panelId == currentPanel_) return 0;
    if (!LeaveCurrentView()) return 0;

    PanelView* view = FindPanelView(panelId);
    if (!view) {
        // A panel the current task does not own: it has said so; stay where we are.
        view = CreatePanelView(panelId);
        if (!view) {
            // The old view has already agreed to leave, so it is told that it stays after all.
            StayOnCurrentView();
            return 0;
        }
        AdoptView(view, panelId);
    }

    // Kept because the plan below depends on both the old and the new panel.
    int previousPanel = currentPanel_;
    currentPanel_ = panelId;
    // Set before OnInitialUpdate, so that ForgetView can clear it if the view is released during
    // that call.
    currentView_ = view;
    view->OnInitialUpdate();
    // The initial update may have released views; the new one must still be ours.
    if (currentView_ != view) return 0;
    panels_->setCurrentWidget(view->Widget());

    PanelSwitchPlan plan = PlanPanelSwitch(previousPanel, panelId);
    changeVariablesEnabled_ = plan.changeVariablesEnabled;
    if (plan.toolbar == ToolbarChange::Hide) toolBar_->hide();
    if (plan.toolbar == ToolbarChange::Show) toolBar_->show();
    ShowToolbarButton(kCmdCopyGraphic, false);
    if (DialogBar* old = DialogBarByTemplate(plan.hideBar)) old->hide();
    if (DialogBar* bar = DialogBarByTemplate(plan.showBar)) bar->show();

    view->Widget()->setFocus();
    // Posted rather than run, so it reaches the view through eventFilter after this switch has
    // finished.
    if (command) PostCommand(view->Widget(), command);
    UpdateCommandUI();
    return 0;
}

bool CMainFrame::LeaveCurrentView() {
    return !currentView_ || currentView_->LeavePanel();
}

void CMainFrame::StayOnCurrentView() {
    if (currentView_) currentView_->StayOnPanel();
}

void CMainFrame::ShowToolbarButton(int commandId, bool show) {
    // Only the shared action from CommandAction is affected; the menu bars have their own actions
    // and keep their items.
    if (QAction* a = CommandAction(commandId)) a->setVisible(show);
}

void CMainFrame::UpdateViews() {
    // Walks a copy, because an OnUpdate that adds or releases a view changes views_.
    std::vector<PanelView*> views;
    for (const auto& [panel, view] : views_) views.push_back(view);
    for (PanelView* view : views)
        if (ViewOfWidget(view->widget_) == view) view->OnUpdate();
}

void CMainFrame::OnBarNotify(int controlId, BarNotify code, int value) {
    if (currentView_) currentView_->OnBarNotify(controlId, code, value);
}

}  // namespace tb
