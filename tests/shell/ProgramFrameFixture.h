// The program's own document and main frame over a scratch data folder, as start-up makes
// them: every task, every dialog bar, the build's program folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/TaskFactory.h"
#include "platform/RecordingReporter.h"
#include "settings/ConfigRecord.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBarRegistry.h"
#include "support/KeysAtFocus.h"
#include "support/TestSupport.h"

namespace tb::test {

class ProgramFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTaskDialogBars(DialogBarRegistry::Instance());
        doc.SetTaskFactory(MakeTask);
        doc.config = &config;
        doc.programFolder = std::filesystem::path(TABULOR_BINARY_DIR) / "resources";
        doc.dataFolder = dir.Path();
        frame = std::make_unique<CMainFrame>(doc);
        frame->resize(1280, 800);
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        doc.DeleteTasks(1);
    }
    // A copy of a bundled sample in the scratch folder, opened; the messages of the open
    // cleared.
    void OpenSample(const char* sample) {
        const std::filesystem::path path = dir / sample;
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples" / sample, path);
        ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
        reporter.Clear();
    }

    // The main window has the keys, as after a click on it.
    bool ActivateFrame() {
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame.get());
    }
    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    ConfigRecord config;
    CTabulorDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace tb::test
