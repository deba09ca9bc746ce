// The links between recodes and their sources, and the search for dependent recodes.
#include <algorithm>

#include "datastore/CaseMatrix.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "recode/RecodeEngine.h"

namespace tb {
namespace {

bool IsVariable(const DataSetFile& f, std::int32_t n) {
    return n >= 1 && n <= f.header.NumVars();
}

bool Holds(const std::vector<std::int16_t>& list, std::int32_t n) {
    return std::find(list.begin(), list.end(), n) != list.end();
}

// The distinct variables of the recode's selection (list 3 without one), ascending.
std::vector<std::int16_t> SelectedSources(const RecodeInfo& r) {
    std::vector<std::int16_t> out;
    if (r.selection) {
        // Entries are read from slot 1 on; the second bound keeps i inside the array however large
        // listed is.
        for (int i = 1; i <= r.selection->listed && i < kMatrixVarSlots; ++i)
            out.push_back(r.selection->vars[static_cast<std::size_t>(i)].number);
    } else {
        out = r.wizardVars;
    }
    std::sort(out.begin(), out.end());
    // unique() drops only neighbouring repeats, hence the sort first: 5, 2, 5 gives 2, 5.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

int RecodeEngine::AddDependent(DataSetFile& f, std::int32_t source, std::int32_t dependent) {
    OneDamageReport once;
    RecodeInfo r;
    GetRecode(f, r, source, true);
    // An existing link counts as success, so adding twice leaves one entry. A full list gives 0
    // and writes nothing.
    if (Holds(r.dependents, dependent)) return 1;
    if (r.dependents.size() >= static_cast<std::size_t>(kMaxRecodeList)) return 0;
    r.dependents.push_back(static_cast<std::int16_t>(dependent));
    return ReplaceRecodeLists(f, r, source);
}

int RecodeEngine::RemoveDependent(DataSetFile& f, std::int32_t source, std::int32_t dependent) {
    OneDamageReport once;
    RecodeInfo r;
    GetRecode(f, r, source, true);
    const auto at = std::find(r.dependents.begin(), r.dependents.end(), dependent);
    if (at == r.dependents.end()) return 1;
    r.dependents.erase(at);
    return ReplaceRecodeLists(f, r, source);
}

// Takes v out of the dependents of its sources. A failure is remembered but does not stop the
// loop, and r.sources is emptied only in memory: v's own record is not stored here.
int RecodeEngine::DetachFromSources(DataSetFile& f, RecodeInfo& r, std::int32_t v) {
    int ok = 1;
    for (std::int16_t s : r.sources)
        if (IsVariable(f, s) && RemoveDependent(f, s, v) != 1) ok = 0;
    r.sources.clear();
    return ok;
}

// Writes to the sources' records, while r gets its new lists in memory. An edit applies just the
// difference: with stored sources 2, 3 and selected 3, 5, variable 2 loses v, 5 gains it and 3 is
// left alone.
int RecodeEngine::UpdateRecodeLinks(DataSetFile& f, RecodeInfo& r, std::int32_t v) {
    OneDamageReport once;
    r.sources = SelectedSources(r);
    std::vector<std::int16_t> oldSources;
    if (r.editMode == 0) {
        r.dependents.clear();
    } else {
        RecodeInfo stored;
        GetRecode(f, stored, v, true);
        oldSources = stored.sources;
        // Taken from the stored record so that recodes reading v keep their links through the
        // edit.
        r.dependents = stored.dependents;
    }
    int ok = 1;
    for (std::int16_t s : oldSources)
        if (!Holds(r.sources, s) && IsVariable(f, s) && RemoveDependent(f, s, v) != 1) ok = 0;
    for (std::int16_t s : r.sources)
        if (!Holds(oldSources, s) && IsVariable(f, s) && s != v && AddDependent(f, s, v) != 1)
            ok = 0;
    return ok;
}

int RecodeEngine::FindDependentRecodes(DataSetFile& f, std::int32_t v,
                                       std::vector<std::int32_t>& out) {
    OneDamageReport once;
    out.clear();
    std::vector<bool> seen(static_cast<std::size_t>(std::max<int>(0, f.header.NumVars())) + 1);
    auto add = [&](std::int32_t n) {
        if (!IsVariable(f, n) || n == v || seen[static_cast<std::size_t>(n)]) return;
        seen[static_cast<std::size_t>(n)] = true;
        out.push_back(n);
    };
    RecodeInfo r;
    GetRecode(f, r, v, true);
    for (std::int16_t d : r.dependents) add(d);
    // The result doubles as the work list: add() appends while the loop runs, so it goes by index
    // and reaches dependents of dependents. The seen flags end it even when links form a circle.
    for (std::size_t i = 0; i < out.size(); ++i) {
        GetRecode(f, r, out[i], true);
        for (std::int16_t d : r.dependents) add(d);
    }
    std::sort(out.begin(), out.end());
    return 1;
}

// Rank, z-score and time recodes draw on other cases, so one of them anywhere down the chain rules
// out recomputing a single case. The kind of v itself is not looked at.
bool RecodeEngine::CanUpdatePerCase(DataSetFile& f, std::int32_t v) {
    std::vector<std::int32_t> found;
    FindDependentRecodes(f, v, found);
    for (std::int32_t n : found) {
        VarInfo info;
        VarRecord rec;
        if (GetVarRecord(f, info, rec, n) != 0) continue;
        if (rec.recodeKind == kRecodeRank || rec.recodeKind == kRecodeZScore ||
            rec.recodeKind == kRecodeTime)
            return false;
    }
    return true;
}

int RecodeEngine::RemoveRecode(DataSetFile& f, std::int32_t v) {
    OneDamageReport once;
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f, info, rec, v) != 0) return 0;
    RecodeInfo r;
    GetRecode(f, r, v, true);
    int ok = DetachFromSources(f, r, v);
    // Read again because detaching emptied r.sources, and rewrote v's own record if v stood among
    // its sources. The dependents read here are kept, so recodes that use v stay linked to it.
    GetRecode(f, r, v, true);
    r.sources.clear();
    r.wizardVars.clear();
    r.SetKind(kRecodeNone);
    if (PutRecode(f, r, v, false) != 1) ok = 0;
    // The descriptor carries the kind as well, so it must be cleared along with the record.
    rec.recodeKind = kRecodeNone;
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    rec.Encode(bytes.data());
    if (PutFixedRecord(f, kDescriptorArea, bytes, v) != 1) ok = 0;
    return ok;
}

}  // namespace tb
