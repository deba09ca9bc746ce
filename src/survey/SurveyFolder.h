// Where a survey's own files are (its pictures, password files and pretest responses). The
// settings record the folder the new-file wizard made; a teacher who moves the survey, or
// copies it to another computer, leaves that folder behind or gone. Every user of the folder
// asks here, so that a gone folder is never made again somewhere nobody looks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tb {

class CTabulorDoc;

struct SurveyFolderChoice {
    std::string folder;  // as the file system names it (UTF-8), ending in a separator; empty: none
    bool moved = false;  // the recorded folder is gone and the data set's folder stands in
};

// The recorded folder while it exists as a folder (a copy beside it, on the same computer,
// still shares it); once it is gone, the folder of the data set at `dataSetPath`. An empty
// record, or no data set path to fall back on, leaves the record as it is.
SurveyFolderChoice ChooseSurveyFolder(std::string_view recorded,
                                      const std::filesystem::path& dataSetPath);

// What the user is told when the recorded folder is gone: `recorded` as the record keeps it,
// `used` as the file system names it.
std::string SurveyFolderMovedText(std::string_view recorded, std::string_view used);
inline constexpr char kSurveyFolderMovedCaption[] = "Survey Folder";

// The survey folder of the open document (empty when it has no survey settings). When the
// recorded folder is gone, the user is told so the first time in each opening of the file.
std::string SurveyFolderOf(CTabulorDoc& doc);

}  // namespace tb
