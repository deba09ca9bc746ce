/*
 * Serves the cells of an entry run: a column goes through `variables` and a row through `rowOrder`
 * to a variable and a case of the file, whose value is then read, checked or written. A write runs
 * in a fixed order: refusals, a new case if needed, the rekey comparison, the store, the row's
 * commit, the recodes and last the callbacks. File, entry state and recode runner are shared by
 * reference with the run's owner, so the lists must be built and `ready` set before cells are
 * served.
 */
#include "entry/DataEntrySource.h"

#include <algorithm>

#include "datastore/CaseNames.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "entry/EntryCells.h"
#include "entry/EntryRecodes.h"
#include "entry/EntrySetup.h"
#include "entry/QuestionPanel.h"
#include "grid/GridCell.h"
#include "grid/GridCore.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

// Stored names can end in blanks or NUL characters; a name of nothing else comes back empty.
std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

}  // namespace

// Gives 0 for the side heading's -1 and for columns past the end; the callers' `v > 0` tests rely
// on that.
std::int32_t DataEntrySource::Variable(int col) const {
    return col >= 0 && col < static_cast<int>(s_.variables.size()) ? s_.variables[col] : 0;
}

// The cheap tests come first. `readOnly` may be shorter than the columns, or empty, and then the
// variable's record decides. A record that cannot be read makes the column read-only.
bool DataEntrySource::ReadOnlyColumn(int col) {
    if (s_.listing) return true;
    if (col >= 0 && col < static_cast<int>(s_.readOnly.size()) && s_.readOnly[col]) return true;
    VarInfo info;
    VarRecord rec;
    const std::int32_t v = Variable(col);
    if (GetVarRecord(f_, info, rec, v) != 0) return true;
    return rec.kind == 2 || rec.kind == 5 || rec.recodeKind > 0 ||
           (v == f_.header.CaseNameVar() && v > 0);
}

// Without `v > 0`, a column with no variable (0) would match a header whose own variable number is
// 0.
bool DataEntrySource::NameOrWeightColumn(int col) {
    const std::int32_t v = Variable(col);
    return v > 0 && (v == f_.header.CaseNameVar() || v == f_.header.WeightVar());
}

bool DataEntrySource::RecodedColumn(int col) {
    VarInfo info;
    VarRecord rec;
    return GetVarRecord(f_, info, rec, Variable(col)) == 0 && rec.recodeKind > 0;
}

std::string DataEntrySource::TooLongNumber(int col, const std::string& text, bool pasted) {
    VarInfo info;
    if (GetVarInfo(f_, info, Variable(col)) != 0) return {};
    return pasted ? PastedNumberMessage(info, text) : TooLongNumberMessage(info, text);
}

std::string DataEntrySource::Heading(int col) {
    const std::int32_t v = Variable(col);
    std::string name;
    GetVarName(f_, v, name);
    return EntryHeading(v, name);
}

// Once a run has ended, `rows` is -1 and the second test turns every row away. `rowOrder` is
// checked apart from it because it is indexed next.
std::string DataEntrySource::CaseName(int row) {
    if (row < 0 || row >= s_.rows || row >= static_cast<int>(s_.rowOrder.size())) return {};
    std::string name;
    GetCaseName(f_, s_.rowOrder[row], name, 256);
    return TrimRight(name);
}

bool DataEntrySource::WriteCaseName(int row, const std::string& name) {
    const std::int32_t v = f_.header.CaseNameVar();
    if (v <= 0 || row < 0 || row >= s_.rows || row >= static_cast<int>(s_.rowOrder.size()))
        return false;
    const std::int32_t p = s_.rowOrder[row];
    // The appended row becomes a case when it gets a name.
    CommitWrittenRow(f_, s_, row, true);
    // A width of 0 means none was read for the case-name variable, so the name is stored unpadded.
    const std::string stored = s_.caseNameWidth > 0 ? StoredCaseName(name, s_.caseNameWidth) : name;
    if (StoreEntryText(f_, v, p, stored) != EntryStore::Written) return false;
    if (onWrite) onWrite();
    return true;
}

