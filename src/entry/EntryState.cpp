/*
 * Keeps the case order and its inverse in memory during entry and moves both between the state and
 * the file. ReadEntryOrder fills them, AppendEntryCase takes the next slot for a row that stays
 * uncommitted while s.rows exceeds the header's case count, and CommitWrittenRow raises that count
 * once a value arrives. WriteEntryOrder first drops a row still uncommitted, so a row that is to
 * stay must be committed before it runs. Slots and case numbers are 1-based, the vectors that hold
 * them 0-based.
 */
#include "entry/EntryState.h"

#include <algorithm>

#include "datastore/Bytes.h"
#include "datastore/CaseGather.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/FileRebuild.h"
#include "datastore/StoreIo.h"

namespace tb {
namespace {

// Packs the values as 4-byte floats and writes them in one go from slot 1. A table with less
// capacity than values is refused before anything is written; an empty list succeeds without a
// write.
bool WriteTable(DataSetFile& f, std::int32_t which, const std::vector<float>& values) {
    ValueColumn col;
    if (!LocateOrderTable(f, which, col) || col.capacity < static_cast<std::int64_t>(values.size()))
        return false;
    std::vector<std::uint8_t> raw(4 * values.size());
    for (std::size_t k = 0; k < values.size(); ++k) le::PutF32(&raw[4 * k], values[k]);
    return raw.empty() || StoreWrite(f, col.SlotOffset(1), raw.data(), raw.size());
}

bool OldVersion(const DataSetFile& f) { return f.header.Version() < 4; }

}  // namespace

void EntryState::SizeRekeyFlags(std::int32_t rowCount, std::int32_t columns) {
    // One spare row and column make the stride columns + 1, which Verified and SetVerified use
    // too: 3 rows of 2 columns take 4 * 3 = 12 flags.
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(std::max(0, rowCount + 1)) *
                                    static_cast<std::size_t>(std::max(0, columns + 1)), 0);
    // Under another column count the old flags would land on other cells, so then they all start
    // again at 0.
    if (columns == rekeyColumns) {
        std::copy_n(verified.begin(), std::min(verified.size(), flags.size()), flags.begin());
    }
    verified = std::move(flags);
    rekeyColumns = columns;
}

bool EntryState::Verified(std::int32_t row, std::int32_t column) const {
    std::size_t k = static_cast<std::size_t>(row) * (rekeyColumns + 1) + column;
    // Rows added after the table was laid out (a paste past the end) count as verified.
    return row < 0 || column < 0 || k >= verified.size() || verified[k] != 0;
}

void EntryState::SetVerified(std::int32_t row, std::int32_t column, bool on) {
    if (row < 0 || column < 0 || column > rekeyColumns) return;
    std::size_t k = static_cast<std::size_t>(row) * (rekeyColumns + 1) + column;
    // New flags start as 1 because cells past the end already counted as verified.
    if (k >= verified.size()) verified.resize(k + 1, 1);
    verified[k] = on ? 1 : 0;
}

void EntryState::Defer(std::int32_t v) {
    if (std::find(deferred.begin(), deferred.end(), v) == deferred.end()) deferred.push_back(v);
}

bool ReadEntryOrder(DataSetFile& f, EntryState& s) {
    const std::int32_t C = f.header.CaseCapacity();
    s.caseOrder.assign(C, 0);
    s.positionOrder.assign(C, 0);
    s.freeSlots = OldVersion(f) ? 0 : f.header.FreeSlots();
    s.appended = {};
    if (OldVersion(f) || C <= 0) {
        for (std::int32_t k = 0; k < C; ++k) s.caseOrder[k] = s.positionOrder[k] = k + 1;
        s.rowOrder = s.caseOrder;
        return true;
    }
    std::vector<float> order, inverse;
    // A failed read leaves both orders zeroed and the row order as it was.
    if (!ReadOrderEntries(f, -1, 1, C, order) || !ReadOrderEntries(f, 0, 1, C, inverse))
        return false;
    for (std::int32_t k = 0; k < C; ++k) {
        s.caseOrder[k] = SlotFromEntry(order[k], C);
        s.positionOrder[k] = inverse[k] == kFreeSlotMarker ? -9999
                                                          : static_cast<std::int32_t>(inverse[k]);
    }
    s.rowOrder = s.caseOrder;
    return true;
}

