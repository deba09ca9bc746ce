// The case tables that recode wizards and the executor read.
#include <cmath>

#include "datastore/CaseNames.h"
#include "datastore/CaseOrder.h"
#include "datastore/VarInfo.h"
#include "recode/RecodeEngine.h"

namespace tb {
namespace {

constexpr std::int32_t kNumericNameWidth = 15;

// A table entry as an integer; entries that are no whole number in range read as -9999.
std::int32_t EntryValue(float x) {
    if (!(x >= -2.0e9f && x <= 2.0e9f)) return kNoRecord;
    return static_cast<std::int32_t>(std::lround(x));
}

bool LoadTable(DataSetFile& f, std::int32_t which, std::int32_t capacity,
               std::vector<std::int32_t>& out) {
    out.assign(static_cast<std::size_t>(capacity) + 3, 0);
    if (capacity == 0) return true;
    std::vector<float> entries;
    if (!ReadOrderEntries(f, which, 1, capacity, entries)) return false;
    for (std::size_t i = 0; i < entries.size() && i < out.size(); ++i)
        out[i] = EntryValue(entries[i]);
    return true;
}

}  // namespace

int RecodeEngine::LoadCaseTables(RecodeOutputBlock& out, DataSetFile& f, RecodeCaseTables& tables) {
    const std::int32_t capacity = std::max(0, f.header.CaseCapacity());
    // Each slot has an entry of four bytes in each table: a capacity the file cannot hold is
    // damage, not something to allocate for.
    if (capacity > f.file.Size() / 4) return 0;
    const std::int16_t nameVar = f.header.CaseNameVar();
    tables.names.clear();
    tables.nameWidth = 0;
    VarInfo info;
    if (nameVar > 0 && GetVarInfo(f, info, nameVar) == 0) {
        tables.nameWidth =
            info.IsNumeric() ? kNumericNameWidth : std::max<std::int32_t>(1, info.width);
        std::vector<std::string> names;
        if (capacity > 0) GetCaseNames(f, 1, capacity, names, tables.nameWidth + 1);
        tables.names.resize(static_cast<std::size_t>(capacity) + 1);
        for (std::size_t i = 0; i < names.size() && i + 1 < tables.names.size(); ++i)
            tables.names[i + 1] = std::move(names[i]);
    }
    if (!LoadTable(f, -1, capacity, out.order) || !LoadTable(f, 0, capacity, out.inverse)) return 0;
    return 1;
}

}  // namespace tb
