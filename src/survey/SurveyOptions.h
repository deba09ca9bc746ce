// The rules of the Survey/Test Settings, the response storage and the welcome message, over a
// copy of the settings block; and the respondent password files beside the survey.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "survey/SurveySettings.h"

namespace tb {

class Reporter;

inline constexpr char kPasswordTemplate[] = "password.tbx";
inline constexpr char kPasswordFile[] = "password.tb4";
inline constexpr char kPasswordNotes[] = "password.rdm";
inline constexpr int kNetworkMost = 258;
inline constexpr int kEmailMost = 127;
inline constexpr int kWelcomeLimit = 4090;

// The description of where responses go, as the settings show it.
std::string DestinationText(const SurveySettingsBlock& b);

// What the Settings dialog's controls hold when OK is pressed.
struct SettingsChoice {
    int entryType = 0;         // 0 Survey, 1 Test, 2 Study
    int passwordChecking = 0;  // 0, 1, 2
    bool unansweredAllowed = true;
    bool discardPartial = false;  // "Discard ... (no partial tests)"
    bool pretest = false;         // "Save responses to temporary directory for pretesting."
};

// Settings OK over `b` (the dialog's copy): the choices taken, the information boxes and the
// checks. 1 the dialog may close, 0 it stays open (the copy keeps the choices so far).
int ApplySettingsOk(SurveySettingsBlock& b, const SettingsChoice& c, int caseNameVar,
                    Reporter& reporter);

// The values the storage dialog may change, saved before it runs and put back after Cancel.
struct StorageSnapshot {
    std::int32_t destination = 0, emailGiven = 0, networkGiven = 0, pretestMode = 0;
    std::string email, network;
};
StorageSnapshot SaveStorage(const SurveySettingsBlock& b);
void RestoreStorage(SurveySettingsBlock& b, const StorageSnapshot& s);

// Storage OK: `radio` 0 network, 1 e-mail, 2 diskette (or none checked). 1 closes, 0 stays
// after its message. Texts are cut to their fields.
int ApplyStorageOk(SurveySettingsBlock& b, int radio, std::string_view network,
                   std::string_view email, Reporter& reporter);

// The respondent password files put into the survey folder when they are not there yet: the
// template "password.tbx" becomes "password.tb4", "password.rdm" is copied as it is. An
// existing file is never replaced; a missing template or a failed copy is named in a message.
// 1 when both files are in place afterwards.
int CopyPasswordTemplates(const std::filesystem::path& programFolder,
                          const std::filesystem::path& surveyFolder, Reporter& reporter);

// The used marks of "password.tb4" in the survey folder (its second variable) all become
// missing. The file is rewritten through a temporary copy, so it is whole whatever happens.
// 1 done, 0 after a message naming the file.
int ClearPasswordUsedMarks(const std::filesystem::path& surveyFolder, Reporter& reporter);

// The question before the used marks are cleared, naming the password file's folder and, when
// the folder holds another survey (`other`, see OtherSurveyIn), that survey.
std::string ClearUsedQuestion(const std::filesystem::path& surveyFolder,
                              const std::filesystem::path& other);

}  // namespace tb
