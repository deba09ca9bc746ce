// Recomputing or removing the recodes that depend on a changed variable.
#include <memory>

#include "datastore/CaseMatrix.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeRunner.h"

namespace tb {
namespace {

bool WriteDescriptor(DataSetFile& f, const VarRecord& rec, std::int32_t n) {
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    rec.Encode(bytes.data());
    return PutFixedRecord(f, kDescriptorArea, bytes, n) == 1;
}

// True when a source of the typology no longer has the range its code table was made for.
bool TypologyOutOfDate(const RecodeInfo& r, const CaseMatrix& selection) {
    const auto* t = r.Payload<TypologyRecodeInfo>();
    if (!t) return true;
    // The listed variables stand in vars[1] to vars[listed], while minima and maxima start at 0.
    // The comparison is exact, so even a tiny change in a source's range makes the table stale.
    for (int i = 0; i < 3 && i < selection.listed; ++i) {
        const VarInfo& s = selection.vars[static_cast<std::size_t>(i + 1)];
        if (s.minimum != t->minima[static_cast<std::size_t>(i)] ||
            s.maximum != t->maxima[static_cast<std::size_t>(i)])
            return true;
    }
    return false;
}

// Prepares and runs one recode of a kind that is computed again. False when it was not run.
bool Recompute(DataSetFile& f, RecodeInfo& r, VarRecord& rec, CaseMatrix& sel,
               RecodeRunner& runner) {
    const std::int32_t first = sel.listed > 0 ? sel.vars[1].number : 0;
    // Rank, z-score and custom recodes need a preparing step first; other kinds go straight to
    // RunRecode with the stored payload.
    switch (r.Kind()) {
        case kRecodeRank:
            if (!runner.RankRecode(f, r, sel, first)) return false;
            break;
        case kRecodeZScore:
            if (!runner.ComputeTransformStats(f, r, sel, first)) return false;
            break;
        case kRecodeCustom:
            if (runner.ParseRecode(f, sel, r) != 0) return false;
            break;
        default:
            break;
    }
    const int ran = runner.RunRecode(f, r, rec, sel, 1, f.header.NumCases());
    // The ranks served this run only and are emptied whether or not it succeeded.
    if (auto* rank = r.Payload<RankRecodeInfo>()) rank->ranks = {};
    return ran == 1;
}

}  // namespace

int RecodeEngine::RefreshRecodes(DataSetFile& f, const CaseMatrix& selectionTemplate, bool remove,
                                 std::int32_t v, RecodeRunner* runner) {
    OneDamageReport once;
    std::vector<std::int32_t> found;
    // The list is complete before the loop starts, so removing a recode does not disturb the
    // iteration.
    FindDependentRecodes(f, v, found);
    if (found.empty()) return 0;
    auto sel = std::make_unique<CaseMatrix>();
    for (std::int32_t c : found) {
        VarInfo info;
        RecodeInfo r;
        if (GetVarRecord(f, info, r.target.record, c) != 0) continue;
        r.targetVar = c;
        r.editMode = 1;
        // One matrix serves every recode, and GetRecodeVarList overwrites its listed variables, so
        // each round starts from the template again.
        sel->CopySelectionFrom(selectionTemplate);
        RecodeHeader header;
        GetRecodeVarList(f, header, *sel, c);
        r.selection = sel.get();
        // Loads the payload as well this time. Only header, lists and payload are reset, so the
        // target and selection set above survive.
        if (GetRecode(f, r, c, false) != 1 || r.Kind() == kRecodeNone) continue;
        // A stale typology goes even when remove is false or there is no runner.
        if (remove || (r.Kind() == kRecodeTypology && TypologyOutOfDate(r, *sel))) {
            RemoveRecode(f, c);
            continue;
        }
        // Without a runner the recode stays as stored. The descriptor is written only after a
        // successful run, since the run updates its range.
        if (runner && Recompute(f, r, r.target.record, *sel, *runner))
            WriteDescriptor(f, r.target.record, c);
    }
    return 1;
}

}  // namespace tb
