// A document over a scratch folder with a recording reporter, a scripted Save As dialog and,
// for survey/test files, settings that keep their bytes in the file they are given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DataSetMaker.h"
#include "datastore/NameCache.h"
#include "platform/RecordingReporter.h"
#include "shell/CTabulorDoc.h"
#include "shell/DocumentUi.h"
#include "shell/SurveySettingsStore.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"

namespace tb::test {

class FakeUi : public DocumentUi {
public:
    std::filesystem::path ChooseSaveAsPath(const SaveAsRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) return {};
        std::filesystem::path p = answers.front();
        answers.pop_front();
        return p;
    }
    void DocumentPathChanged(const std::filesystem::path& path, bool addToRecent) override {
        changes.push_back({path, addToRecent, title ? *title : std::string()});
    }
    void ShowFileSettings(int templateId) override {
        fileSettings.push_back(templateId);
        if (onFileSettings) onFileSettings();
    }

    struct Change {
        std::filesystem::path path;
        bool recent;
        std::string title;  // the document's title when the window is told
    };
    const std::string* title = nullptr;  // the document's title, read at each change
    std::deque<std::filesystem::path> answers;  // an empty path cancels
    std::vector<SaveAsRequest> requests;
    std::vector<Change> changes;
    std::vector<int> fileSettings;
    std::function<void()> onFileSettings;  // runs as the information would show
};

// Settings that are the bytes of their file: the survey code goes to its first five bytes.
class FakeSurveySettings : public SurveySettingsStore {
public:
    struct Log {
        std::vector<std::string> calls;
        int entryType = 0;
        std::string folder = "/surveys/Poll7";
    };
    explicit FakeSurveySettings(Log& log) : log_(log) {}
    bool Load(const std::filesystem::path& ss4) override;
    bool UseFile(const std::filesystem::path& ss4) override;
    void CloseFile() override { log_.calls.push_back("close"); }
    int EntryType() const override { return log_.entryType; }
    std::string SurveyFolder() const override { return log_.folder; }
    bool WriteSurveyCode(std::string_view code) override;

    std::filesystem::path file;

private:
    Log& log_;
};

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest();
    void TearDown() override { ClearInjectedFailures(); }

    // The private temporary folder's files.
    std::vector<std::string> TempFiles() const { return FilesIn(dir / "tmp"); }
    // Opens `path`, expecting success and no message.
    void Open(const std::filesystem::path& path);
    // Opens a scratch copy of the bundled sample `name` (TITANIC.tb4, STATES.tb4…) as `data`,
    // closing what was open.
    void OpenSample(const std::string& name);
    // Lets survey/test files open with FakeSurveySettings.
    void AllowSurveyFiles();
    // The number of the variable named `name`; a failure when there is none.
    int VarNamed(const std::string& name) {
        for (int v = 1; v <= doc.dataSet.header.NumVars(); ++v) {
            std::string n;
            GetVarName(doc.dataSet, v, n);
            if (n == name) return v;
        }
        ADD_FAILURE() << name;
        return 0;
    }
    // The working copy's bytes as they stand.
    std::vector<std::uint8_t> WorkBytes() {
        std::vector<std::uint8_t> v(static_cast<std::size_t>(doc.dataSet.file.Size()));
        EXPECT_TRUE(doc.dataSet.file.ReadAt(0, v.data(), v.size()));
        return v;
    }

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    FakeUi ui;
    FakeSurveySettings::Log surveyLog;
    CTabulorDoc doc;
    std::filesystem::path data = dir / "STATES.tb4";
};

}  // namespace tb::test
