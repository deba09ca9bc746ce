#include "shell/PanelView.h"

#include <QWidget>

#include "shell/CMainFrame.h"

namespace tb {

void PanelView::OnUpdate() {
    Widget()->update();
}

void PanelView::DestroyWindow() {
    if (host_) host_->ForgetView(this);
    QWidget* w = Widget();
    w->hide();
    w->deleteLater();
}

PanelView::~PanelView() {
    if (host_) host_->ForgetView(this);
}

}  // namespace tb
