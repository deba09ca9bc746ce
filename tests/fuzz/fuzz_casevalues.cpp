// The case-value readers and writers on arbitrary bytes: locations, case-order tables, every
// reader over the first cases of each variable, the writers that change no area, and an
// old-version text chain whose position is the reserved word at header 1500.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "datastore/CaseNames.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/LiveWriters.h"
#include "datastore/OpenText.h"
#include "datastore/ValueBlocks.h"

namespace {

constexpr std::int32_t kMaxCases = 512;  // keeps one run small and fast
constexpr int kMaxVars = 64;

void ReadVariable(tb::DataSetFile& f, const tb::VarInfo& info, std::int32_t n) {
    std::vector<float> fl(static_cast<std::size_t>(n));
    std::vector<double> d(static_cast<std::size_t>(n));
    TB_FUZZ_ONCE(tb::GetCaseFloats(f, info, 1, n, fl));
    TB_FUZZ_ONCE(tb::GetCaseFloats(f, info, 1, n, fl, true));
    TB_FUZZ_ONCE(tb::GetCase(f, info, 1, n, d));
    if (info.width >= 1 && info.width <= 256) {
        std::vector<char> chars(static_cast<std::size_t>(n) * (info.width + 1));
        TB_FUZZ_ONCE(tb::GetAlphaCase(f, info, 1, n, chars, true));
        TB_FUZZ_ONCE(tb::GetAlphaCase(f, info, 1, n, chars, false, true));
    }
    for (std::int32_t p : {1, 2, n}) {
        double v = 0;
        std::string text;
        TB_FUZZ_ONCE(tb::GetCaseValue(f, info, p, v));
        TB_FUZZ_ONCE(tb::GetCaseText(f, info, p, text));
        TB_FUZZ_ONCE(tb::GetOpenText(f, info, p, text));
    }
    TB_FUZZ_ONCE(tb::ReadValueBlock(f, info, 2, n));
    std::int32_t position = 1, count = 1;
    for (int i = 0; i < 64; ++i) {
        const int r = TB_FUZZ_ONCE(tb::ReadLiveValueBlock(f, info, count, n, position));
        if (r <= 0) break;
        count += r;
    }
}

// A value the store says it wrote reads back: exactly for floats and doubles; for coded kinds
// as the nearest code (within half a step of it, the grid starting at the minimum) or as
// missing (no code for it).
void CheckWritten(tb::DataSetFile& f, const tb::VarInfo& info, std::int32_t p, double value) {
    double back = 0;
    tb::fuzz::Expect(tb::GetCaseValue(f, info, p, back) == 1, "written value unreadable");
    const bool exact = info.kind == static_cast<int>(tb::StorageKind::Float32) ||
                       info.kind == static_cast<int>(tb::StorageKind::Float64);
    const bool nearestCode = !exact && std::abs(back - value) <= 0.5 + 1e-6;
    tb::fuzz::Expect(back == value || nearestCode || (!exact && back == tb::kMissingD),
                     "written value reads back changed");
}

void WriteVariable(tb::DataSetFile& f, const tb::VarInfo& info, std::int32_t n) {
    if (info.kind == static_cast<int>(tb::StorageKind::OpenText)) return;  // grows area 30
    const std::vector<float> fl(static_cast<std::size_t>(n), 3.0f);
    const std::vector<char> chars(static_cast<std::size_t>(n) * 4, 'x');
    if (TB_FUZZ_ONCE(tb::PutCaseValue(f, info, n, 2.0)) == 1) CheckWritten(f, info, n, 2.0);
    TB_FUZZ_ONCE(tb::PutCaseFloats(f, info, fl, 1, n));
    if (TB_FUZZ_ONCE(tb::PutCaseText(f, info, 1, "fuzz")) == 1) {
        // Cut or padded to the width, but never another text.
        std::string back;
        tb::fuzz::Expect(tb::GetCaseText(f, info, 1, back) == 1, "written text unreadable");
        back.erase(back.find_last_not_of(' ') + 1);
        tb::fuzz::Expect(std::string_view("fuzz").substr(0, back.size()) == back,
                         "written text reads back changed");
    }
    TB_FUZZ_ONCE(tb::PutAlphaCases(f, info, chars, {}, 1, n));
    std::int32_t position = 1;
    TB_FUZZ_ONCE(tb::PutLiveCaseFloats(f, info, fl, 1, n, position));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tb::fuzz::InputDataSet input;
    if (!input.Open(data, size)) return 0;
    tb::DataSetFile& f = input.file;
    tb::IsInOriginalOrder(f);
    tb::ValidateCaseOrder(f);
    const std::int32_t n = std::min(f.header.CaseCapacity(), kMaxCases);
    std::string text;
    tb::ReadOpenTextChainV3(f, f.header.I32(1500), text);
    if (n < 1) return 0;
    std::vector<std::string> names;
    tb::GetCaseNames(f, 1, n, names, 11);
    tb::GetLiveCaseNames(f, 1, n, names, 11);
    const int vars = std::min<int>(f.header.NumVars(), kMaxVars);
    for (int v = 1; v <= vars; ++v) {
        tb::VarInfo info;
        if (tb::GetVarInfo(f, info, v) != 0) continue;
        ReadVariable(f, info, n);
        WriteVariable(f, info, n);
    }
    return 0;
}
