// The survey settings of a survey/test file (version 104), as the document needs them when it
// opens, saves and renames the file. The document copies the ".ss4" file itself (to a private
// working copy at open, back beside the data set at save); the settings object reads and
// writes the fields.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tb {

class SurveySettingsStore {
public:
    virtual ~SurveySettingsStore() = default;
    // Reads the settings from `ss4` and keeps that file as theirs; false when they cannot be
    // read (the reader says why).
    virtual bool Load(const std::filesystem::path& ss4) = 0;
    // From now on the settings live in `ss4` (the working copy), opened for reading and
    // writing; false when it cannot be opened.
    virtual bool UseFile(const std::filesystem::path& ss4) = 0;
    // Lets go of the settings' file, so that it can be copied or deleted.
    virtual void CloseFile() = 0;
    // 0 survey, 1 test, 2 study.
    virtual int EntryType() const = 0;
    // The folder that holds the files prepared for the survey program.
    virtual std::string SurveyFolder() const = 0;
    // Records `folder` as the survey folder and writes the settings to their file; false when
    // the settings cannot take it.
    virtual bool SetSurveyFolder(std::string_view /*folder*/) { return false; }
    // Stores the survey code and writes the settings to their file; false when the write
    // failed.
    virtual bool WriteSurveyCode(std::string_view code) = 0;
    // Writes the settings whole into their file (a failed write earlier may have left it
    // torn); false when that fails.
    virtual bool WriteAll() { return true; }
};

// Makes the settings object of a survey/test file; null when the program cannot read survey
// settings.
using SurveySettingsFactory = std::function<std::unique_ptr<SurveySettingsStore>()>;

// The code that starts the names of a survey's response files: the first character of the
// file's title (a stored text: Windows-1252, one byte a letter) and four base-36 digits
// (0-9, A-Z) of `seconds` modulo 36^4, most significant first.
std::string SurveyFileCode(std::string_view title, long long seconds);

}  // namespace tb
