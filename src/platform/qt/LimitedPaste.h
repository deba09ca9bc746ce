// A paste into a line edit whose typing limit (its maxLength) is the length of its field: the
// part of the clipboard's first line that fits goes in at the cursor, and a cut is told
// (FieldCutMessage), so a pasted text is never cut without a word. Typed letters simply stop
// at the limit. A clipboard holding letters the code page lacks is refused whole, as a paste
// into the grid is (CheckStorable). A block (tabs or line breaks between fields, PastedBlock.h)
// never goes into the box: it is handed to the grid's block paste, or refused with a word where
// no grid is behind the box.
#pragma once

#include <functional>

class QKeyEvent;
class QLineEdit;
class QMenu;

namespace tb {

// The block paste a box hands a block on to; empty: the box refuses a block.
using BlockPaste = std::function<void()>;

// When the clipboard holds a block: hands it to `block`, or without one tells the user that
// nothing was pasted (BlockRefusedMessage), and answers true. False for any other clipboard.
bool PasteBlockElsewhere(const BlockPaste& block);
// Pastes the clipboard into `edit` within its limit (a block as PasteBlockElsewhere does). True
// when the clipboard held text.
bool PasteWithinLimit(QLineEdit& edit, const BlockPaste& block = {});
// The platform's paste keys (Ctrl+V, Shift+Insert).
bool IsPasteKey(const QKeyEvent* e);
// The Paste entry of `edit`'s context menu pastes through PasteWithinLimit.
void RouteMenuPaste(QLineEdit& edit, QMenu& menu, const BlockPaste& block = {});

}  // namespace tb
