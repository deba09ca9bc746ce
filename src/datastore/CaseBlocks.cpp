#include "datastore/CaseBlocks.h"

#include <new>
#include <span>
#include <vector>

#include "datastore/CaseBlockRead.h"
#include "datastore/CaseColumns.h"
#include "datastore/CaseConditions.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

bool OldVersion(const DataSetFile& f) {
    return !DataSetHeader::IsCurrentVersion(f.header.Version());
}

// How one block is read: live slots from `start` on, or the slots the order table names.
struct BlockPlan {
    bool physical = true;
    std::int32_t start = 1;
    std::int32_t end = 0;  // slot after the block, once a column was read in physical order
    std::vector<SlotRequest> slots;  // logical order: the block's slots, sorted
};

// The setup can be served: a range of existing cases, columns with room for it, and condition
// entries inside the list. A setup that fails here is a caller's mistake: no message.
bool SetupFits(const DataSetFile& f, const CaseMatrix& m) {
    const std::int64_t count = m.Count();
    if (m.firstCase < 1 || count < 1 || m.lastCase > f.header.NumCases()) return false;
    if (m.listed < 0 || m.listed >= kMatrixVarSlots) return false;
    if (m.conditions < 0 || m.conditions > kMaxConditions) return false;
    if (m.conditions > 0 &&
        (ConditionEntry(m, 1) < 1 || ConditionEntry(m, m.conditions) >= kMatrixVarSlots))
        return false;
    for (int i = 0; i <= m.listed; ++i)
        if (m.ColumnRoom(i) < static_cast<std::size_t>(count) + 1) return false;
    return true;
}

// Slot counts in the header that no reader can follow.
bool SlotCountsSound(const DataSetFile& f) {
    if (OldVersion(f)) return true;
    const std::int64_t N = f.header.NumCases(), F = f.header.FreeSlots();
    return F >= 0 && N + F <= f.header.CaseCapacity();
}

bool Damaged() {
    ReportMessage(kCaseDataDamagedMessage);
    return false;
}

// The physical slot of case j in a file whose live slots are in case order.
bool SlotOfCase(DataSetFile& f, std::int32_t j, std::int32_t& slot) {
    if (OldVersion(f) || f.header.FreeSlots() == 0) {
        slot = j;
        return true;
    }
    std::vector<float> entry;
    if (!ReadCaseOrder(f, j, j, entry)) return Damaged();
    slot = SlotFromEntry(entry[0], f.header.CaseCapacity());
    return slot != 0 || Damaged();
}

bool PlanBlock(DataSetFile& f, CaseMatrix& m, BlockPlan& plan) {
    if (m.cursorCase > 1 && m.firstCase == m.cursorCase) {
        plan.start = m.positionCursor;  // continues the previous block
        return true;
    }
    m.cursorCase = 0;
    if (LiveSlotsInCaseOrder(f) == 1) return SlotOfCase(f, m.firstCase, plan.start);
    plan.physical = false;
    try {
        std::vector<float> order;
        if (!ReadCaseOrder(f, m.firstCase, m.lastCase, order)) return Damaged();
        return BlockRequests(f, order, plan.slots);
    } catch (const std::bad_alloc&) {
        ReportMessage(kCaseMemoryMessage);
        return false;
    }
}

// Loads the block's values of `info` into out[1 ... count].
bool LoadColumn(DataSetFile& f, const CaseMatrix& m, BlockPlan& plan, const VarInfo& info,
                float* out) {
    const std::span<float> values(out + 1, static_cast<std::size_t>(m.Count()));
    if (!plan.physical) return LoadGatheredColumn(f, info, plan.slots, values);
    std::int32_t position = plan.start;
    if (!LoadLiveColumn(f, info, values, position)) return false;
    if (LoadsNumbers(info)) plan.end = position;
    return true;
}

// Column 0: weights, then each subset condition read into a scratch column.
bool LoadWeights(DataSetFile& f, CaseMatrix& m, BlockPlan& plan) {
    const auto n = static_cast<std::size_t>(m.Count()) + 1;
    const std::span<float> w(m.Col(0), n);
    const std::int16_t weightVar = f.header.WeightVar();
    if (f.applyWeights == 0 || weightVar < 1) {
        SetWeights(w, {});
        if (f.applyWeights == 0) return true;
    } else {
        if (GetVarInfo(f, m.vars[0], weightVar) != 0) return Damaged();
        if (!LoadColumn(f, m, plan, m.vars[0], w.data())) return false;
        SetWeights(w, w);
    }
    std::vector<float> scratch;
    try {
        if (m.conditions > 0) scratch.resize(n);
    } catch (const std::bad_alloc&) {
        ReportMessage(kCaseMemoryMessage);
        return false;
    }
    for (int i = 1; i <= m.conditions; ++i) {
        const VarInfo& info = m.vars[static_cast<std::size_t>(ConditionEntry(m, i))];
        if (!LoadColumn(f, m, plan, info, scratch.data())) return false;
        ApplyCondition(m, i, w, scratch);
    }
    return true;
}

}  // namespace

std::int32_t LoadCaseBlock(DataSetFile& f, CaseMatrix& m) {
    OneMessageScope once;  // damage met in several columns is told once
    if (!SetupFits(f, m)) return 0;
    if (!SlotCountsSound(f)) {
        Damaged();
        return 0;
    }
    if (CaseReadState* state = CaseReadState::For(f)) {
        const std::int32_t r = LoadBlockFromState(f, m, *state);
        if (r >= 0) return r;
    }
    BlockPlan plan;
    if (!PlanBlock(f, m, plan) || !LoadWeights(f, m, plan)) {
        m.cursorCase = 0;
        return 0;
    }
    for (int i = 1; i <= m.listed; ++i) {
        const VarInfo& info = m.vars[static_cast<std::size_t>(i)];
        if (info.number > 0 && !LoadColumn(f, m, plan, info, m.Col(i))) {
            m.cursorCase = 0;
            return 0;
        }
    }
    m.cursorCase = 0;
    if (plan.physical && plan.end > 0) {
        m.positionCursor = plan.end;
        m.cursorCase = m.lastCase + 1;
    }
    return m.lastCase;
}

int LoadMatrixColumn(DataSetFile& f, CaseMatrix& m) {
    const std::int64_t count = m.Count();
    if (count < 1 || m.currentEntry < 0 || m.currentEntry >= kMatrixVarSlots ||
        m.ColumnRoom(m.currentColumn) < static_cast<std::size_t>(count) + 1)
        return 0;
    if (!SlotCountsSound(f)) {
        Damaged();
        return 0;
    }
    const VarInfo& info = m.vars[static_cast<std::size_t>(m.currentEntry)];
    const std::span<float> out(m.Col(m.currentColumn) + 1, static_cast<std::size_t>(count));
    std::int32_t position = m.positionCursor;
    if (!LoadLiveColumn(f, info, out, position)) return 0;
    m.positionCursor = position;
    return 1;
}

int LiveSlotsInCaseOrder(DataSetFile& f) {
    if (OldVersion(f)) return 1;
    const std::int64_t N = f.header.NumCases(), F = f.header.FreeSlots();
    if (N < 1) return 1;
    if (F < 0 || N + F > f.header.CaseCapacity()) return 0;
    try {
        std::vector<float> inverse;
        if (!ReadOrderEntries(f, 0, 1, static_cast<std::int32_t>(N + F), inverse)) return 0;
        std::int64_t next = 1;
        for (const float c : inverse) {
            if (c == kFreeSlot) continue;
            if (c != static_cast<float>(next)) return 0;
            ++next;
        }
        return next == N + 1 ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}  // namespace tb
