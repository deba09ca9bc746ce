#include "survey/SurveyFolder.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "datastore/DataSetFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "survey/SurveyOptions.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb {

SurveyFolderChoice ChooseSurveyFolder(std::string_view recorded, const fs::path& dataSetPath) {
    SurveyFolderChoice out;
    // The record keeps the folder in Windows-1252; the folder is named as the file system names it.
    out.folder = NormalizeSurveyFolder(PathFromText(recorded).string());
    if (out.folder.empty()) return out;
    std::error_code ec;
    const fs::path own = dataSetPath.parent_path();
    if (fs::is_directory(fs::path(out.folder), ec)) {
        // The same folder by another name (a link, a mount) is the data set's own.
        if (!own.empty() && fs::is_directory(own, ec) &&
            !fs::equivalent(fs::path(out.folder), own, ec) && !ec)
            out.elsewhere = NormalizeSurveyFolder(own.string());
        return out;
    }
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

std::string SurveyFolderElsewhereText(std::string_view recorded, std::string_view own) {
    return "The survey folder recorded for this file, " + PathText(fs::path(recorded)) +
           ", is not the folder of the file opened, " + PathText(fs::path(own)) +
           ": the file may have been copied or moved away from it.\r\n\r\nThe recorded folder "
           "is still used as the survey folder: pictures, password files and responses are "
           "looked for and put there.  File Settings, closed with OK, records the file's own "
           "folder instead.";
}

fs::path OtherSurveyIn(const fs::path& folder, const fs::path& dataSet) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const fs::path& p = entry.path();
        std::error_code ec2;
        if (!EqualsIgnoreCase(p.extension().string(), ".tb4") ||
            EqualsIgnoreCase(p.filename().string(), kPasswordFile) || !entry.is_regular_file(ec2) ||
            (!dataSet.empty() && fs::equivalent(p, dataSet, ec2)))
            continue;
        DataSetFile f;
        if (f.file.Open(p, BinFile::Mode::Read) && f.ReadHeader() == 0 && f.header.Version() > 100)
            found.push_back(p);
    }
    if (found.empty()) return {};
    return *std::min_element(found.begin(), found.end());
}

std::string SurveyFolderOf(CTabulorDoc& doc) {
    if (!doc.surveySettings) return {};
    // A file not saved yet has no folder of its own: its working copy is private.
    fs::path dataSetPath = doc.dataSet.sourcePath;
    if (dataSetPath.empty() && !doc.dataSet.needsNewName) dataSetPath = doc.filePath;
    const std::string recorded = doc.surveySettings->SurveyFolder();
    const SurveyFolderChoice choice = ChooseSurveyFolder(recorded, dataSetPath);
    if (choice.moved || !choice.elsewhere.empty()) {
        // The settings object is made anew at every opening: it remembers the telling.
        auto* settings = dynamic_cast<SurveySettings*>(doc.surveySettings.get());
        if (!settings || !settings->folderMoveTold) {
            if (settings) settings->folderMoveTold = true;
            ReportMessage(choice.moved ? SurveyFolderMovedText(recorded, choice.folder)
                                       : SurveyFolderElsewhereText(choice.folder, choice.elsewhere),
                          kSurveyFolderMovedCaption, MsgIcon::Information);
        }
    }
    return choice.folder;
}

}  // namespace tb
