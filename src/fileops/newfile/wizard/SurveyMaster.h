// The survey/test master of the new-file wizard: the project folder, the master data set (one
// case, version 104, PASSWORD first when passwords are checked) and its settings.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "survey/QuestionBank.h"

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
inline constexpr const char* kBankProblem = "Problem with file.";
inline constexpr const char* kQuestionNotTaken =
    "A question could not be added to the new file (disk full or read-only).";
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
    std::string folderName;    // as typed, in Windows-1252
    std::filesystem::path projectFolder;  // made when the survey page is left
    // The project folders this run of the wizard created (never one that existed before);
    // a cancelled run removes them with what it put in them.
    std::vector<std::filesystem::path> madeFolders;
};

// Next on the survey page: the folder name checked, the project folder (the data folder and
// the name) and its "Temp" subfolder created. False after a message (the page stays).
bool LeaveSurveyPage(const std::filesystem::path& dataFolder, SurveyWizardChoice& c,
                     Reporter& reporter);

// Removes `folder`, with everything in it, when this run created it (it is then forgotten);
// false when it is not one of the run's folders or could not be removed whole.
bool RemoveMadeFolder(SurveyWizardChoice& c, const std::filesystem::path& folder);
// Removes every folder the run created: the run was cancelled.
void RemoveMadeFolders(SurveyWizardChoice& c);

// The master as the document's untitled, modified data set with its settings. False after a
// message that gives the system's cause; then nothing is left behind.
bool CreateSurveyMaster(CTabulorDoc& doc, const std::string& description,
                        const SurveyWizardChoice& c);

// What the master page shows for a bank: its description, or "Problem with file." when the
// bank cannot be read.
std::string BankDescriptionText(const std::filesystem::path& bankFile);

// Takes the chosen questions of the open `bank` (1-based, in the order chosen) into the survey
// master `f` as new variables after its last: a question whose name the master holds already
// (letter case ignored) is dropped. Each keeps its descriptor (not recoded), name, description,
// short and long category labels, analyzer texts and the value of case 1; its picture is
// copied from the bank folder into `projectFolder`, asking while the name is taken there (given
// up: the question comes without it). The number of questions taken; a write failure is said
// and ends the taking.
int TakeBankQuestions(DataSetFile& f, QuestionBank& bank, const std::vector<int>& chosen,
                      const std::filesystem::path& projectFolder, const AskGraphicName& ask);

}  // namespace tb
