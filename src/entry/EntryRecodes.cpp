/*
 * Keeps stored values, computed variables, value ranges and the case order in step while cases are
 * entered, added, inserted or deleted. An edit recomputes its dependents for that one slot at
 * once, or puts them on the deferred list of EntryState when they need all cases or are not shown
 * as columns. UpdateDependentRecodes closes the session: it writes the case order, runs the
 * deferred recodes, rescans the ranges and writes the header. A case's place in the order and its
 * slot in the file are different numbers, and caseOrder leads from the first to the second.
 * Callers should look at the results, since a failed step does not undo the writes before it.
 */
#include "entry/EntryRecodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "datastore/CaseMatrix.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/VarInfo.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "entry/EntryCells.h"
#include "recode/RecodeEngine.h"
#include "recode/StoredRecodeRun.h"

namespace tb {
namespace {

// Succeeds only when exactly one record, the descriptor of variable n, was written.
bool WriteDescriptor(DataSetFile& f, const VarRecord& rec, std::int32_t n) {
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    rec.Encode(bytes.data());
    return PutFixedRecord(f, kDescriptorArea, bytes, n) == 1;
}

bool IsColumn(const EntryState& s, std::int32_t d) {
    return std::find(s.variables.begin(), s.variables.end(), d) != s.variables.end();
}

// Recomputes the dependents of v for slot p, deferring those that need all cases.
int UpdateDependents(DataSetFile& f, EntryState& s, std::int32_t v, std::int32_t p,
                     RecodeRunner& runner) {
    // A dependent whose descriptor cannot be read is skipped without counting as an error. A
    // recode that fails to load or run makes the result 0, but the others are still tried.
    RecodeEngine engine;
    std::vector<std::int32_t> found;
    engine.FindDependentRecodes(f, v, found);
    int ok = 1;
    for (std::int32_t d : found) {
        VarInfo info;
        VarRecord rec;
        if (GetVarRecord(f, info, rec, d) != 0) continue;
        if (!RecodeKindRuns(rec.recodeKind)) {
            // An unknown recode is left alone rather than run on a guess.
            CurrentReporter().Message(kBadRecodeKindMessage);
            continue;
        }
        // A recode over all cases would be out of date again after the next answer, and one
        // outside the grid is not on view, so both wait for UpdateAfterEntry.
        if (RecodeNeedsAllCases(rec.recodeKind) || !IsColumn(s, d)) {
            s.Defer(d);
            continue;
        }
        StoredRecode l;
        if (!LoadStoredRecode(f, d, rec, l) || RunStoredRecode(f, l, p, runner) != 1) ok = 0;
    }
    return ok;
}

}  // namespace

// Stores nothing itself: the new value of v must already be in slot p, because only the variables
// that depend on it are handled here.
int RecordEditedValue(DataSetFile& f, EntryState& s, std::int32_t v, std::int32_t p,
                      RecodeRunner& runner) {
    return UpdateDependents(f, s, v, p, runner);
}

// Works in two passes. The first gives the variables their starting contents; the second updates
// the dependents of those that started with something other than missing, when the whole case is
// filled in. A failure is remembered while the rest goes on.
int InitNewCase(DataSetFile& f, EntryState& s, std::int32_t p, RecodeRunner& runner) {
    const std::int32_t count = f.header.NumVars();
    std::vector<std::int32_t> computed;
    int ok = 1;
    for (std::int32_t v = 1; v <= count; ++v) {
        VarInfo info;
        VarRecord rec;
        if (GetVarRecord(f, info, rec, v) != 0) {
            ok = 0;
            continue;
        }
        double value = kMissingD;
        bool run = false;
        if (rec.recodeKind == kRecodeSum || rec.recodeKind == kRecodeTypology ||
            rec.recodeKind == kRecodeCustom) {
            StoredRecode l;
            if (LoadStoredRecode(f, v, rec, l)) {
                // A sum with missingRule 1 starts at 0 instead of missing, and so counts as
                // computed although no recode is run for it.
                if (auto* sum = l.r.Payload<SumRecodeInfo>(); sum && sum->missingRule == 1) {
                    value = 0.0;
                    computed.push_back(v);
                } else if (l.r.Kind() == kRecodeTypology) {
                    run = true;
                } else if (auto* c = l.r.Payload<CustomRecodeInfo>(); c && c->missingAsValue) {
                    run = true;
                }
                // The recode writes the value itself, so the plain store below must be skipped or
                // it would put missing over the result.
                if (run) {
                    if (RunStoredRecode(f, l, p, runner) != 1) ok = 0;
                    computed.push_back(v);
                    continue;
                }
            }
        }
        int put = 1;
        // Kinds 2 and 5 have nothing written here, and `put` stays 1 so that they do not count as
        // failures.
        if (info.kind <= 4) {
            if (info.kind != 2) put = PutCaseValue(f, info, p, value);
        } else if (info.kind >= 6 && info.kind <= 9) {
            put = PutCaseText(f, info, p, "");
        }
        if (put != 1) ok = 0;
    }
    for (std::int32_t v : computed)
        if (UpdateDependents(f, s, v, p, runner) != 1) ok = 0;
    if (ok && f.header.Version() >= 4 && f.WriteHeader() != 0) ok = 0;
    return ok;
}

namespace {

std::array<std::uint8_t, VarRecord::kBytes> Encoded(const VarRecord& rec) {
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    rec.Encode(bytes.data());
    return bytes;
}

// RescanRange, telling whether the descriptor came out different.
bool Rescan(DataSetFile& f, std::int32_t v, bool& changed) {
    // Kinds 2, 5 and those from 7 up have no range to find and succeed at once. For the others the
    // live cases are read, and the descriptor is rebuilt from what was found.
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f, info, rec, v) != 0) return false;
    if (rec.kind >= 7 || rec.kind == 5 || rec.kind == 2) return true;
    const auto before = Encoded(rec);
    const std::int32_t n = f.header.NumCases();
    std::vector<float> order;
    if (n > 0 && f.header.Version() >= 4 && !ReadCaseOrder(f, 1, n, order)) return false;
    double low = 1e20, high = -1e20;
    bool any = false;
    for (std::int32_t c = 1; c <= n; ++c) {
        // From version 4 on, the order entry tells which slot holds case c; in older files case c
        // lies in slot c.
        std::int32_t p = order.empty() ? c : SlotFromEntry(order[c - 1], f.header.CaseCapacity());
        double x = kMissingD;
        if (p < 1 || GetCaseValue(f, info, p, x) != 1 || x == kMissingD) continue;
        if (rec.kind == 3) {
            // The range is taken from the value as its formatted text reads back, not from the
            // stored digits. If that text cannot be parsed, the stored value is used.
            std::optional<double> rounded = ParseDouble(FormatFixed(x, std::max(0, rec.width)));
            if (rounded) x = *rounded;
        }
        low = std::min(low, x);
        high = std::max(high, x);
        any = true;
    }
    // Kind 6 takes its found range from the declared limits, whatever the data hold.
    if (rec.kind == 6) {
        rec.foundMin = rec.minimum;
        rec.foundMax = rec.maximum;
    } else if (rec.kind == 3 || rec.kind == 4) {
        // Limits that contradict each other, such as 9 to 2, are both dropped before the data are
        // looked at.
        if (rec.minimum != kMissing && rec.maximum != kMissing && rec.minimum > rec.maximum)
            rec.minimum = rec.maximum = kMissing;
        if (!any) {
            rec.foundMin = rec.foundMax = kMissing;
            if (rec.rangeCheck == -1) rec.minimum = rec.maximum = kMissing;
        } else {
            rec.foundMin = static_cast<float>(low);
            rec.foundMax = static_cast<float>(high);
            // With rangeCheck 1 the declared limits stay as they were set; otherwise they follow
            // the data.
            if (rec.rangeCheck != 1) {
                rec.minimum = rec.foundMin;
                rec.maximum = rec.foundMax;
            }
        }
    } else {
        rec.foundMin = static_cast<float>(low);
        rec.foundMax = static_cast<float>(high);
    }
    // An unchanged descriptor is neither written nor reported, so a rescan that finds the same
    // range leaves `changed` alone.
    if (Encoded(rec) == before) return true;
    changed = true;
    return WriteDescriptor(f, rec, v);
}

}  // namespace

