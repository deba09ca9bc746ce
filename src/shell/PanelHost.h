// What the document and the tasks need of the main frame: switching the output panel.
#pragma once

namespace tb {

class ProgressSink;

class PanelHost {
public:
    virtual ~PanelHost() = default;
    // Shows the panel's view, creating it through the current task when needed; posts
    // `command` to it when non-zero. Switching to the current panel does nothing. Returns 0.
    virtual int SwitchPanelAndPost(int panelId, int command) = 0;
    int SwitchPanel(int panelId) { return SwitchPanelAndPost(panelId, 0); }
    // The shown view's leaving step (PanelView::LeavePanel); false keeps the user on it.
    virtual bool LeaveCurrentView() { return true; }
    // After LeaveCurrentView, when what it was for was given up: the view goes on
    // (PanelView::StayOnPanel).
    virtual void StayOnCurrentView() {}
    // The panel id of the view now shown.
    virtual int CurrentPanel() const = 0;
    // Asks every view of the document to show the document's state again.
    virtual void UpdateViews() = 0;
    // The frame's progress dialog for long file operations; null when there is none.
    virtual ProgressSink* OperationProgress() { return nullptr; }
};

// The application's main window, or null before it exists and after it is gone.
PanelHost* MainPanelHost();
void SetMainPanelHost(PanelHost* host);

// SwitchPanel on the main window, for tasks and views that hold no frame pointer.
// Returns its result, or -1 when there is no main window.
int SwitchMainPanel(int panelId);

}  // namespace tb
