// Fake tasks, views and frame for testing the document's task table without widgets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/PanelHost.h"
#include "shell/TaskTable.h"

namespace tb::test {

// Everything the fakes do, in order: "switch 4", "start 2", "destroy 4", ...
class FakeWindow;

// Lets tests drive a CTabulorDoc without widgets and read back what happened as an ordered list of
// strings. The factory set by DocFixture makes a FakeTask, whose Start logs itself, creates a
// FakeWindow and then switches FakeFrame to that panel. The fakes share the fixture's EventLog by
// reference, so it must outlive them.
struct EventLog {
    std::vector<std::string> events;
    std::set<FakeWindow*> liveWindows;
    void Add(std::string e) { events.push_back(std::move(e)); }
    // Position of the first event equal to e, or -1.
    int Find(const std::string& e) const {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] == e) return int(i);
        return -1;
    }
    int Count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }
};

class FakeFrame : public PanelHost {
public:
    explicit FakeFrame(EventLog& log) : log_(log) {}
    int SwitchPanelAndPost(int panelId, int command) override {
        // Asking for the panel already shown logs nothing, so Count("switch 4") gives real changes
        // only.
        if (panelId == current) return 0;
        log_.Add("switch " + std::to_string(panelId));
        current = panelId;
        return 0;
    }
    int CurrentPanel() const override { return current; }
    void UpdateViews() override { log_.Add("update"); }

    int current = kPanelPlain;

private:
    EventLog& log_;
};

// A view that must never be destroyed while the frame shows it.
class FakeWindow : public TaskWindow {
public:
    FakeWindow(EventLog& log, const FakeFrame* frame, int panel)
        : log_(log), frame_(frame), panel_(panel) {
        log_.liveWindows.insert(this);
    }
    // A plain delete logs no "destroy" event and skips the check in DestroyWindow; the fixture's
    // cleanup relies on that.
    ~FakeWindow() override { log_.liveWindows.erase(this); }
    void DestroyWindow() override {
        // The frame must have moved to another panel before this call. With a null frame the check
        // is skipped.
        if (frame_) {
            EXPECT_NE(frame_->current, panel_) << "the view shown was destroyed";
        }
        log_.Add("destroy " + std::to_string(panel_));
        // The window frees itself, so the caller must not use the pointer afterwards.
        delete this;
    }

private:
    EventLog& log_;
    const FakeFrame* frame_;
    int panel_;
};

class FakeTask : public TaskBase, public PendingEntryOwner {
public:
    FakeTask(CTabulorDoc& doc, int index, EventLog& log, FakeFrame* frame, bool startOk)
        : TaskBase(doc), index_(index), log_(log), frame_(frame), startOk_(startOk) {}

    TaskWindow* CreateView(int panelId) override {
        int slot = TaskInfoOf(index_).SlotOf(panelId);
        if (slot < 0) return nullptr;
        auto* w = new FakeWindow(log_, frame_, panelId);
        StoreOutputWindow(slot, w);
        return w;
    }
    void ShowResults() override {
        int panel = TaskInfoOf(index_).DefaultPanel();
        // A task whose default panel is kPanelMenu gets no view, yet the frame still switches.
        if (panel != kPanelMenu) CreateView(panel);
        if (frame_) frame_->SwitchPanel(panel);
    }
    void ReleaseResults() override {}
    void Compute() override {}
    int Start() override {
        log_.Add("start " + std::to_string(index_));
        ++starts;
        // A refused start is still logged and counted, but creates no view and leaves the panel
        // alone.
        if (!startOk_) return 0;
        ShowResults();
        return 1;
    }
    void ChangeVariables() override {}
    void FinishPendingEntry() override { log_.Add("finish entry"); }

    int starts = 0;

private:
    int index_;
    EventLog& log_;
    FakeFrame* frame_;
    bool startOk_;
};

// A document wired to fake tasks and a fake frame. Tasks listed in `failing` return 0 from
// Start.
struct DocFixture : ::testing::Test {
    // Declared before frame and doc so that it is destroyed after them.
    EventLog log;
    FakeFrame frame{log};
    CTabulorDoc doc;
    std::vector<int> failing;
    std::vector<int> made;

    DocFixture() {
        doc.SetFrame(&frame);
        doc.SetTaskFactory([this](int index, CTabulorDoc& d) -> std::unique_ptr<TaskBase> {
            made.push_back(index);
            // Looked up when the task is made, so fill failing before that; with failing = {2},
            // task 2 logs "start 2" and returns 0.
            bool ok = std::find(failing.begin(), failing.end(), index) == failing.end();
            return std::make_unique<FakeTask>(d, index, log, &frame, ok);
        });
    }
    ~DocFixture() override {
        // Leftover windows are deleted afterwards; each erases itself from liveWindows, so the
        // loop takes begin() afresh and ends.
        doc.DeleteTasks(1);
        while (!log.liveWindows.empty()) delete *log.liveWindows.begin();
    }
    FakeTask* Task(int index) { return static_cast<FakeTask*>(doc.Task(index)); }
};

}  // namespace tb::test
