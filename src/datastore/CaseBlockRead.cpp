#include "datastore/CaseBlockRead.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "datastore/CaseColumns.h"
#include "datastore/CaseConditions.h"
#include "datastore/CaseGather.h"
#include "datastore/CaseOrder.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

// One block: its cases, how their slots are found, and the state that locates the columns.
struct BlockRead {
    DataSetFile& f;
    CaseMatrix& m;
    CaseReadState& s;
    bool inOrder;
    std::vector<SlotRequest> slots;  // not in case order: the block's slots, sorted
    bool physicalRead = false;       // a numeric column was read slot by slot

    bool Gather(const ColumnReader& r, std::span<float> out) {
        const auto take = [&](std::int32_t k, const std::uint8_t* p, std::int32_t slot) {
            out[static_cast<std::size_t>(k)] = static_cast<float>(r.codec.Decode(p, slot));
        };
        if (slots.empty()) return true;
        if (slots.back().slot <= r.col.capacity && GatherSlots(f, r.col, slots, take)) return true;
        ReportMessage(kCaseDataDamagedMessage);
        return false;
    }

    bool ReadSpans(const ColumnReader& r, std::span<float> out) {
        bool ok = true;
        s.ForEachSpan(m.firstCase, m.lastCase,
                      [&](std::int32_t slot, std::int32_t index, std::int32_t n) {
                          if (ok) ok = ReadSlotSpan(f, r, slot, n, out.data() + index, s.bytes);
                      });
        physicalRead = true;
        return ok;
    }

    // The block's values of info into out[1 ... count].
    bool Load(const VarInfo& info, float* column) {
        const std::span<float> out(column + 1, static_cast<std::size_t>(m.Count()));
        const ColumnReader* r = LoadsNumbers(info) ? s.Column(f, info) : nullptr;
        const bool ok = r && (inOrder ? ReadSpans(*r, out) : Gather(*r, out));
        if (!ok) {
            std::fill(out.begin(), out.end(), kMissing);
            return !LoadsNumbers(info);  // kinds 5 to 9 read as missing
        }
        if (r->hasRule) ApplyMissingRule(r->rule, out);
        return true;
    }

    bool Weights() {
        const auto n = static_cast<std::size_t>(m.Count()) + 1;
        const std::span<float> w(m.Col(0), n);
        if (f.applyWeights == 0 || f.header.WeightVar() < 1) {
            SetWeights(w, {});
            if (f.applyWeights == 0) return true;
        } else {
            if (!s.WeightInfo(f, m.vars[0])) {
                ReportMessage(kCaseDataDamagedMessage);
                return false;
            }
            if (!Load(m.vars[0], w.data())) return false;
            SetWeights(w, w);
        }
        if (m.conditions > 0) s.conditionColumn.resize(n);
        for (int i = 1; i <= m.conditions; ++i) {
            const VarInfo& info = m.vars[static_cast<std::size_t>(ConditionEntry(m, i))];
            if (!Load(info, s.conditionColumn.data())) return false;
            ApplyCondition(m, i, w, s.conditionColumn);
        }
        return true;
    }

    bool PlanSlots() {
        if (inOrder) return true;
        std::vector<float> order;
        if (!ReadCaseOrder(f, m.firstCase, m.lastCase, order)) {
            ReportMessage(kCaseDataDamagedMessage);
            return false;
        }
        return BlockRequests(f, order, slots);
    }
};

}  // namespace

std::int32_t LoadBlockFromState(DataSetFile& f, CaseMatrix& m, CaseReadState& s) {
    const int order = s.InCaseOrder(f);
    if (order < 0) return -1;
    m.cursorCase = 0;
    BlockRead b{f, m, s, order == 1, {}};
    try {
        if (!b.PlanSlots() || !b.Weights()) return 0;
        for (int i = 1; i <= m.listed; ++i) {
            const VarInfo& info = m.vars[static_cast<std::size_t>(i)];
            if (info.number > 0 && !b.Load(info, m.Col(i))) return 0;
        }
    } catch (const std::bad_alloc&) {
        ReportMessage(kCaseMemoryMessage);
        return 0;
    }
    if (b.physicalRead) {
        m.positionCursor = s.SlotOf(m.lastCase) + 1;
        m.cursorCase = m.lastCase + 1;
    }
    return m.lastCase;
}

}  // namespace tb
