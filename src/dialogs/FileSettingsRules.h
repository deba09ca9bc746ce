// The header settings the File Settings dialogs show and edit, as one value the dialog works
// on: it is read from the data set when the dialog opens and applied to the header only on
// OK, so that Cancel leaves the data set exactly as it was.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "datastore/DataSetFile.h"

namespace tb {

class CTabulorDoc;

inline constexpr int kMaxCaseNameCases = 32000;
inline constexpr int kLabelsShort = 10;
inline constexpr int kLabelsEnhanced = 12;
inline constexpr int kSurveyVersion = 104;

namespace filesettingsmsg {
inline constexpr const char* kCaption = "File Settings";
inline constexpr const char* kDefineVariables = "You must define variables first.";
inline constexpr const char* kTooManyCases =
    "The case name feature can only be used if there are fewer than 32000 cases.";
inline constexpr const char* kTimeFile =
    "The case name feature cannot be modified in a time/history file.";
inline constexpr const char* kSurveyCaseName =
    "Variable 1 must be of type Alpha to be used as the Case Name for passwords and duplicate "
    "checking.";
inline constexpr const char* kOldEnhanced =
    "Version 3 file--must save as version 4 to use enhanced labels option.";
inline constexpr const char* kNotInBeta = "Feature not available in beta version";
inline constexpr const char* kTemporary =
    "Unable to save to file -- changes are only temporary.\n(File is probably set to read-only "
    "or is on a network drive.)";
inline constexpr const char* kOldFormat = "Changes are temporary since file is in TB3 format.";
inline constexpr const char* kNoEventFile = "Event file not available.";
inline constexpr const char* kNotInUse = "- Not in use -";
inline constexpr const char* kSurveyFolderNotSpelt =
    "The file's own folder, %s, cannot be recorded as the survey folder, which stays %s.  %s";
inline constexpr const char* kSurveyFolderNotRecorded =
    "The survey folder could not be recorded: the settings could not be written.  The survey "
    "folder stays %s.";
}  // namespace filesettingsmsg

// Before File Settings records another survey folder (`folder`, stored text) for the open
// survey: the question that names the survey's files staying behind in the recorded folder,
// or empty when none does (the folder is then recorded without a word). The survey side
// registers it; until then nothing is asked.
using SurveyFolderQuestion = std::function<std::string(CTabulorDoc& doc, std::string_view folder)>;
void SetSurveyFolderQuestion(SurveyFolderQuestion question);
std::string SurveyFolderQuestionOf(CTabulorDoc& doc, std::string_view folder);

struct FileSettingsValues {
    std::string description;  // at most 80 characters, trailing blanks cut
    std::array<std::string, kMissingNameCount> missingNames;  // trailing blanks cut
    int weightVar = 0;
    int caseNameVar = 0;
    int labelSetting = kLabelsShort;
    int timeFile = 0;  // the date format of the case-name variable; 0 none

    bool operator==(const FileSettingsValues&) const = default;
};

// The settings as the header holds them.
FileSettingsValues ReadFileSettings(const DataSetFile& f);

// The settings the full form starts from: those of the header, without a case-name variable
// for more than 32,000 cases, and with the time/history setting following a date case-name
// variable. Changes nothing in `f`.
FileSettingsValues FullFormSettings(DataSetFile& f);

// A missing-data name as a box gives it: cut to 10 characters, trailing blanks removed.
std::string MissingNameFromBox(std::string_view text);

// Writes the six names into the header (blank-padded) and the unpacked names where they differ,
// and sets the in-use switch exactly when one name is non-empty. True when a name changed.
bool ApplyMissingNames(DataSetFile& f, const std::array<std::string, kMissingNameCount>& names);

// True when applying `edited` would change the header (what ApplyFileSettings returns),
// without changing it.
bool FileSettingsChange(const DataSetFile& f, const FileSettingsValues& shown,
                        const FileSettingsValues& edited);

// Applies every setting that differs from `shown` (what the dialog opened with) to the header
// image. True when anything changed.
bool ApplyFileSettings(DataSetFile& f, const FileSettingsValues& shown,
                       const FileSettingsValues& edited);

// The note under the counts: "Map attached:  NAME" and "Subset file." on their own lines.
std::string FileSettingsNote(const DataSetHeader& h);

// The location text of the full form in new-file mode: "Disk = " with the drive (or
// "Network Disk = \\\\" with the server), "\r\nPath = " the folders above the last one and
// "\r\nFolder = " the last folder of the data set's path. A message text: every letter as the
// file system names it (PathShown).
std::string LocationText(const std::filesystem::path& dataSet);

// The event file of the header's name: folder / name + ".evt". Empty when the name is not a
// plain file name (empty, a separator, "..", or absolute), so that a name from a file can never
// lead outside the folder.
std::filesystem::path EventFilePath(const std::filesystem::path& eventFolder,
                                    std::string_view name);

}  // namespace tb
