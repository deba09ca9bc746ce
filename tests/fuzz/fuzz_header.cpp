// The header, descriptor and name readers on arbitrary bytes: every descriptor, the name
// cache, names from the cache and from the file, and lookups in the cache.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"

namespace {

constexpr int kMostVars = 2000;

void ReadNames(tb::DataSetFile& f, int n) {
    std::string name;
    for (int v = 0; v <= n + 1 && v < kMostVars; ++v) {
        TB_FUZZ_ONCE(tb::GetVarName(f, v, name));
        tb::fuzz::Expect(name.size() <= tb::kNameSlot, "name longer than its slot");
    }
    if (n >= 1 && n < kMostVars) {
        std::vector<char> all(static_cast<std::size_t>(n) * tb::kNameSlot);
        TB_FUZZ_ONCE(tb::ReadVarNames(f, 1, n, all));
    }
    tb::FindVarInNameCache(f, "A", true);
    tb::FindVarInNameCache(f, name, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tb::fuzz::InputDataSet input;
    if (!input.Open(data, size)) return 0;
    tb::DataSetFile& f = input.file;
    const int n = f.header.NumVars();
    for (int v = 0; v <= n + 1 && v < kMostVars; ++v) {
        tb::VarInfo info;
        TB_FUZZ_ONCE(tb::GetVarInfo(f, info, v));
    }
    ReadNames(f, n);  // straight from the file
    if (f.LoadNameCache() == 0) ReadNames(f, n);
    return 0;
}
