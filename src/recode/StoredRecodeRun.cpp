#include "recode/StoredRecodeRun.h"

#include <algorithm>
#include <array>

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

int RunStoredRecode(DataSetFile& f, StoredRecode& l, std::int32_t p, RecodeRunner& runner) {
    const std::int32_t first = l.sel->listed > 0 ? l.sel->vars[1].number : 0;
    switch (l.r.Kind()) {
        case kRecodeRank:
            if (!runner.RankRecode(f, l.r, *l.sel, first)) return 0;
            break;
        case kRecodeZScore:
            if (!runner.ComputeTransformStats(f, l.r, *l.sel, first)) return 0;
            break;
        case kRecodeCustom:
            if (runner.ParseRecode(f, *l.sel, l.r) != 0) return 0;
            break;
        default:
            break;
    }
    const int ran = p > 0 ? runner.RunRecode(f, l.r, l.r.target.record, *l.sel, p, p)
                          : runner.RunRecode(f, l.r, l.r.target.record, *l.sel, 1,
                                             std::max(1, f.header.NumCases()));
    if (ran != 1) return 0;
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    l.r.target.record.Encode(bytes.data());
    return PutFixedRecord(f, kDescriptorArea, bytes, l.r.targetVar) == 1 ? 1 : 0;
}

}  // namespace tb
