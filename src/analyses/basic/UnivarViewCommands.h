// The commands the three univariate views share: the dialog-bar buttons that switch panels,
// Variable List and Variables Used; and the preview of a graph view.
#pragma once

#include <cstdint>

class QWidget;

namespace tb {

class UnivarTask;
class tbStatView;
struct CommandState;

// Handles a shared command for the view of panel `ownPanel`; the view's own commands (its
// bar modes, printing and copying) are not taken. True when handled.
bool UnivarSharedCommand(UnivarTask& task, QWidget* view, int ownPanel, int id);
// The state of a shared command; false for the view's own ones.
bool UnivarSharedCommandState(const UnivarTask& task, int ownPanel, int id, CommandState& state);

// Print Preview of a graph view: the page it prints, in the preview window.
void PreviewGraph(tbStatView& view);

}  // namespace tb
