// A started program over a scratch user folder, with the build tree as its program folder and
// a recording reporter; the file dialogs answer from a script.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CTabulorApp.h"
#include "platform/RecordingReporter.h"
#include "shell/ModalRunner.h"
#include "support/TestSupport.h"

namespace tb::test {

class AppTest : public ::testing::Test {
protected:
    AppTest();
    ~AppTest() override;

    // Runs start-up with these arguments after the program's name; false when it refused.
    bool Start(QStringList arguments = {QStringLiteral("--no-splash")});
    std::filesystem::path BuildProgramFolder() const;

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    std::filesystem::path programFolder;
    std::deque<std::filesystem::path> chosen;  // answers of the file dialogs
    // Dialogs the program ran modally (their class names); each is cancelled at once, so
    // that no dialog waits for a user (File Settings after every open, for one).
    std::vector<std::string> modalDialogs;
    ScopedModalRunner modal{[this](QDialog& d) {
        modalDialogs.push_back(d.metaObject()->className());
        return 0;
    }};
    std::unique_ptr<CTabulorApp> app;
};

}  // namespace tb::test
