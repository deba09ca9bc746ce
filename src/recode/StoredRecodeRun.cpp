#include "recode/StoredRecodeRun.h"

#include <algorithm>
#include <array>
#include <vector>

#include "datastore/FixedAreaOps.h"
#include "datastore/VarInfo.h"
#include "recode/RecodeEngine.h"

namespace tb {

bool RecodeNeedsAllCases(std::int32_t k) {
    return k == kRecodeRank || k == kRecodeZScore || k == kRecodeTime;
}

bool LoadStoredRecode(DataSetFile& f, std::int32_t v, const VarRecord& record, StoredRecode& out) {
    RecodeEngine engine;
    out.r.target.record = record;
    out.r.targetVar = v;
    out.r.editMode = 1;
    RecodeHeader header;
    engine.GetRecodeVarList(f, header, *out.sel, v);
    out.r.selection = out.sel.get();
    return engine.GetRecode(f, out.r, v, false) == 1;
}

bool LoadStoredRecode(DataSetFile& f, std::int32_t v, StoredRecode& out) {
    VarInfo info;
    VarRecord record;
    return GetVarRecord(f, info, record, v) == 0 && LoadStoredRecode(f, v, record, out);
}

namespace {

// What a run needs worked out before any case: rank and z-score statistics, a custom
// statement compiled against the file.
bool PrepareStoredRecode(DataSetFile& f, StoredRecode& l, RecodeRunner& runner) {
    const std::int32_t first = l.sel->listed > 0 ? l.sel->vars[1].number : 0;
    switch (l.r.Kind()) {
        case kRecodeRank:
            return runner.RankRecode(f, l.r, *l.sel, first);
        case kRecodeZScore:
            return runner.ComputeTransformStats(f, l.r, *l.sel, first);
        case kRecodeCustom:
            return runner.ParseRecode(f, *l.sel, l.r) == 0;
        default:
            return true;
    }
}

int PutStoredRecodeDescriptor(DataSetFile& f, StoredRecode& l) {
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    l.r.target.record.Encode(bytes.data());
    return PutFixedRecord(f, kDescriptorArea, bytes, l.r.targetVar) == 1 ? 1 : 0;
}

}  // namespace

int RunStoredRecode(DataSetFile& f, StoredRecode& l, std::int32_t p, RecodeRunner& runner) {
    if (!PrepareStoredRecode(f, l, runner)) return 0;
    const int ran = p > 0 ? runner.RunRecode(f, l.r, l.r.target.record, *l.sel, p, p)
                          : runner.RunRecode(f, l.r, l.r.target.record, *l.sel, 1,
                                             std::max(1, f.header.NumCases()));
    if (ran != 1) return 0;
    return PutStoredRecodeDescriptor(f, l);
}

int RunStoredRecodeFor(DataSetFile& f, StoredRecode& l, std::int32_t first, std::int32_t last,
                       const std::vector<std::int32_t>& slots, RecodeRunner& runner) {
    if (first > last && slots.empty()) return 1;
    if (first < 2 && first <= last) return 0;
    if (!PrepareStoredRecode(f, l, runner)) return 0;
    VarRecord& target = l.r.target.record;
    int ran = 1;
    if (first <= last) {
        const VarRecord before = target;
        if (runner.RunRecode(f, l.r, target, *l.sel, first, last) != 1) return 0;
        // A run over cases gives the range of its own values: the cases before it keep theirs,
        // as when each case is worked out alone.
        if (target.foundMin > target.foundMax) {
            target.foundMin = before.foundMin;
            target.foundMax = before.foundMax;
        } else {
            target.foundMin = std::min(target.foundMin, before.foundMin);
            target.foundMax = std::max(target.foundMax, before.foundMax);
        }
    }
    for (const std::int32_t p : slots)
        if (runner.RunRecode(f, l.r, target, *l.sel, p, p) != 1) ran = 0;
    // The cases worked out keep their values, and the descriptor the range they span.
    return PutStoredRecodeDescriptor(f, l) == 1 ? ran : 0;
}

}  // namespace tb