bool RescanRange(DataSetFile& f, std::int32_t v) {
    bool changed = false;
    return Rescan(f, v, changed);
}

namespace {

// Every slot's value of numeric variable d and its descriptor's bytes; empty for a text or
// an unreadable variable.
std::vector<double> StoredColumn(DataSetFile& f, std::int32_t d) {
    // The descriptor's bytes go in front of the values, so comparing two results also shows a
    // change in the descriptor alone. Free slots are included, as the loop runs to the capacity
    // and not to the number of cases.
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f, info, rec, d) != 0 || info.kind > 4) return {};
    const auto bytes = Encoded(rec);
    std::vector<double> out(bytes.begin(), bytes.end());
    for (std::int32_t p = 1; p <= f.header.CaseCapacity(); ++p) {
        double x = kMissingD;
        if (GetCaseValue(f, info, p, x) != 1) return {};
        out.push_back(x);
    }
    return out;
}

// The order of steps matters: the case order is written before recodes and rescans read the cases,
// and the rescans follow the recodes so that ranges cover the new results. `rows` of -1 marks a
// closed session, which makes a second call do nothing.
bool UpdateAfterEntry(DataSetFile& f, EntryState& s, RecodeRunner& runner, bool& changed) {
    if (s.listing || s.rows == -1) return true;
    // A new, moved or deleted case counts as a change; a row appended for the next case and
    // left empty leaves the order as it was.
    const std::int32_t freeBefore = f.header.FreeSlots();
    DropAppendedRow(f, s);
    if (s.orderChanged) changed = true;
    if (!WriteEntryOrder(f, s)) {
        CurrentReporter().Message("Problem with writing");
        return false;
    }
    const std::int16_t applied = f.applyWeights;
    f.applyWeights = 0;  // every case, whatever the subset
    std::vector<std::int32_t> deferred = s.deferred;
    std::sort(deferred.begin(), deferred.end());
    std::vector<std::int32_t> rescan;
    // `rescan` runs parallel to `variables` but may be shorter; columns beyond its end are not
    // marked.
    for (std::size_t c = 0; c < s.variables.size(); ++c)
        if (c < s.rescan.size() && s.rescan[c]) rescan.push_back(s.variables[c]);
    for (std::int32_t d : deferred) {
        StoredRecode l;
        if (!LoadStoredRecode(f, d, l)) continue;
        if (!RecodeKindRuns(l.r.Kind())) {
            CurrentReporter().Message(kBadRecodeKindAllMessage);
            continue;
        }
        // A recode that comes out as it was (nothing typed in its sources) changes nothing.
        const std::vector<double> before = StoredColumn(f, d);
        RunStoredRecode(f, l, 0, runner);
        // An empty `before` means a text or unreadable variable, which cannot be compared and so
        // counts as changed.
        if (before.empty() || StoredColumn(f, d) != before) changed = true;
        rescan.push_back(d);
    }
    for (std::int32_t v : rescan) Rescan(f, v, changed);
    s.deferred.clear();
    // The saved setting comes back here; an early return added between the two assignments would
    // leave it switched off.
    f.applyWeights = applied;
    if (f.header.FreeSlots() != freeBefore) changed = true;
    if (f.header.NumCases() > kMaxNamedCases && f.header.CaseNameVar() != 0) {
        CurrentReporter().Message(kCaseNamesOffMessage);
        f.header.SetCaseNameVar(0);
        changed = true;
    }
    if (f.header.NumCases() > kMaxNamedCases) f.header.SetCaseNameVar(0);
    s.rows = -1;
    return f.WriteHeader() == 0;
}

}  // namespace