void DropAppendedRow(const DataSetFile& f, EntryState& s) {
    const std::int32_t n = f.header.NumCases();
    const auto slots = static_cast<std::int32_t>(s.positionOrder.size());
    // The record is cleared ahead of the early returns, so it cannot be applied to a later append.
    EntryState::Appended a = s.appended;
    s.appended = {};
    if (s.rows <= n || n < 0 || n >= static_cast<std::int32_t>(s.caseOrder.size())) return;
    s.rows = n;
    const std::int32_t p = s.caseOrder[n];
    if (p < 1 || p > slots) return;
    // With 10 cases and free slot 4 next, the append set positionOrder[3] to 11 and took the free
    // count from 2 to 1; here the recorded entry and the 2 come back.
    if (a.row == n && a.slot == p) {
        s.positionOrder[p - 1] = a.inverse;
        if (a.fromFree) ++s.freeSlots;
        s.orderChanged = a.orderChanged;
    } else {
        // Right after the cases, a free slot is counted among the free slots.
        s.positionOrder[p - 1] = -9999;
        ++s.freeSlots;
        s.orderChanged = 1;
    }
    if (n < static_cast<std::int32_t>(s.rowOrder.size())) s.rowOrder[n] = p;
}

bool WriteEntryOrder(DataSetFile& f, EntryState& s) {
    DropAppendedRow(f, s);
    if (s.orderChanged && !OldVersion(f)) {
        std::vector<float> order(s.caseOrder.begin(), s.caseOrder.end());
        std::vector<float> inverse(s.positionOrder.size());
        for (std::size_t k = 0; k < inverse.size(); ++k)
            inverse[k] = s.positionOrder[k] == -9999 ? kFreeSlotMarker
                                                     : static_cast<float>(s.positionOrder[k]);
        // After a failed write orderChanged stays set, so the next call writes both tables again.
        if (!WriteTable(f, -1, order) || !WriteTable(f, 0, inverse)) return false;
        s.orderChanged = 0;
    }
    if (!OldVersion(f)) f.header.SetFreeSlots(s.freeSlots);
    return true;
}

std::int32_t AppendEntryCase(DataSetFile& f, EntryState& s) {
    const std::int32_t n = f.header.NumCases();
    if (s.rows > n) return s.rows - 1;  // an appended case is pending already
    // Growing reloads the orders, so the slot is looked up only afterwards. With capacity 30, 30
    // cases make the store grow; 28 cases and 2 free slots do not.
    if (n + s.freeSlots >= f.header.CaseCapacity() && s.freeSlots == 0 &&
        !GrowCaseStore(f, s, 1))
        return -1;
    // The case order names the next slot: the first free one, else the first unused one
    // (whatever slots the cases took before).
    const std::int32_t p = n < static_cast<std::int32_t>(s.caseOrder.size()) ? s.caseOrder[n] : 0;
    if (p < 1 || p > static_cast<std::int32_t>(s.positionOrder.size())) return -1;
    // Saved before the lines below overwrite these values, since DropAppendedRow restores them
    // from here.
    s.appended = {n, p, s.positionOrder[p - 1], s.freeSlots > 0, s.orderChanged};
    if (s.freeSlots > 0) --s.freeSlots;
    if (s.rowOrder.size() < s.caseOrder.size()) s.rowOrder.resize(s.caseOrder.size(), 0);
    s.rowOrder[n] = p;
    s.positionOrder[p - 1] = n + 1;
    s.rows = n + 1;
    s.orderChanged = 1;
    return n;
}

bool CommitWrittenRow(DataSetFile& f, EntryState& s, std::int32_t row, bool nonEmpty) {
    const std::int32_t n = f.header.NumCases();
    if (!nonEmpty || row != n || s.rows <= n) return true;
    // The order tables are not written here; orderChanged stays set for WriteEntryOrder.
    f.header.SetNumCases(n + 1);
    if (!OldVersion(f)) f.header.SetFreeSlots(s.freeSlots);
    f.modified = 1;
    return f.WriteHeader() == 0;
}

bool GrowCaseStore(DataSetFile& f, EntryState& s, std::int32_t extra) {
    // The pending order goes to the file first so the rebuild carries it over.
    if (!WriteEntryOrder(f, s)) return false;
    if (ResizeDataFile(f, std::max<std::int32_t>(extra, 1), 0, 1) != 1) return false;
    std::int32_t rows = s.rows;
    bool ok = ReadEntryOrder(f, s);
    s.rows = rows;
    return ok;
}

// Numbers outside the case order are skipped, so there may be fewer rows than cases. With
// caseOrder {3, 1, 2}, cases {2, 3} give rowOrder {1, 2}.
void ListCases(EntryState& s, const std::vector<std::int32_t>& cases) {
    s.rowOrder.clear();
    for (std::int32_t n : cases)
        if (n >= 1 && n <= static_cast<std::int32_t>(s.caseOrder.size()))
            s.rowOrder.push_back(s.caseOrder[n - 1]);
    s.rows = static_cast<std::int32_t>(s.rowOrder.size());
}

}  // namespace tb
