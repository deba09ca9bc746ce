// The survey/test master of the new-file wizard: the project folder, the master data set (one
// case, version 104, PASSWORD first when passwords are checked) and its settings.
#pragma once

#include <filesystem>
#include <string>

namespace tb {

class CTabulorDoc;
struct DataSetFile;
class Reporter;

namespace surveywiz {
inline constexpr const char* kNameFolder = "A project folder must be named.";
inline constexpr const char* kNoExtension = "Do not include extension in directory name.";
inline constexpr const char* kFolderExists = "Problem creating folder -- it may already exist.";
inline constexpr const char* kNoTemp = "Problem creating 'temp' subdirectory.";
inline constexpr const char* kNoPasswordFile =
    "Cannot set up password file.  Check that the files 'password.tbx' and 'password.rdm' "
    "exists in the Tabulor directory.";
inline constexpr const char* kNoBanks = "There are no existing question banks";
inline constexpr const char* kNotReady =
    "Before this file can be used in Vantrel, you must define variables using the Define and "
    "Edit Variables task.";
inline constexpr const char* kReady =
    "This file is now ready for Vantrel.  After you have saved this file, start the Vantrel "
    "program and open it.";
}  // namespace surveywiz

struct SurveyWizardChoice {
    int fileType = 0;          // 0 survey, 1 test, 2 study
    int passwordChecking = 0;  // 0, 1, 2
    std::string folderName;    // as typed
    std::filesystem::path projectFolder;  // made when the survey page is left
};

// Next on the survey page: the folder name checked, the project folder (the data folder and
// the name) and its "Temp" subfolder created. False after a message (the page stays).
bool LeaveSurveyPage(const std::filesystem::path& dataFolder, SurveyWizardChoice& c,
                     Reporter& reporter);

// The master as the document's untitled, modified data set with its settings. False after a
// message; then nothing is left behind.
bool CreateSurveyMaster(CTabulorDoc& doc, const std::string& description,
                        const SurveyWizardChoice& c);

}  // namespace tb
