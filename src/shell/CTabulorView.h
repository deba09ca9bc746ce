// The plain document view: draws nothing. The frame shows it as panel 3 before the menu
// starts; tasks without views of their own yet show it on their panels.
#pragma once

#include <QWidget>

#include "shell/PanelView.h"

namespace tb {

class CTabulorView : public QWidget, public PanelView {
    Q_OBJECT
public:
    explicit CTabulorView(QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }
};

}  // namespace tb
