// A paste into a line edit whose typing limit (its maxLength) is the length of its field: the
// part of the clipboard's first line that fits goes in at the cursor, and a cut is told
// (FieldCutMessage), so a pasted text is never cut without a word. Typed letters simply stop
// at the limit. A clipboard holding letters the code page lacks is refused whole, as a paste
// into the grid is (CheckStorable).
#pragma once

class QKeyEvent;
class QLineEdit;
class QMenu;

namespace tb {

// Pastes the clipboard into `edit` within its limit. True when the clipboard held text.
bool PasteWithinLimit(QLineEdit& edit);
// The platform's paste keys (Ctrl+V, Shift+Insert).
bool IsPasteKey(const QKeyEvent* e);
// The Paste entry of `edit`'s context menu pastes through PasteWithinLimit.
void RouteMenuPaste(QLineEdit& edit, QMenu& menu);

}  // namespace tb
