// What the offscreen task tests share: the frame and document on a writable copy of a bundled
// sample, a factory that keeps the task under test, screenshots on request and the dialog
// bar's controls.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/OutputGrid.h"
#include "settings/ConfigRecord.h"
#include "platform/RecordingReporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "app/TaskFactory.h"
#include "support/TestSupport.h"

namespace tb::test {

using TaskMaker = std::function<std::unique_ptr<TaskBase>(int, CTabulorDoc&)>;

// Copies the bundled sample `name` into `dir` with write permission; gives the copy's path.
std::filesystem::path CopySample(const ScratchDir& dir, const std::string& name);

// With TABULOR_SHOT=<folder>, a picture of the widget for looking at it.
void SaveShot(QWidget* w, const char* name);
bool ShotsWanted();
// With TABULOR_SHOT=<folder>, a copy of a printed file there, for looking at it page by page.
void KeepForLooking(const std::filesystem::path& file);

// The grid lies inside the frame's window, and its horizontal bar, dragged to its end, shows
// the last column whole.
::testing::AssertionResult LastColumnReachable(const QWidget& frame, OutputGrid& grid);

// No document UI is set, so opening a file shows no File Settings summary.
class TaskFrameTest : public ::testing::Test {
protected:
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    ScratchDir dir;
    ConfigRecord config;  // outlives the document; a test hands it over with doc.config
    CTabulorDoc doc;
    std::unique_ptr<CMainFrame> frame;

    // The shown frame over the document whose tasks come from `make`; a width of 0 keeps the
    // frame's own size.
    void ShowFrame(TaskMaker make, int width = 0, int height = 0);
    // Opens a writable copy of the bundled sample and forgets what the open reported.
    void OpenSample(const std::string& name);
    void TearDown() override;
    static void Shot(QWidget* w, const char* name) { SaveShot(w, name); }
    template <class W = QPushButton>
    W* BarControl(int bar, int id) const {
        return qobject_cast<W*>(frame->DialogBarByTemplate(bar)->Control(id));
    }
    // The texts of the bar's visible push buttons from `first` to `last`.
    std::vector<std::string> BarTexts(int bar, int first, int last) const;
};

// The program's tasks, the one at one of `indexes` kept in `task` and handed to `wire`.
template <class Task>
class TaskTest : public TaskFrameTest {
protected:
    Task* task = nullptr;

    TaskMaker Keeping(std::vector<int> indexes, std::function<void(Task&)> wire = {}) {
        return [this, indexes, wire](int index, CTabulorDoc& d) {
            auto t = MakeTask(index, d);
            if (std::find(indexes.begin(), indexes.end(), index) != indexes.end()) {
                task = static_cast<Task*>(t.get());
                if (wire) wire(*task);
            }
            return t;
        };
    }
};

// As TaskTest, the task's dialog answered by `script`.
template <class Task, class Dlg>
class ScriptedTaskTest : public TaskTest<Task> {
protected:
    std::function<int(Dlg&)> script;

    TaskMaker Scripted(int index, std::function<void(Task&)> more = {}) {
        return this->Keeping({index}, [this, more](Task& t) {
            t.runDialog = [this](Dlg& dlg) { return script(dlg); };
            if (more) more(t);
        });
    }
};

}  // namespace tb::test