// `changed` may be null. When given, it is also set if the update fails, with whatever had been
// noticed by then.
bool UpdateDependentRecodes(DataSetFile& f, EntryState& s, RecodeRunner& runner, bool* changed) {
    bool any = false;
    const bool done = UpdateAfterEntry(f, s, runner, any);
    if (changed) *changed = any;
    return done;
}

// Brings the file up to `count` cases, counting each one in the header as soon as it is set up. If
// a later step fails, the cases already counted remain.
bool AddEntryCases(DataSetFile& f, EntryState& s, std::int32_t count, RecodeRunner& runner) {
    auto commit = [&f, &s] {
        f.header.SetNumCases(f.header.NumCases() + 1);
        if (f.header.Version() >= 4) f.header.SetFreeSlots(s.freeSlots);
        f.modified = 1;
        return f.WriteHeader() == 0;
    };
    // A row appended earlier but not yet counted becomes a case first, so that the loop below does
    // not append another in its place.
    if (f.header.NumCases() < count && s.rows > f.header.NumCases() && !commit()) return false;
    const std::int32_t capacity = f.header.CaseCapacity();
    // Growth leaves 30 slots to spare: for 120 cases in a store of 100 it asks for 50 more.
    if (count > capacity && !GrowCaseStore(f, s, count - capacity + 30))
        return false;
    while (f.header.NumCases() < count) {
        const std::int32_t row = AppendEntryCase(f, s);
        if (row < 0) return false;
        InitNewCase(f, s, s.rowOrder[row], runner);
        if (!commit()) return false;
    }
    if (s.rows < count) s.rows = count;
    return true;
}

