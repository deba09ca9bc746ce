// The header and descriptor readers on arbitrary bytes.
#include "FuzzSupport.h"
#include "datastore/VarInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static tb::fuzz::SilentReporter silent;
    tb::ScopedReporter scope(silent);
    tb::DataSetFile f;
    if (!tb::fuzz::OpenAsDataSet(data, size, f)) return 0;
    if (f.ReadHeader() != 0) return 0;
    const int n = f.header.NumVars();
    for (int v = 0; v <= n + 1 && v < 2000; ++v) {
        tb::VarInfo info;
        tb::GetVarInfo(f, info, v);
    }
    return 0;
}
