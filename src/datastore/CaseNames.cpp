/*
 * Turns the values of the file's case-name variable into label strings. GetCaseNames does the work
 * for a range of physical slots: it finds the variable, reads the values according to their kind
 * and trims each string. GetLiveCaseNames filters that result through the inverse case-order
 * table, and GetCaseName asks for a range of one slot.
 */
#include "datastore/CaseNames.h"

#include <algorithm>

#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/OpenText.h"
#include "platform/CNumber.h"

namespace tb {

namespace {

bool NameVariable(DataSetFile& f, VarInfo& info) {
    const int n = f.header.CaseNameVar();
    return n >= 1 && n <= f.header.NumVars() && GetVarInfo(f, info, n) == 0;
}

std::string Cut(std::string s, const VarInfo& info, int slotLength) {
    std::size_t limit = static_cast<std::size_t>(std::max(slotLength - 1, 0));
    // A text variable's width limits the name as well: width 8 with slot length 6 leaves 5
    // characters, with slot length 20 it leaves 8. For numbers the width means decimals, so it
    // must not cut the string.
    if (IsValidKind(info.kind) && IsTextKind(info.Kind()))
        limit = std::min(limit, static_cast<std::size_t>(std::max<int>(info.width, 0)));
    if (s.size() > limit) s.resize(limit);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void ReadNames(DataSetFile& f, const VarInfo& info, std::int32_t first, std::int64_t n,
               std::vector<std::string>& out) {
    const std::int32_t last = static_cast<std::int32_t>(first + n - 1);
    if (IsValidKind(info.kind) && IsTextKind(info.Kind()) && info.width > 0) {
        std::vector<char> raw(static_cast<std::size_t>(n * info.width));
        // A failed read returns early and leaves the names as the empty strings the caller put
        // there.
        if (GetAlphaCase(f, info, first, last, raw, false, true) != 1) return;
        // Names lie back to back, each exactly width characters without a terminator; Cut removes
        // the padding later.
        for (std::int64_t k = 0; k < n; ++k)
            out[k].assign(raw.data() + k * info.width, static_cast<std::size_t>(info.width));
    } else if (info.kind == static_cast<int>(StorageKind::OpenText)) {
        for (std::int64_t k = 0; k < n; ++k)
            GetOpenText(f, info, static_cast<std::int32_t>(first + k), out[k]);
    } else if (info.IsNumeric()) {
        std::vector<double> values(static_cast<std::size_t>(n));
        if (GetCase(f, info, first, last, values, true) != 1) return;
        const int decimals = std::clamp<int>(info.width, 0, 15);
        for (std::int64_t k = 0; k < n; ++k)
            if (!IsMissing(values[k])) out[k] = FormatFixed(values[k], decimals);
    }
}

}  // namespace

int GetCaseNames(DataSetFile& f, std::int32_t first, std::int32_t last,
                 std::vector<std::string>& out, int slotLength) {
    out.clear();
    VarInfo info;
    if (!NameVariable(f, info)) return -1;
    // Computed in 64 bits so that extreme arguments cannot overflow before the range check.
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    if (first < 1 || n < 1 || last > f.header.CaseCapacity()) return 0;
    // The strings must exist before ReadNames, which assigns to out[k] without growing the vector.
    out.assign(static_cast<std::size_t>(n), std::string());
    ReadNames(f, info, first, n, out);
    for (std::string& s : out) s = Cut(std::move(s), info, slotLength);
    return 0;
}

int GetLiveCaseNames(DataSetFile& f, std::int32_t first, std::int32_t last,
                     std::vector<std::string>& out, int slotLength) {
    if (GetCaseNames(f, first, last, out, slotLength) != 0) return -1;
    if (out.empty() || !DataSetHeader::IsCurrentVersion(f.header.Version()) ||
        f.header.FreeSlots() <= 0)
        return 0;
    std::vector<float> inverse;
    // Table 0 is indexed by slot, so inverse[k] belongs to slot first + k, the same slot as
    // out[k]. Without it live and free slots cannot be told apart, and no names are returned.
    if (!ReadOrderEntries(f, 0, first, last, inverse)) {
        out.clear();
        return 0;
    }
    std::vector<std::string> live;
    for (std::size_t k = 0; k < out.size(); ++k)
        if (inverse[k] != kFreeSlot) live.push_back(std::move(out[k]));
    out = std::move(live);
    return 0;
}

int GetCaseName(DataSetFile& f, std::int32_t p, std::string& out, int slotLength) {
    std::vector<std::string> names;
    const int r = GetCaseNames(f, p, p, names, slotLength);
    out = names.empty() ? std::string() : names.front();
    return r;
}

}  // namespace tb
