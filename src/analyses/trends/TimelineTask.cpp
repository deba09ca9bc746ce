#include "analyses/trends/TimelineTask.h"

#include "analyses/trends/EventFile.h"
#include "analyses/trends/TimelineDlg.h"
#include "analyses/trends/TimelineView.h"
#include "platform/Reporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"

namespace tb {

TimelineTask::TimelineTask(CTabulorDoc& doc) : TaskBase(doc) {
    runDialog = [](TimelineDlg& dlg) { return RunModal(dlg); };
}

TimelineTask::~TimelineTask() = default;

TaskWindow* TimelineTask::CreateView(int) {
    return AdoptView(0, new TimelineView(*this));
}

void TimelineTask::ReleaseResults() {
    events.Clear();
    eventsLoaded = 0;
    data.hasEvents = 0;
    data.eventCount = 0;
}

void TimelineTask::Compute() {
    ComputeTimeline(Document().dataSet, setup, state);
}

void TimelineTask::Commit(const CaseMatrix& trial, const TimelineState& trialState) {
    DataSetFile& f = Document().dataSet;
    setup = trial;
    state = trialState;
    selectionMade = 1;
    VarInfo& date = setup.vars[std::size_t(setup.listed)];
    date.minimum = 1;
    date.maximum = static_cast<float>(f.header.NumCases());
    FillTimelineSeries(setup, f, dateVar.numCategories, dateTexts, data);
}

bool TimelineTask::ChooseAndCompute(bool restore, bool rangeFromDialog) {
    DataSetFile& f = Document().dataSet;
    selection.dataSet = &f;
    selection.document = &Document();
    const int count = f.header.NumVars();
    if (SpareCount() != count) {
        // Other variables: the earlier choice means nothing now.
        SetSpareCount(count);
        selection.shownCount = -1;
        selection.searchActive = 0;
        selectionMade = 0;
    }
    bool keep = (restore || reopened) && selectionMade;
    if (keep) {
        selection.matrix.CopySelectionFrom(setup);
        selection.matrix.listed = static_cast<std::int16_t>(std::max(0, setup.listed - 1));
    } else {
        selection.matrix.CopySelectionFrom(CaseMatrix{});
        selection.matrix.listed = 0;
    }
    for (;;) {
        TimelineDlg dlg(selection, keep, dateVar.numCategories, dateTexts, state.rangeFirst,
                        state.rangeLast, CMainFrame::Instance());
        if (runDialog(dlg) != QDialog::Accepted) return false;
        CaseMatrix trial;
        trial.CopySelectionFrom(selection.matrix);
        KeepTimelineVariables(trial, dateVar);
        TimelineState trialState = state;
        trialState.rangeFirst = dlg.rangeFirst;
        trialState.rangeLast = dlg.rangeLast;
        if (rangeFromDialog) {
            trialState.shownFirst = static_cast<std::int32_t>(dlg.rangeFirst);
            trialState.shownLast = static_cast<std::int32_t>(dlg.rangeLast);
        }
        if (ComputeTimeline(f, trial, trialState)) {
            Commit(trial, trialState);
            return true;
        }
        keep = true;  // the dialog opens again on the choice just made
    }
}

int TimelineTask::Start() {
    DataSetFile& f = Document().dataSet;
    const std::int32_t cases = f.header.NumCases();
    if (!TimelineCasesAllowed(cases)) return 0;
    ReleaseResults();
    selectedEvent = -1;
    state = {};
    state.shownLast = cases;
    state.rangeLast = static_cast<float>(cases);
    dateVar = {};
    dateTexts.clear();
    if (GetVarInfo(f, dateVar, f.header.CaseNameVar()) == 0 &&
        dateVar.Kind() == StorageKind::DateText)
        dateTexts = ReadDateTexts(f, dateVar);
    else
        dateVar = {};
    if (!ChooseAndCompute(false, false)) return 0;
    if (!ReadEvents()) ReportMessage(kTimelineNoEventFile, {}, MsgIcon::Warning);
    ShowFirstPanel();
    return 1;
}

void TimelineTask::ChangeVariables() {
    if (!ChooseAndCompute(true, true)) return;
    Document().UpdateAllViews();
    ShowFirstPanel();
}

int TimelineTask::ReadEvents() {
    if (eventsLoaded) return 1;
    data.hasEvents = 0;
    data.eventCount = 0;
    const auto path = AttachedEventFile(Document().dataSet);
    if (!path || dateTexts.size() < 2 ||
        !ReadEventFile(*path, dateVar.numCategories, dateTexts[1], events))
        return 0;
    FillTimelineEvents(events, -1, data);
    eventsLoaded = 1;
    return 1;
}

void TimelineTask::ShowFirstPanel() {
    // The event file may have been edited since.
    ReleaseResults();
    ReadEvents();
    Document().UpdateAllViews();
    SwitchMainPanel(kTimelinePanel);
}

}  // namespace tb
