// The settings object: its working file, and the document's side of it.
#include "survey/SurveySettings.h"

#include "platform/Reporter.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"
#include "shell/CompanionFiles.h"

namespace fs = std::filesystem;

namespace tb {

void SurveySettings::ClearPointers() {
    skips.clear();
    filters.clear();
}

void SurveySettings::Reset() {
    reservedWord = 0;
    skips.clear();
    filters.clear();
    block.passwordChecking = 0;
    block.welcomeCustomised = 0;
    block.passwordsReusable = 0;
    block.unansweredAllowed = 1;
    block.partialKept = 1;
    block.responseDestination = 0;
    block.emailGiven = 0;
    block.networkGiven = 0;
    block.surveyCodeGiven = 0;
    block.reserved1 = 0;
}

int SurveySettings::CreateWorkingFile(int entryType) {
    Reset();
    block.entryType = entryType;
    TempFile temp = MakeTempFile("ss4");
    if (temp.path.empty()) {
        lastError_ = temp.error;
        ReportMessage("The survey settings file cannot be created: " + temp.error + ".");
        return 0;
    }
    work_ = std::move(temp.file);
    workPath_ = temp.path;
    if (Write()) return 1;
    ReportMessage("The survey settings file cannot be written: " + lastError_ + ".");
    return 0;
}

int SurveySettings::Read(const fs::path& dataSetPath, bool readOnly) {
    const fs::path ss4 = FindCompanion(dataSetPath, "ss4");
    if (ss4.empty()) {
        lastError_ = "there is no .SS4 file beside the data set";
        return 0;
    }
    return ReadFile(ss4, readOnly);
}

int SurveySettings::ReadFile(const fs::path& ss4, bool readOnly) {
    BinFile file;
    lastReadDamaged_ = false;
    if (!file.Open(ss4, readOnly ? BinFile::Mode::Read : BinFile::Mode::ReadWrite)) {
        lastError_ = file.LastErrorText();
        return 0;
    }
    const std::int64_t size = file.Size();
    SurveySettingsData data;
    std::string why;
    try {
        if (size < 0) {
            why = file.LastErrorText();
        } else if (DecodeSurveySettings([&](std::int64_t offset, void* buf,
                                            std::size_t n) { return file.ReadAt(offset, buf, n); },
                                        size, data, why)) {
            static_cast<SurveySettingsData&>(*this) = std::move(data);
            work_ = std::move(file);
            workPath_ = ss4;
            lastError_.clear();
            return 1;
        }
    } catch (const std::bad_alloc&) {
        why = "there is not enough memory for its skips and filters";
    }
    lastError_ = why;
    lastReadDamaged_ = true;
    return 0;
}

int SurveySettings::Write() {
    if (!work_.IsOpen()) {
        lastError_ = "the settings have no file";
        return 0;
    }
    std::vector<std::uint8_t> image;
    std::string why;
    try {
        if (!EncodeSurveySettings(*this, image, why)) {
            lastError_ = why;
            return 0;
        }
    } catch (const std::bad_alloc&) {
        lastError_ = "there is not enough memory to write the settings";
        return 0;
    }
    // Cut after the last record, so that no stale record of a longer content stays behind.
    if (!work_.WriteAt(0, image.data(), image.size()) ||
        !work_.Resize(static_cast<std::int64_t>(image.size()))) {
        lastError_ = work_.LastErrorText();
        return 0;
    }
    lastError_.clear();
    return 1;
}

bool SurveySettings::Load(const fs::path& ss4) {
    if (ReadFile(ss4, true)) return true;
    if (lastReadDamaged_)
        ReportMessage("Unable to open file: the survey settings file " + PathText(ss4) +
                      " is damaged (" + lastError_ + ").");
    else
        ReportMessage("Unable to open file: the survey settings file " + PathText(ss4) +
                      " cannot be read: " + lastError_ + ".");
    return false;
}

bool SurveySettings::UseFile(const fs::path& ss4) {
    BinFile file;
    if (!file.Open(ss4, BinFile::Mode::ReadWrite)) {
        lastError_ = file.LastErrorText();
        return false;
    }
    work_ = std::move(file);
    workPath_ = ss4;
    return true;
}

void SurveySettings::CloseFile() {
    work_.Close();
}

bool SurveySettings::SetSurveyFolder(std::string_view folder) {
    const std::string before = block.surveyFolder;
    block.surveyFolder = NormalizeSurveyFolder(folder);
    if (Write()) return true;
    block.surveyFolder = before;
    return false;
}

bool SurveySettings::WriteSurveyCode(std::string_view code) {
    const SurveySettingsBlock before = block;
    block.surveyCode = std::string(code);
    block.surveyCodeGiven = 1;
    if (Write()) return true;
    block = before;
    return false;
}

SurveySettingsFactory SurveySettingsMaker() {
    return [] { return std::make_unique<SurveySettings>(); };
}

}  // namespace tb