// Returns 0 when the cell was filled and 1 when there is nothing to serve. Negative indexes are
// headings: row -1 the top, column -1 the side, both together the corner, which gets no text.
int DataEntrySource::GetCell(int col, int row, GridCell& cell) {
    if (!s_.ready || col >= static_cast<int>(s_.variables.size())) return 1;
    if (row < 0) {
        if (col < 0) return 1;
        cell.SetText(Heading(col));
        return 0;
    }
    if (col < 0) {
        // Side headings are plain row numbers unless the run has case names or chosen cases (mode
        // 2). With 3 rows, the spare fourth line reads a grey "4".
        if (s_.caseNameVar <= 0 && s_.caseMode != 2) {
            cell.SetText(std::to_string(row + 1));
            if (row >= s_.rows) cell.SetTextColor(static_cast<GridColor>(kGreyText));
        } else if (row >= s_.rows) {
            cell.SetText("");
        } else if (s_.caseNameVar > 0) {
            cell.SetText(CaseName(row));
            cell.SetAlignment(gridalign::kVCenter);  // names read from the left
        } else {
            // A run of chosen cases shows the listed number: with `listed` 5, 9 the second row
            // reads "9", not "2".
            cell.SetText(row < static_cast<int>(s_.listed.size()) ? std::to_string(s_.listed[row])
                                                                  : std::to_string(row + 1));
        }
        return 0;
    }
    // The spare row for the next case reads as empty instead of failing, so it can be typed into.
    if (row >= s_.rows || row >= static_cast<int>(s_.rowOrder.size())) {
        cell.SetText("");
        return 0;
    }
    VarInfo info;
    if (GetVarInfo(f_, info, Variable(col)) != 0) {
        cell.SetText("Trouble");
        return 0;
    }
    EntryCell value;
    ReadEntryCell(f_, info, s_.rowOrder[row], value);
    // Rekey: a value not yet verified is typed again without seeing it.
    cell.SetText(s_.rekey && !blockAccess && !s_.Verified(row, col) ? std::string() : value.text);
    if (ReadOnlyColumn(col)) {
        cell.SetReadOnly(1);
        if (!s_.listing) cell.SetTextColor(static_cast<GridColor>(kGreyText));
    }
    return 0;
}

bool DataEntrySource::Acceptable(int col, std::string& text, std::string& message) {
    VarInfo info;
    VarRecord rec;
    if (ReadOnlyColumn(col) || GetVarRecord(f_, info, rec, Variable(col)) != 0) {
        message = kReadOnlyCellMessage;
        return false;
    }
    EntryVerdict verdict = CheckEntryText(rec, text);
    message = verdict.message;
    return verdict.ok;
}

