// A view the main frame shows as a panel. Views derive from a Qt widget first and from this
// second, so the widget is still whole while this part is destroyed.
#pragma once

#include <cstdint>

#include "shell/CommandRouter.h"
#include "shell/DialogBar.h"
#include "shell/TaskWindow.h"

class QWidget;

namespace tb {

class CMainFrame;

class PanelView : public TaskWindow, public CommandTarget {
public:
    virtual QWidget* Widget() = 0;

    // Runs each time the frame switches to the view, before it shows.
    virtual void OnInitialUpdate() {}
    // The document changed (UpdateAllViews); the default repaints.
    virtual void OnUpdate();
    // A spin, edit or check change of the dialog bar beside the view.
    virtual void OnBarNotify(int controlId, BarNotify code, int value) {}
    // The frame has just brought its commands' enabled states up to date.
    virtual void OnCommandStatesChanged() {}
    // The leaving step, before the frame switches away from the view, the file closes or the
    // program ends: the view finishes pending work. False keeps the user on the view.
    virtual bool LeavePanel() { return true; }
    // The leaving step ran, but the switch, close or exit it was for was given up (a save
    // question cancelled, a save refused): the view goes on as it was before it.
    virtual void StayOnPanel() {}
    // A private message posted to the view; true when handled.
    virtual bool OnPrivateMessage(int id, std::intptr_t arg) { return false; }

    // The frame forgets the view at once; the widget goes when control returns to the
    // event loop, so a view may release itself from its own handlers.
    void DestroyWindow() override;

    // The panel id the frame shows the view as; 0 before the frame adopted it.
    int PanelId() const { return panelId_; }

protected:
    ~PanelView() override;

private:
    friend class CMainFrame;
    CMainFrame* host_ = nullptr;
    QWidget* widget_ = nullptr;  // Widget(), kept for the destructor
    int panelId_ = 0;
};

}  // namespace tb
