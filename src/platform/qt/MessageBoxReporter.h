// The program's Reporter: message boxes over the active window, and the wait cursor.
#pragma once

#include "platform/Progress.h"
#include "platform/Reporter.h"

class QMessageBox;
class QWidget;

namespace tb {

class MessageBoxReporter final : public Reporter {
public:
    MsgAnswer Show(std::string_view text, std::string_view caption, MsgIcon icon,
                   MsgButtons buttons) override;
    MsgAnswer ShowWithDefault(std::string_view text, std::string_view caption, MsgIcon icon,
                              MsgButtons buttons, MsgAnswer byDefault) override;

private:
    // byDefault null: the box's own default button.
    MsgAnswer Run(std::string_view text, std::string_view caption, MsgIcon icon,
                  MsgButtons buttons, const MsgAnswer* byDefault);
};

// Widens `box` (before it is shown) so that the title bar shows its caption whole: a short
// text such as "File Saved." would leave the box narrower than its caption.
void FitCaption(QMessageBox& box);
// The width a window needs to show `caption` whole in its title bar, whose font is bold on
// most desktops.
int WindowCaptionWidth(const QString& caption);

// `w` when it is shown, else the nearest shown window it belongs to; null when none is.
QWidget* NearestShownWindow(QWidget* w);

// A shown window of the program that belongs to no other: the main window before any other;
// never `except`. Null when none is shown. The place for the keys when a window that belongs
// to none (a dialog made without a parent) closes.
QWidget* ShownMainWindow(const QWidget* except = nullptr);

class WaitCursorIndicator final : public BusyIndicator {
public:
    void Begin() override;
    void End() override;
};

}  // namespace tb
