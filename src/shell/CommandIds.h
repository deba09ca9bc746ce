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
inline constexpr int kCmdPrintPreview = 57609;
inline constexpr int kCmdCopy = 57634;

// Commands of the menu bar and the frame's shortcut keys.
inline constexpr int kCmdFileNew = 57600;
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdFileSaveAs = 57604;
inline constexpr int kCmdRecentFile1 = 57616;  // 57616 ... 57619: the recent-file list
inline constexpr int kRecentFileCount = 4;
inline constexpr int kCmdAppAbout = 57664;
inline constexpr int kCmdAppExit = 57665;
inline constexpr int kCmdPrintSetup = 57606;
inline constexpr int kCmdUndo = 57643;
inline constexpr int kCmdRedo = 57644;
inline constexpr int kCmdCut = 57635;
inline constexpr int kCmdPaste = 57637;
inline constexpr int kCmdEditCaseName = 32843;
inline constexpr int kCmdStatusBar = 59393;
inline constexpr int kCmdExhibraMode = 32849;
inline constexpr int kCmdFileSettings = 32821;
inline constexpr int kCmdSurveyOptions = 32869;
inline constexpr int kCmdVariableList = 32771;
inline constexpr int kCmdCaseNameList = 32823;
inline constexpr int kCmdProgramSettings = 32852;
inline constexpr int kCmdStatisticalDefaults = 32858;
inline constexpr int kCmdCopyVarMergeFiles = 32862;
inline constexpr int kCmdSubsetFile = 32861;
inline constexpr int kCmdImportTextData = 32880;
inline constexpr int kCmdFileNewWizard = 32881;
inline constexpr int kCmdHelpTopics = 57667;
inline constexpr int kCmdHelpCurrentTask = 57670;  // F1
inline constexpr int kCmdNextPane = 57680;
inline constexpr int kCmdPreviousPane = 57681;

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
