/*
 * Takes an entry or listing run from its checks and setup dialog to its panel, and through the
 * recode update that ends it. Setup repeats dialog, TakeChoices and BuildEntryLists until the
 * lists can be built; only then is `ready` set and a panel shown. The panels share `state`, where
 * `rows` of -1 marks a run that its update has ended and ResumeRun can take up again. The views
 * made last are remembered so that a save can first write what is still being typed.
 */
#include "entry/DataEntryTask.h"

#include "datastore/VarInfo.h"
#include "entry/CUGDataView.h"
#include "entry/EntryDialogs.h"
#include "entry/EntryRecodes.h"
#include "entry/EntryRun.h"
#include "entry/QuestionEntryView.h"
#include "entry/QuestionGridView.h"
#include "platform/Reporter.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"

namespace tb {

DataEntryTask::DataEntryTask(CTabulorDoc& doc, int index) : TaskBase(doc), index_(index) {}

// Both grid forms are kept in `view`, so FinishPendingEntry reaches whichever was made last
// without knowing its form.
TaskWindow* DataEntryTask::CreateView(int panelId) {
    // Each form keeps its own slot: a switch between forms never destroys the shown view.
    switch (panelId) {
        case kEntryGridPanel:
            view = new CUGDataView(*this);
            return AdoptView(0, view);
        case kQuestionGridPanel:
            view = new CUGQuesView(*this);
            return AdoptView(1, view);
        case kQuestionEntryPanel:
            questionView = new QuestionEntry(*this);
            return AdoptView(2, questionView);
        default:
            return AdoptView(0, nullptr);
    }
}

// A survey file gets the plain grid whatever form was chosen, and a listing is never shown by
// case: form 2 falls through to the grid.
int DataEntryTask::EntryPanel() const {
    if (state.survey) return kEntryGridPanel;
    if (state.entryForm == 1) return kQuestionGridPanel;
    if (state.entryForm == 2 && !state.listing) return kQuestionEntryPanel;
    return kEntryGridPanel;
}

void DataEntryTask::ShowResults() { SwitchMainPanel(EntryPanel()); }

void DataEntryTask::ReleaseResults() { SwitchMainPanel(2); }

// Returns 1 once the panel is shown, and 0 when a check fails or the user cancels.
int DataEntryTask::Start() {
    CTabulorDoc& doc = Document();
    if (!doc.dataSet.open) {
        CurrentReporter().Message("You must open a file first.");
        return 0;
    }
    if (!doc.MakeWorkingCopy()) return 0;
    DataSetFile& f = doc.dataSet;
    if (f.header.Version() < 4) {
        CurrentReporter().Message(kVersion4Message);
        return 0;
    }
    // `seenVariables_` starts at -1, so the first run keeps its choices; a later change, say from
    // 12 variables to 15, drops them.
    if (f.header.NumVars() != seenVariables_) {
        // Another set of variables: the remembered selection no longer names them.
        const bool first = seenVariables_ < 0;
        seenVariables_ = f.header.NumVars();
        if (!first) {
            setup.listed = setup.conditions = 0;
            choices.varOption = 0;
            choices.orderVariable = 0;
        }
    }
    if (f.header.NumVars() <= 0) {
        CurrentReporter().Message(kNeedVariablesMessage);
        return 0;
    }
    selection.dataSet = &f;
    selection.document = &doc;
    // Wipes the previous run's rows, lists and flags, so all that is set in `state` must come
    // after this line.
    state = EntryState{};
    state.listing = Listing() ? 1 : 0;
    state.caseNameVar = f.header.CaseNameVar();
    if (state.caseNameVar > 0) {
        VarInfo info;
        if (GetVarInfo(f, info, state.caseNameVar) == 0) state.caseNameWidth = info.width;
    }
    // Stops the grid from adding cases by moving past the last row, and also bears on the case
    // mode.
    state.mapOrTime = f.header.MapAttached() != 0 || f.header.TimeFile() != 0 ? 1 : 0;
    state.timeSeries = f.header.TimeFile() != 0 ? 1 : 0;
    // A case-name variable of kind 7 makes the run a time series even when the header has no time
    // file.
    if (state.caseNameVar > 0) {
        VarInfo info;
        if (GetVarInfo(f, info, state.caseNameVar) == 0 && info.kind == 7) state.timeSeries = 1;
    }
    state.survey = f.header.Version() == 104 ? 1 : 0;
    if (state.survey) {
        // A survey/test master: every case, every variable, in a grid.
        choices = EntryChoices{};
        choices.caseOption = Listing() ? 0 : 1;
        state.caseMode = 1;
    } else {
        // A failed build has already told the user why, so the dialog opens again; only Cancel
        // leaves.
        for (;;) {
            if (!RunSetupDialog()) return 0;
            TakeChoices();
            if (BuildEntryLists()) break;
        }
    }
    // A survey run has no dialog to return to, so a failed build ends the start.
    if (state.survey && !BuildEntryLists()) return 0;
    // The source serves no cell until this is set, so it follows the complete lists and precedes
    // the view update.
    state.ready = 1;
    doc.UpdateAllViews();
    SwitchMainPanel(EntryPanel());
    return 1;
}

bool DataEntryTask::RunSetupDialog() {
    DataSetFile& f = Document().dataSet;
    // The dialog works on a copy of the variable selection, and `setup` takes it back only on
    // acceptance; Cancel keeps the earlier one.
    selection.matrix.CopySelectionFrom(setup);
    std::unique_ptr<EntrySetupDlg> dialog;
    if (Listing())
        dialog = std::make_unique<ListingDataDlg>(f, selection, choices);
    else
        dialog = std::make_unique<DataEntryDlg>(f, selection, choices);
    dialog->onSavedList = [this] { Document().SetModifiedFlag(true); };
    if (RunModal(*dialog) != QDialog::Accepted) return false;
    setup.CopySelectionFrom(selection.matrix);
    return true;
}

void DataEntryTask::TakeChoices() {
    DataSetFile& f = Document().dataSet;
    state.listing = Listing() ? 1 : 0;
    state.rekey = Listing() ? 0 : choices.rekey;
    state.entryForm = Listing() ? (choices.questionDisplay ? 1 : 0) : EntryFormForRadio(choices.formRadio);
    // Choosing variables but listing none counts as not choosing.
    state.useChosen = choices.varOption == 1 && setup.listed > 0 ? 1 : 0;
    state.sortVariable = choices.orderVariable;
    state.caseMode = CaseModeForOption(choices.caseOption < 0 ? 0 : choices.caseOption, Listing(),
                                       state.mapOrTime != 0, f.header.NumCases());
    // Needs the case mode worked out just above: a next-case run types new cases, which hold no
    // earlier keying to compare with.
    if (state.caseMode == 0) state.rekey = 0;
}

void DataEntryTask::ChangeVariables() {
    if (state.survey) return;
    // The update needs the old run's rows and columns, so it runs before the dialog can replace
    // them.
    if (!Listing()) UpdateDependentRecodes();
    state.ready = 0;
    for (;;) {
        if (!RunSetupDialog()) {
            // The run goes on as it was, its order read again.
            BuildEntryLists();
            state.ready = 1;
            return;
        }
        TakeChoices();
        if (BuildEntryLists()) break;
    }
    state.ready = 1;
    Document().UpdateAllViews();
    SwitchMainPanel(EntryPanel());
}

bool DataEntryTask::BuildEntryLists() {
    DataSetFile& f = Document().dataSet;
    // The dialog's rekey choice is carried across ReadEntryOrder, which is handed the whole state.
    const int rekey = state.rekey;
    if (!ReadEntryOrder(f, state)) {
        CurrentReporter().Message(kBadOrderMessage);
        return false;
    }
    state.rekey = rekey;
    std::vector<std::int32_t> listed = choices.cases;
    // Chosen cases with neither a list nor a sort variable would leave nothing to show, so the run
    // changes to mode 1.
    if (state.caseMode == 2 && listed.empty() && state.sortVariable == 0) state.caseMode = 1;
    if (!ArrangeRunRows(f, state, listed, choices.casesArePositions, state.sortVariable)) {
        CurrentReporter().Message(kSortBuffersMessage);
        return false;
    }
    const int count = f.header.NumVars();
    state.variables.clear();
    if (state.useChosen) {
        // The selection counts from 1. Numbers the file does not have are dropped: with 5
        // variables, a choice of 2, 7, 4 gives columns 2 and 4. If none is left, all variables are
        // used.
        for (int k = 1; k <= setup.listed; ++k) {
            const int v = setup.vars[static_cast<std::size_t>(k)].number;
            if (v >= 1 && v <= count) state.variables.push_back(v);
        }
    }
    if (state.variables.empty()) {
        state.useChosen = 0;
        for (int v = 1; v <= count; ++v) state.variables.push_back(v);
    }
    // One flag for each column, set by SetCell when a value is written there.
    state.rescan.assign(state.variables.size(), 0);
    state.readOnly.clear();
    // Tells a view that the lists are newer than its last layout.
    ++state.built;
    if (!state.listing) {
        bool any = false;
        // One editable column is enough for an entry run.
        for (int v : state.variables) any = any || EntryColumnEditable(f, v);
        if (!any) {
            CurrentReporter().Message(kNoEntryColumnsMessage);
            state.variables.clear();
            return false;
        }
    }
    return true;
}

bool DataEntryTask::UpdateDependentRecodes() {
    // An ended run has nothing left to update, so leaving twice does the work once.
    if (state.listing || state.rows == -1) return true;
    // Values typed flag the document as they are written; leaving a run flags it only when
    // the update itself changed the file.
    bool changed = false;
    const bool ok = tb::UpdateDependentRecodes(Document().dataSet, state, runner, &changed);
    if (changed) Document().SetModifiedFlag(true);
    return ok;
}

void DataEntryTask::FinishPendingEntry() {
    // Open edits are written first, so that the update and the save include them; the row count is
    // read only afterwards.
    if (view) view->FinishEdit();
    if (questionView) questionView->CommitPending();
    // Save and Save As keep the run going: the update runs, the panel stays usable.
    const std::int32_t rows = state.rows;
    if (state.listing || rows == -1) return;
    bool changed = false;
    tb::UpdateDependentRecodes(Document().dataSet, state, runner, &changed);
    // The update ends the run, so its rows must be restored before the question view goes on.
    ResumeRun();
    if (questionView && EntryPanel() == kQuestionEntryPanel) questionView->GoOn();
    if (changed) Document().SetModifiedFlag(true);
}

// Does nothing while a run is still going. A run of chosen cases gets back the length of its own
// row order, any other the file's case count.
void DataEntryTask::ResumeRun() {
    if (state.listing || state.rows != -1) return;
    state.rows = state.caseMode == 2 ? static_cast<std::int32_t>(state.rowOrder.size())
                                     : Document().dataSet.header.NumCases();
}

}  // namespace tb
