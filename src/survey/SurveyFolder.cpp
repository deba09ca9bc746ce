#include "survey/SurveyFolder.h"

#include <system_error>

#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb {

SurveyFolderChoice ChooseSurveyFolder(std::string_view recorded, const fs::path& dataSetPath) {
    SurveyFolderChoice out;
    // The record keeps the folder in Windows-1252; the folder is named as the file system names it.
    out.folder = NormalizeSurveyFolder(PathFromText(recorded).string());
    if (out.folder.empty()) return out;
    std::error_code ec;
    if (fs::is_directory(fs::path(out.folder), ec)) return out;
    const fs::path own = dataSetPath.parent_path();
    if (own.empty() || !fs::is_directory(own, ec)) return out;
    out.folder = NormalizeSurveyFolder(own.string());
    out.moved = true;
    return out;
}

std::string SurveyFolderMovedText(std::string_view recorded, std::string_view used) {
    return "The survey folder recorded for this file, " + PathText(PathFromText(recorded)) +
           ", no longer exists: the file may have been moved or copied from another "
           "computer.\r\n\r\nThe file's own folder, " + PathText(fs::path(used)) +
           ", is used as the survey folder instead: pictures, password files and responses "
           "are looked for there.";
}

std::string SurveyFolderOf(CTabulorDoc& doc) {
    if (!doc.surveySettings) return {};
    // A file not saved yet has no folder of its own: its working copy is private.
    fs::path dataSetPath = doc.dataSet.sourcePath;
    if (dataSetPath.empty() && !doc.dataSet.needsNewName) dataSetPath = doc.filePath;
    const std::string recorded = doc.surveySettings->SurveyFolder();
    const SurveyFolderChoice choice = ChooseSurveyFolder(recorded, dataSetPath);
    if (choice.moved) {
        // The settings object is made anew at every opening: it remembers the telling.
        auto* settings = dynamic_cast<SurveySettings*>(doc.surveySettings.get());
        if (!settings || !settings->folderMoveTold) {
            if (settings) settings->folderMoveTold = true;
            ReportMessage(SurveyFolderMovedText(recorded, choice.folder),
                          kSurveyFolderMovedCaption, MsgIcon::Information);
        }
    }
    return choice.folder;
}

}  // namespace tb
