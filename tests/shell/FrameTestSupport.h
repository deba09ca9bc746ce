// A frame over a document whose tasks are placeholders, except those a test puts in, and a
// view that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/RecordingReporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/PanelView.h"
#include "app/TaskFactory.h"
#include "shell/TaskTable.h"

namespace tb::test {

// Who saw what, in order: "view 57634", "doc 57634", "bar 1203 1 5", ...
using Trace = std::vector<std::string>;

class RecordingView : public QWidget, public PanelView {
public:
    RecordingView(Trace& trace, std::vector<int> takes) : trace_(trace), takes_(std::move(takes)) {}
    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override { ++initialUpdates; }
    bool OnCommand(int id, std::intptr_t arg) override {
        trace_.push_back("view " + std::to_string(id));
        return Takes(id);
    }
    bool OnUpdateCommand(int id, CommandState& state) override { return Takes(id); }
    void OnBarNotify(int controlId, BarNotify code, int value) override {
        trace_.push_back("bar " + std::to_string(controlId) + " " + std::to_string(int(code)) +
                         " " + std::to_string(value));
    }
    bool OnPrivateMessage(int id, std::intptr_t arg) override {
        trace_.push_back("message " + std::to_string(id) + " " + std::to_string(arg));
        return true;
    }
    int initialUpdates = 0;

private:
    bool Takes(int id) const { return std::find(takes_.begin(), takes_.end(), id) != takes_.end(); }
    Trace& trace_;
    std::vector<int> takes_;
};

// A task of the given index whose views are RecordingViews that take `takes`.
class RecordingTask : public TaskBase {
public:
    RecordingTask(CTabulorDoc& doc, int index, Trace& trace, std::vector<int> takes)
        : TaskBase(doc), info_(TaskInfoOf(index)), trace_(trace), takes_(std::move(takes)) {}
    TaskWindow* CreateView(int panelId) override {
        int slot = info_.SlotOf(panelId);
        if (slot < 0) {
            // As every task: a panel it does not own is refused with a message.
            ReportMessage("Invalid task view", {}, MsgIcon::Warning);
            return nullptr;
        }
        auto* v = new RecordingView(trace_, takes_);
        StoreOutputWindow(slot, v);
        return v;
    }
    void ShowResults() override { SwitchMainPanel(info_.DefaultPanel()); }
    void ReleaseResults() override {}
    void Compute() override {}
    int Start() override {
        ShowResults();
        return 1;
    }
    void ChangeVariables() override { trace_.push_back("change variables"); }

private:
    const TaskInfo& info_;
    Trace& trace_;
    std::vector<int> takes_;
};

// A document that records the commands passing through it.
class RecordingDoc : public CTabulorDoc {
public:
    explicit RecordingDoc(Trace& trace) : trace_(trace) {}
    bool OnCommand(int id, std::intptr_t arg) override {
        trace_.push_back("doc " + std::to_string(id));
        return false;
    }

private:
    Trace& trace_;
};

struct FrameFixture : ::testing::Test {
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    Trace trace;
    RecordingDoc doc{trace};
    // index -> commands its views take. The analyses, whose start opens their dialogs, have
    // stand-ins unless a test says otherwise.
    std::map<int, std::vector<int>> recordingTasks{
        {2, {}},  {3, {}},  {5, {}},  {6, {}},  {7, {}},  {9, {}},  {10, {}},
        {11, {}}, {19, {}}, {20, {}}, {21, {}}, {22, {}}, {24, {}}, {25, {}},
        {16, {}}, {18, {}},   // define variables: its form needs an open data set
        {14, {}}, {15, {}},   // enter and list data: their grid too
        {12, {}},             // collapse: its dialog opens on start
        {13, {}}};            // codebook: so does its
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override {
        doc.SetTaskFactory([this](int index, CTabulorDoc& d) -> std::unique_ptr<TaskBase> {
            auto it = recordingTasks.find(index);
            if (it != recordingTasks.end())
                return std::make_unique<RecordingTask>(d, index, trace, it->second);
            return MakeTask(index, d);
        });
        frame = std::make_unique<CMainFrame>(doc);
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        doc.DeleteTasks(1);
    }
    static void DeliverPosted() { QCoreApplication::sendPostedEvents(); }
    static void DeliverDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace tb::test
