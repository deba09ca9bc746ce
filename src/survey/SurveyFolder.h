// Where a survey's own files are (its pictures, password files and pretest responses). The
// settings record the folder the new-file wizard made; a teacher who moves the survey, or
// copies it to another computer, leaves that folder behind or gone. Every user of the folder
// asks here, so that a gone folder is never made again somewhere nobody looks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class CTabulorDoc;
struct DataSetFile;

struct SurveyFolderChoice {
    std::string folder;  // as the file system names it (UTF-8), ending in a separator; empty: none
    bool moved = false;  // the recorded folder is gone and the data set's folder stands in
    // The recorded folder is there, but the data set is not in it (a copy beside the survey,
    // or a survey moved where another has since taken the old folder's name): the data set's
    // own folder, ending in a separator, which the recorded one is used instead of.
    std::string elsewhere;
};

// The recorded folder while it exists as a folder (a copy beside it, on the same computer,
// still shares it); once it is gone, the folder of the data set at `dataSetPath`. An empty
// record, or no data set path to fall back on, leaves the record as it is.
SurveyFolderChoice ChooseSurveyFolder(std::string_view recorded,
                                      const std::filesystem::path& dataSetPath);

// What the user is told when the recorded folder is gone: `recorded` as the record keeps it,
// `used` as the file system names it.
std::string SurveyFolderMovedText(std::string_view recorded, std::string_view used);
// What the user is told when the recorded folder is used for a data set kept elsewhere.
std::string SurveyFolderElsewhereText(std::string_view recorded, std::string_view own);
inline constexpr char kSurveyFolderMovedCaption[] = "Survey Folder";

// A survey data set in `folder` other than the one at `dataSet` (another survey's master, or
// the survey a copy was made from); empty when there is none. Its files are that survey's.
std::filesystem::path OtherSurveyIn(const std::filesystem::path& folder,
                                    const std::filesystem::path& dataSet);

// A picture a question names: the name as the description keeps it (stored text, relative to
// the survey folder) and the questions that name it, in question order.
struct QuestionPicture {
    std::string name;
    std::vector<std::string> questions;
};
// The pictures the questions of `data` name, each once, in the order first named.
std::vector<QuestionPicture> QuestionPictures(DataSetFile& data);

// The survey's files in one folder that another lacks, by name (ASCII letters in any case for
// the password list and the responses, as they are looked for).
struct SurveyFilesLeft {
    std::vector<QuestionPicture> pictures;  // named by questions, there and not in the other
    std::vector<std::string> passwords;     // the respondent password files, as named on disk
    std::vector<std::string> responses;     // response files in the pretest folder, on disk
    bool Empty() const { return pictures.empty() && passwords.empty() && responses.empty(); }
};
// What stays in `from` when `to` becomes the survey folder: nothing when `from` is gone or is
// `to` by another name. Reads only.
SurveyFilesLeft SurveyFilesLeftBehind(const std::vector<QuestionPicture>& pictures,
                                      const std::filesystem::path& from,
                                      const std::filesystem::path& to);
// The question asked before `to` is recorded in place of `from`, naming what stays behind.
std::string SurveyFolderChangeQuestion(const std::filesystem::path& from,
                                       const std::filesystem::path& to,
                                       const SurveyFilesLeft& left);
// For File Settings: the question about recording `folder` (stored text) as the survey folder
// of the open survey, or empty when none of its files stays in the recorded folder.
std::string SurveyFolderQuestionFor(CTabulorDoc& doc, std::string_view folder);

// The survey folder of the open document (empty when it has no survey settings). When the
// recorded folder is gone, or is not the data set's own, the user is told so the first time in
// each opening of the file.
std::string SurveyFolderOf(CTabulorDoc& doc);

}  // namespace tb
