// Case blocks on arbitrary bytes: LoadCaseBlock over the first cases with the file's weight,
// a range and a category condition and its missing-data names, in passes that continue from
// the cursor and blocks that do not; whole columns of every kind read and written back.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "datastore/BigMats.h"
#include "datastore/CaseBlocks.h"
#include "datastore/CaseOrder.h"
#include "datastore/MissingCategories.h"

namespace {

constexpr std::int32_t kMaxCases = 512;  // keeps one run small and fast
constexpr int kMaxVars = 8;
constexpr int kBlockCases = 37;  // several blocks, not a power of two
constexpr int kMaxTextWidth = 256;

std::unique_ptr<tb::CaseMatrix> Setup(tb::DataSetFile& f, int vars) {
    auto m = std::make_unique<tb::CaseMatrix>();
    m->listed = static_cast<std::int16_t>(vars);
    for (int v = 1; v <= vars; ++v)
        if (tb::GetVarInfo(f, m->vars[v], v) != 0) m->vars[v].number = static_cast<std::int16_t>(v);
    m->firstCondition = static_cast<std::int16_t>(vars + 1);
    m->conditions = 2;
    m->vars[vars + 1] = m->vars[1];
    m->rangeLow[1] = -1e6f;
    m->rangeHigh[1] = 1e6f;
    m->vars[vars + 2] = m->vars[vars];
    m->conditionKind[2] = 1;
    m->categorySense[2] = 1;
    for (int s = 0; s < tb::kCategoryFlagSlots; s += 2) m->categoryFlags[2][s] = 1;
    m->floats.assign(static_cast<std::size_t>(vars + 1) * (kBlockCases + 1), 0.0f);
    return m;
}

void LoadBlocks(tb::DataSetFile& f, tb::CaseMatrix& m, std::int32_t n) {
    const int per = tb::SplitColumns(m.floatCols, m.floats.size(), m.listed);
    for (std::int32_t first = 1; per > 0 && first <= n; first += per) {
        m.firstCase = first;
        m.lastCase = std::min(n, first + per - 1);
        if (TB_FUZZ_ONCE(tb::LoadCaseBlock(f, m)) == 0) break;
    }
    m.firstCase = std::max(1, n / 2);
    m.lastCase = n;
    m.cursorCase = 0;
    TB_FUZZ_ONCE(tb::LoadCaseBlock(f, m));
}

void WholeColumns(tb::DataSetFile& f, int vars, std::int32_t n) {
    std::vector<tb::VarInfo> infos(static_cast<std::size_t>(vars));
    int textBytes = 0;
    for (int v = 0; v < vars; ++v) {
        tb::GetVarInfo(f, infos[v], v + 1);
        textBytes += std::clamp<int>(infos[v].width, 0, kMaxTextWidth) + 1;
    }
    tb::CaseMatrix m;
    const std::int32_t cases = std::min(n, 32);
    if (m.Allocate(cases, vars, vars, textBytes) != 1) return;
    for (int i = 0; i < vars; ++i) {
        const bool fits = infos[i].width <= kMaxTextWidth;
        m.Col(i)[0] = fits ? static_cast<float>(i) : -1.0f;
        m.DoubleCol(i)[0] = i;
    }
    m.firstCase = 1;
    m.lastCase = cases;
    for (bool physical : {false, true})
        // Columns of a kind the call does not take are told one by one, by design.
        if (tb::GetBigMats(f, m, infos, vars, vars, physical) == 1 && physical)
            tb::PutBigMats(f, m, infos, vars, vars);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tb::fuzz::InputDataSet input;
    if (!input.Open(data, size)) return 0;
    tb::DataSetFile& f = input.file;
    tb::LiveSlotsInCaseOrder(f);
    const std::int32_t n = std::min(f.header.NumCases(), kMaxCases);
    const int vars = std::min<int>(f.header.NumVars(), kMaxVars);
    if (n < 1 || vars < 1) return 0;
    for (int v = 1; v <= vars; ++v) {
        tb::VarInfo info;
        if (tb::GetVarInfo(f, info, v) != 0) continue;
        tb::MissingSlotFlags flags;
        std::string label;
        TB_FUZZ_ONCE(tb::FlagMissingLabelSlots(f, info, flags));
        TB_FUZZ_ONCE(tb::FlagMissingCategories(f, info, flags));
        TB_FUZZ_ONCE(tb::CheckMissingCategory(f, info, label, info.minimum));
    }
    auto m = Setup(f, vars);
    LoadBlocks(f, *m, n);
    f.applyWeights = 0;
    LoadBlocks(f, *m, n);
    WholeColumns(f, vars, n);
    return 0;
}
