// Closing: the working copies go with the data set.
#include <system_error>

#include "shell/CTabulorDoc.h"
#include "shell/DocumentUi.h"

namespace fs = std::filesystem;

namespace tb {

void CTabulorDoc::DeleteContents() {
    const fs::path work = dataSet.workingCopy ? dataSet.workFileName : fs::path();
    dataSet.Init();  // closes the file and so drops its lock
    dataSet.sourcePath.clear();
    std::error_code ec;
    if (!work.empty()) fs::remove(work, ec);
    DeleteSurveyWorkingCopy();
    LetGoOfSourceFile();
    // A variable number means nothing in the next data set.
    lastVariable = 1;
    SetModifiedFlag(false);
}

void CTabulorDoc::DeleteSurveyWorkingCopy() {
    if (surveySettings) surveySettings->CloseFile();
    surveySettings.reset();
    surveyWorkFile_.Close();
    std::error_code ec;
    if (!surveyWorkPath_.empty()) fs::remove(surveyWorkPath_, ec);
    surveyWorkPath_.clear();
    surveyFilePath_.clear();
}

void CTabulorDoc::CloseDataSet() {
    SetModifiedFlag(false);
    DeleteContents();
    title.clear();
    filePath.clear();
    if (ui_) ui_->DocumentPathChanged({}, false);
}

}  // namespace tb
