// The texts the document shows when it opens, copies, saves and closes data sets.
#pragma once

#include <string>

namespace tb::docmsg {

inline constexpr const char* kNewerVersion =
    "Unable to open file: This is a special TB4 file that requires a newer version of Tabulor.";
inline constexpr const char* kOldVersion =
    "Unable to open file: This is not a Tabulor 4 data set.  It may be a data set of Tabulor "
    "3.x, and this version of Tabulor cannot convert those yet.";
inline constexpr const char* kMissingSurveySettings =
    "Error:  Survey/Test File was copied without its .SS4 settings file.  Please exit Tabulor, "
    "copy the missing .SS4 file, then re-start Tabulor.";
// Followed by the path, " cannot be read." and the cause.
inline constexpr const char* kSurveySettingsNotAFile =
    "Unable to open file: the .SS4 survey settings file ";
inline constexpr const char* kSurveyUnreadable =
    "Unable to open file: This is a Survey/Test file, and this version of Tabulor cannot read "
    "its .SS4 survey settings yet.";
inline constexpr const char* kTooShort =
    "Unable to open file: The file is too short to be a Tabulor data set.";
inline constexpr const char* kTooLarge =
    "Unable to open file: The file is larger than 2 GB, which a Tabulor data set cannot be.";
inline constexpr const char* kNamesUnreadable =
    "Unable to open file: The variable names cannot be read -- the file is damaged.";
inline constexpr const char* kOpenOutOfMemory =
    "Unable to open file: There is not enough memory to read it -- the file may be damaged.";
// Opened read-only: the problem found goes between the two parts.
inline constexpr const char* kDamagedReadOnly =
    "FILE IS DAMAGED\r\nThe structure of the file is damaged: ";
inline constexpr const char* kDamagedReadOnlyEnd =
    ".\r\nThe file is opened read-only so that no change can overwrite other data.\r\nUse Save "
    "As to save what can be read under a DIFFERENT file name.";
inline constexpr const char* kReadOnlyNoChange =
    "This data set is damaged and opened read-only: it cannot be changed.  Use Save As to save "
    "it under a different file name.";
inline constexpr const char* kNoDiskSpace =
    "Not enough disk space -- unable to create temporary file in: ";
inline constexpr const char* kDamagedCaseOrder =
    "FILE IS DAMAGED\r\nCase Order List is damaged.\r\nSave using a DIFFERENT file name.";
inline constexpr const char* kSaveFailed =
    "Save operation failed -- file or directory folder may be set to read-only.\r\nYou can use "
    "Save As to save to a different disk.";
inline constexpr const char* kWorkingCopyDamaged =
    "Save operation failed -- the temporary working copy of this data set could not be written "
    "completely, so it may be damaged.  The file on disk has been left as it was.";
inline constexpr const char* kFileSaved = "File Saved.";
// A save of several files stopped half-way (SetPendingText): first words and what follows.
inline constexpr const char* kSavePendingLead = "The save could not be finished: ";
inline constexpr const char* kSavePendingClose =
    ": the saved version then replaces the old one as a whole.  Your changes also stay open "
    "here: save again, or use Save As to keep them on a different disk.";
inline constexpr const char* kUnableToSave = "Unable to save.";
// Save As with a typed extension that no offered type has.
inline std::string UnknownSaveFormatText(const std::string& extension, const std::string& offered) {
    return "Tabulor cannot save a file of type \"." + extension +
           "\".  Choose one of these types: " + offered + ".";
}
inline constexpr const char* kSaveCancelled = "Save cancelled.";
inline constexpr const char* kReplaceSurveyFile =
    "Warning: you are about to replace a Survey/Test file that is used with Vantrel.  This file "
    "is needed to combine respondents from a survey or test.  Are you sure you want to destroy "
    "this existing set of files (.tb4, .tbr, .ss4)?";
inline constexpr const char* kSurveyCodeNotWritten =
    "Unable to save: the new survey code cannot be written to the .SS4 survey settings file.  "
    "Nothing has been saved.";
inline constexpr const char* kSurveySettingsNotWritten =
    "Save operation failed -- the survey settings could not be written to their temporary "
    "working copy.  The files on disk have been left as they were.";
inline constexpr const char* kSurveySettingsReopenFailed =
    "The files were saved, but the survey settings can no longer be changed.  Close the file and "
    "open it again before you change them.";
// One writer per data set. `name` is the file's name as the user reads it (Windows-1252,
// quoted).
inline constexpr const char* kInUseCaption = "File In Use";
// Opening a data set that another running Tabulor holds: Yes opens it read-only, No leaves it
// closed.
inline std::string InUseAtOpenText(const std::string& name) {
    return name +
           " is already open in another Tabulor program.  If both programs save it, the one "
           "saved last replaces the other's changes.\r\n\r\nOpen it read-only here?  You "
           "can work with it; while it is open there, your changes can be saved only under a "
           "different name with Save As.  No leaves it closed.";
}
inline std::string OpenedReadOnlySaveText(const std::string& name) {
    return name +
           " is still open in another Tabulor program, so it is read-only here.  Save your "
           "changes under a different name, or close it in the other program and save again.";
}
inline std::string InUseNoReplaceText(const std::string& name) {
    return name +
           " is open in another Tabulor program, so it is not replaced from here: the changes "
           "saved there would be lost.  Save under a different name, or close it in the other "
           "program first.";
}
inline std::string NotesReadOnlyText(const std::string& name) {
    return name +
           " is still open in another Tabulor program, so its notes file is left as it is.  The "
           "notes stay here and are saved beside the data set when "
           "you save it under a different name with Save As.";
}
inline constexpr const char* kChangedCaption = "File Changed";
// A save over files that changed on disk since this program read them: `changed` lists them
// ("\"POLL.ss4\" and \"POLL.tbr\""), `dataSet` names the data set. Yes replaces them.
inline std::string ChangedOnDiskText(const std::string& changed, bool several,
                                     const std::string& dataSet, bool onlyDataSet) {
    return changed + (several ? " have" : " has") + " been changed on disk since you opened " +
           (onlyDataSet ? std::string("it") : dataSet) +
           ", by another program or another Tabulor.  If you save now, those changes are "
           "replaced by yours and lost.\r\n\r\nReplace " +
           (several ? "them" : "it") +
           " anyway?  No saves nothing; Save As can keep your changes under a different name.";
}
inline std::string NotesChangedText(const std::string& notes, const std::string& dataSet) {
    return "The notes file " + notes + " has been changed on disk since you opened " + dataSet +
           ", by another program or another Tabulor.\r\n\r\nReplace it with these notes?  No "
           "leaves it as it is; the notes stay here, and Save As saves them beside a new file.";
}
inline constexpr const char* kAlreadyOpen = "File is already open.";
inline constexpr const char* kUntitled = "Untitled";

}  // namespace tb::docmsg