namespace {

// Builds the inverse of caseOrder: positionOrder[p - 1] is the 1-based position of slot p, or
// -9999 if no case uses it. With three slots and caseOrder 3, 1 it becomes 2, -9999, 1.
void RebuildPositions(EntryState& s, std::int32_t n) {
    std::fill(s.positionOrder.begin(), s.positionOrder.end(), -9999);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t p = s.caseOrder[i];
        if (p >= 1 && p <= static_cast<std::int32_t>(s.positionOrder.size())) s.positionOrder[p - 1] = i + 1;
    }
}

bool WriteCount(DataSetFile& f, EntryState& s, std::int32_t n) {
    f.header.SetNumCases(n);
    if (f.header.Version() >= 4) f.header.SetFreeSlots(s.freeSlots);
    f.modified = 1;
    return f.WriteHeader() == 0;
}

}  // namespace

// Returns the row of the new case, or -1. Refused in caseMode 2 and while an appended row is still
// uncounted; a row equal to n adds the case at the end.
std::int32_t InsertEntryCase(DataSetFile& f, EntryState& s, std::int32_t row, RecodeRunner& runner) {
    const std::int32_t n = f.header.NumCases();
    if (s.caseMode == 2 || s.rows > n || row < 0 || row > n) return -1;
    const std::int32_t at = AppendEntryCase(f, s);
    if (at != n) return -1;
    const std::int32_t p = s.caseOrder[n];
    // The new slot was appended at the end and moves up to its row, the others keeping their
    // order. With n = 3 and row 1, slots 4, 2, 7, 9 become 4, 9, 2, 7.
    std::rotate(s.caseOrder.begin() + row, s.caseOrder.begin() + n, s.caseOrder.begin() + n + 1);
    RebuildPositions(s, n + 1);
    // The shown rows go back to plain case order, replacing any other arrangement they had.
    s.rowOrder = s.caseOrder;
    s.orderChanged = 1;
    s.rows = n + 1;
    if (!WriteCount(f, s, n + 1) || !WriteEntryOrder(f, s)) return -1;
    InitNewCase(f, s, p, runner);
    return row;
}

// Goes through all variables even after a failure, so false can mean a partly emptied slot.
bool ClearEntryCase(DataSetFile& f, EntryState& s, std::int32_t p) {
    RecodeEngine engine;
    bool ok = true;
    for (std::int32_t v = 1; v <= f.header.NumVars(); ++v) {
        VarInfo info;
        VarRecord rec;
        if (GetVarRecord(f, info, rec, v) != 0) {
            ok = false;
            continue;
        }
        // These values are computed over all cases and are not emptied here; they and their
        // dependents are recomputed when entry ends.
        if (rec.recodeKind > 0 && RecodeNeedsAllCases(rec.recodeKind)) {
            s.Defer(v);
            std::vector<std::int32_t> dependents;
            engine.FindDependentRecodes(f, v, dependents);
            for (std::int32_t d : dependents) s.Defer(d);
            continue;
        }
        int put = 1;
        if (info.kind <= 4) {
            if (info.kind != 2) put = PutCaseValue(f, info, p, kMissingD);
        } else if (info.kind == 9) {
            put = StoreEntryText(f, v, p, "") == EntryStore::Written ? 1 : 0;
        } else if (info.kind >= 6) {
            put = PutCaseText(f, info, p, "");
        }
        ok = ok && put == 1;
    }
    return ok;
}

// `row` is a place in caseOrder, not in a differently sorted rowOrder. The slot is emptied first,
// and if that fails the order and the counts stay untouched.
bool DeleteEntryCase(DataSetFile& f, EntryState& s, std::int32_t row, RecodeRunner& /*runner*/) {
    const std::int32_t n = f.header.NumCases();
    if (s.caseMode == 2 || s.rows > n || n <= 0 || row < 0 || row >= n) return false;
    const std::int32_t p = s.caseOrder[row];
    if (!ClearEntryCase(f, s, p)) return false;
    // The freed slot moves behind the live ones: with n = 4 and row 1, slots 4, 9, 2, 7 become 4,
    // 2, 7, 9. Rebuilding with n - 1 then leaves slot 9 without a position.
    std::rotate(s.caseOrder.begin() + row, s.caseOrder.begin() + row + 1, s.caseOrder.begin() + n);
    ++s.freeSlots;
    RebuildPositions(s, n - 1);
    s.rowOrder = s.caseOrder;
    s.orderChanged = 1;
    s.rows = n - 1;
    // The order goes to the file with the count, so a reader never sees the freed slot live.
    return WriteEntryOrder(f, s) && WriteCount(f, s, n - 1);
}

}  // namespace tb