int DataEntrySource::SetCell(int col, int row, const GridCell& cell) {
    // Assumed refused until proved otherwise: only a rekey match, a kept stored value or a
    // finished write clears it, so the error returns need not set it.
    lastRefused_ = true;
    if (!s_.ready || s_.listing || col < 0 || row < 0) return 1;
    if (ReadOnlyColumn(col)) {
        CurrentReporter().Message(kReadOnlyCellMessage);
        return 1;
    }
    const std::string& text = cell.GetText();
    // Blanks and tabs alone count as empty, which matters for making a new case.
    const bool nonEmpty = text.find_first_not_of(" \t") != std::string::npos;
    // A value typed into the row after the last case makes room for a new case.
    if (row >= s_.rows && s_.caseMode != 2 && row == f_.header.NumCases()) {
        // Clearing the spare row must not create a case. With 10 cases the spare row is index 10,
        // and the append has to return exactly 10, or the value would land in another row.
        if (!nonEmpty) return 0;
        if (AppendEntryCase(f_, s_) != row) return 1;
        InitNewCase(f_, s_, s_.rowOrder[row], runner_);
    }
    // Tested after the append, which can have made this row valid.
    if (row >= s_.rows || row >= static_cast<int>(s_.rowOrder.size())) {
        CurrentReporter().Message(kWrongRowMessage);
        return 1;
    }
    const std::int32_t p = s_.rowOrder[row];
    const std::int32_t v = Variable(col);
    // The comparison comes before the store, while the file still holds the first keying. Block
    // writes skip it.
    if (s_.rekey && !blockAccess && !s_.Verified(row, col)) {
        VarInfo info;
        EntryCell stored;
        if (GetVarInfo(f_, info, v) != 0) return 1;
        ReadEntryCell(f_, info, p, stored);
        // The typed text must itself be acceptable before it is compared.
        std::string checked = text, message;
        // The check takes its text by non-const reference, so it gets a copy; the comparison and
        // the store below use the text as typed.
        if (!Acceptable(col, checked, message)) {
            if (!message.empty()) CurrentReporter().Message(message);
            return 1;
        }
        if (RekeyMatches(stored.text, text, info)) {
            s_.SetVerified(row, col, true);
            lastRefused_ = false;
            return 0;  // the same value: nothing to write
        }
        // With no handler set the answer is -1: nothing is written and the cell stays unverified.
        // Answers 0 and 1 both verify it, but only 1 goes on to the store.
        const int choice =
            askMismatch ? askMismatch(RekeyShown(stored.text), RekeyShown(text)) : -1;
        if (choice < 0) return 1;
        s_.SetVerified(row, col, true);
        if (choice == 0) {
            lastRefused_ = false;
            return 0;
        }
    }
    // Stored before the commit, so a refused text never turns a pending row into a case.
    if (StoreEntryText(f_, v, p, text) != EntryStore::Written) return 1;
    if (!CommitWrittenRow(f_, s_, row, nonEmpty)) {
        CurrentReporter().Message(kWriteProblemMessage);
        return 1;
    }
    // Runs after the commit, when the row's value is in place for the recodes that use it.
    RecordEditedValue(f_, s_, v, p, runner_);
    if (col < static_cast<int>(s_.rescan.size())) s_.rescan[col] = 1;
    lastRefused_ = false;
    if (onWrite) onWrite();
    if (onColumnWritten) onColumnWritten(col);
    // A committed new case of a next-case run: one more row for the next. Other runs show
    // their cases only.
    GridCore* g = Grid();
    // Only ever grows the grid: with 11 rows in the run it must show at least 12.
    if (g && !s_.listing && s_.caseMode == 0 && g->GetNumberRows() < s_.rows + 1)
        g->SetNumberRows(s_.rows + 1, 1);
    return 0;
}

// Returns 0 when a row was added and -1 when the run cannot take one. `onWrite` is not called
// here, unlike in InsertRow and DeleteRow.
int DataEntrySource::AppendRow() {
    if (s_.listing || s_.caseMode == 2) return -1;
    const std::int32_t row = AppendEntryCase(f_, s_);
    if (row < 0) return -1;
    // Only a typed value makes it a case (and changes the file).
    InitNewCase(f_, s_, s_.rowOrder[row], runner_);
    if (GridCore* g = Grid(); g && g->GetNumberRows() < s_.rows + 1)
        g->SetNumberRows(s_.rows + 1, 1);
    return 0;
}

int DataEntrySource::InsertRow(int row) {
    if (s_.listing || InsertEntryCase(f_, s_, row, runner_) < 0) return 1;
    if (onWrite) onWrite();
    return 0;
}

int DataEntrySource::DeleteRow(int row) {
    if (s_.listing || !DeleteEntryCase(f_, s_, row, runner_)) return 1;
    if (onWrite) onWrite();
    return 0;
}

// Returns -1 when this run never adds rows this way. Otherwise it returns 0 with the number added
// in `out`, which stays 0 when the user says no.
int DataEntrySource::RowsNeeded(int rowCount, int wanted, int& out) {
    out = 0;
    // Only a next-case run adds cases by moving past its rows.
    if (s_.listing || s_.caseMode != 0 || s_.mapOrTime) return -1;
    // A row is always there for the next case; moving further asks first.
    if (wanted > 1 && !CurrentReporter().AskYesNo(kAddCasesQuestion)) return 0;
    // At most one case can be pending. With 10 cases and 3 rows wanted, the first append brings
    // `rows` to 11, above the file's 10, and the loop ends with `out` at 1.
    for (int k = 0; k < wanted; ++k) {
        if (s_.rows > f_.header.NumCases()) break;  // an appended case is pending
        if (AppendRow() != 0) break;
        ++out;
    }
    (void)rowCount;
    return 0;
}

}  // namespace tb
