// The menu bars of the main frame (the full menu 128 and the Exhibra menu 166) and the
// shortcut keys of the frame (table 128), as data the frame builds its menus from.
#pragma once

#include <span>

namespace tb {

inline constexpr int kFullMenu = 128;
inline constexpr int kExhibraMenu = 166;

// One item of a menu bar, in order. Items name their top-level menu and, inside a submenu,
// the submenu; consecutive items of one menu make that menu.
struct MenuEntry {
    const char* menu;     // the top-level title ("&File")
    const char* submenu;  // the submenu's title, or null
    const char* text;     // the item's text, a tab before the shortcut text; null: separator
    int id;               // the command; 0 for a separator
    bool grayed = false;  // shown greyed whatever the command's state
};

// The entries of menu 128 or 166; empty for any other id.
std::span<const MenuEntry> MainMenu(int menuId);

// A shortcut key of the frame: the keys in the portable form of key sequences ("Ctrl+N",
// "Shift+Del", "F1") and the command they send.
struct Accelerator {
    const char* keys;
    int id;
};

std::span<const Accelerator> FrameAccelerators();

// The status-bar text of a menu command; null for one that shows its own item text.
const char* CommandStatusText(int id);

// The pane that F6 (forward) or Shift+F6 moves to among `count` panes from pane `current`
// (-1: none holds the focus), going round at either end; -1 when there is none.
int StepPane(int count, int current, bool forward);

}  // namespace tb
