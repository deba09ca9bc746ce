// Every window opens within the screen's available area: the one rule of WindowFit applied
// where windows are shown, whatever size a window asked for.
#pragma once

#include <QObject>
#include <QRect>

class QWidget;

namespace tb {

// Fits the top-level `window` into `available` (its screen's available geometry when null):
// its size is cut to the room there is and its frame moved within the area. A window whose
// layout needs more than the room gets a minimum no larger than the room, so that its layout
// gives way and its buttons stay on the screen.
void FitWindowToScreen(QWidget& window, const QRect& available = QRect());

// Fits each window as it is shown (installed once on the application): dialogs, wizards,
// message boxes and the file dialogs alike. Menus, tool tips and other pop-ups are left alone,
// and so are maximised and full-screen windows.
class WindowFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tb
