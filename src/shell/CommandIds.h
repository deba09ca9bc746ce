// Command ids and private message numbers shared by the frame, the views and the dialogs.
// The numbers are fixed: menus, bars, posted commands and stored help topics use them.
#pragma once

namespace tb {

// Commands of the toolbar and the frame.
inline constexpr int kCmdChangeVariables = 32778;
inline constexpr int kCmdReturnToMenu = 32813;  // the toolbar's Menu button
inline constexpr int kCmdVariableInfo = 32851;
inline constexpr int kCmdFileNotes = 32853;
inline constexpr int kCmdCopyGraphic = 32871;
inline constexpr int kCmdPrint = 57607;
inline constexpr int kCmdCopy = 57634;

// Commands of the File and Help menus.
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdFileSaveAs = 57604;
inline constexpr int kCmdRecentFile1 = 57616;  // 57616 ... 57619: the recent-file list
inline constexpr int kRecentFileCount = 4;
inline constexpr int kCmdAppAbout = 57664;
inline constexpr int kCmdAppExit = 57665;

// Commands posted to views and dialogs.
inline constexpr int kCmdNextRoleField = 1047;  // an entry box finished its role
inline constexpr int kCmdEnterExhibra = 1206;   // to the menu view
inline constexpr int kCmdGridClick = 1400;      // an output grid was clicked
inline constexpr int kCmdGridDelete = 1401;     // Delete pressed in an output grid

// Private messages (the first private number is 1024).
inline constexpr int kMsgMakeDefault = 1025;      // argument 1: OK becomes the default
inline constexpr int kMsgRoleListChanged = 1029;  // a role list changed; recount
inline constexpr int kMsgEntryNextField = 1030;   // from the data-entry controls

// Panels the frame itself knows.
inline constexpr int kPanelMenu = 2;   // the graphical main menu
inline constexpr int kPanelPlain = 3;  // the plain document view

}  // namespace tb
