#include "analyses/basic/CrosstabPages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "analyses/basic/TwoWayTable.h"
#include "stats/Tabulation.h"

namespace tb {

namespace {

bool TableVariable(const VarInfo& v) {
    return v.IsNumeric() && v.numCategories >= 1 && v.numCategories <= kMaxTableCategories;
}

template <class T>
void Append(std::vector<std::uint8_t>& out, const T& x) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&x);
    out.insert(out.end(), p, p + sizeof(T));
}

void AppendInfo(std::vector<std::uint8_t>& out, const VarInfo& v) {
    Append(out, v.number);
    Append(out, v.kind);
    Append(out, v.width);
    Append(out, v.minimum);
    Append(out, v.maximum);
    Append(out, v.rangeCheck);
    Append(out, v.numCategories);
}

// Everything of the pass's reading that decides which cases it sees and what it reads: the
// variables it lists (row, column, then the controls) and the setup's subset conditions.
std::vector<std::uint8_t> SelectionSignature(const CrosstabResults& res) {
    const CaseMatrix& m = *res.record->setup;
    std::vector<std::uint8_t> out;
    AppendInfo(out, m.vars[1]);
    AppendInfo(out, m.vars[2]);
    for (int i = 0; i < res.controlCount; ++i)
        AppendInfo(out, res.controls[static_cast<std::size_t>(i)].info);
    const int k = std::clamp<int>(m.conditions, 0, kMaxConditions);
    Append(out, k);
    for (int i = 1; i <= k; ++i) {
        const int from = m.firstCondition + i - 1;
        AppendInfo(out, from > 0 && from < kMatrixVarSlots ? m.vars[static_cast<std::size_t>(from)]
                                                           : VarInfo{});
        const auto c = static_cast<std::size_t>(i);
        Append(out, m.conditionKind[c]);
        Append(out, m.rangeLow[c]);
        Append(out, m.rangeHigh[c]);
        out.insert(out.end(), m.categoryFlags[c].begin(), m.categoryFlags[c].end());
    }
    return out;
}

// The reading setup of the one pass: row, column, then the controls.
CaseMatrix PagesSetup(const CrosstabResults& res) {
    std::vector<VarInfo> listed{res.record->setup->vars[1], res.record->setup->vars[2]};
    for (int i = 0; i < res.controlCount; ++i)
        listed.push_back(res.controls[static_cast<std::size_t>(i)].info);
    return ReadingSetup(*res.record->setup, listed);
}

bool RecordFitsTable(const CrosstabRecord& rec) {
    if (!rec.source || !rec.setup) return false;
    const VarInfo& rv = rec.setup->vars[1];
    const VarInfo& cv = rec.setup->vars[2];
    return TableVariable(rv) && TableVariable(cv) && rec.rowCount == rv.numCategories + 1 &&
           rec.colCount == cv.numCategories + 1;
}

int LevelOf(const VarInfo& v, float x) {
    const int k = CategoryIndex(x, v.minimum, v.numCategories);
    return k == 0 ? v.numCategories + 1 : k;
}

// Where each combination's cells start, by a direct index over every possible combination
// when there are few enough of them (one lookup a case must stay cheap), else by key.
class PageIndex {
public:
    PageIndex(const CrosstabResults& res, ControlPageTables& t)
        : t_(t), perPage_(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.cols)) {
        std::size_t combos = 1;
        for (int i = 0; i < res.controlCount && combos <= kDirectCombos; ++i)
            combos *= static_cast<std::size_t>(
                res.controls[static_cast<std::size_t>(i)].info.numCategories + 2);
        if (combos <= kDirectCombos) direct_.assign(combos, kNone);
    }

    // The cells of the combination of these levels, whose direct index is d; nullptr when the
    // pages outgrow kMaxPageCells.
    double* Page(const std::array<int, kMaxControls>& levels, int nc, std::size_t d) {
        if (!direct_.empty() && direct_[d] != kNone) return t_.cells.data() + direct_[d];
        std::int64_t key = 0;
        for (int i = 0; i < nc; ++i) key = key * kComboRadix + levels[static_cast<std::size_t>(i)];
        auto [it, added] = t_.firstCell.try_emplace(key, t_.cells.size());
        if (added) {
            if (t_.cells.size() + perPage_ > kMaxPageCells) return nullptr;
            t_.cells.resize(t_.cells.size() + perPage_, 0.0);
        }
        if (!direct_.empty()) direct_[d] = it->second;
        return t_.cells.data() + it->second;
    }

private:
    static constexpr std::size_t kDirectCombos = 1 << 16;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    ControlPageTables& t_;
    std::size_t perPage_;
    std::vector<std::size_t> direct_;
};

using LevelCounts = std::array<std::array<double, kTableSize + 1>, kMaxControls>;

// Adds one block to the tables. False when the pages outgrow kMaxPageCells.
bool AddBlock(const CrosstabResults& res, ControlPageTables& t, PageIndex& index,
              LevelCounts& counts, const CaseMatrix& b, int n) {
    const CrosstabRecord& rec = *res.record;
    const VarInfo& rv = rec.setup->vars[1];
    const VarInfo& cv = rec.setup->vars[2];
    const int nc = res.controlCount, R = t.rows, C = t.cols;
    const float* w = b.Col(0);
    const float* x = b.Col(1);
    const float* y = b.Col(2);
    std::array<const float*, kMaxControls> ctl{};
    std::array<VarInfo, kMaxControls> cvars{};
    for (int i = 0; i < nc; ++i) {
        ctl[static_cast<std::size_t>(i)] = b.Col(i + 3);
        cvars[static_cast<std::size_t>(i)] = res.controls[static_cast<std::size_t>(i)].info;
    }
    std::array<int, kMaxControls> levels{};
    for (int j = 1; j <= n; ++j) {
        if (w[j] == 0.0f) continue;
        std::size_t d = 0;
        for (int i = 0; i < nc; ++i) {
            const auto k = static_cast<std::size_t>(i);
            levels[k] = LevelOf(cvars[k], ctl[k][j]);
            counts[k][static_cast<std::size_t>(levels[k])] += w[j];
            d = d * static_cast<std::size_t>(cvars[k].numCategories + 2) +
                static_cast<std::size_t>(levels[k]);
        }
        double* page = index.Page(levels, nc, d);
        if (!page) return false;
        const int r = CategoryIndex(x[j], rv.minimum, rv.numCategories);
        const int c = CategoryIndex(y[j], cv.minimum, cv.numCategories);
        page[static_cast<std::size_t>(((r == 0 ? R : r) - 1) * C + (c == 0 ? C : c) - 1)] += w[j];
    }
    return true;
}

}  // namespace

std::int64_t CurrentComboKey(const CrosstabResults& res) {
    std::int64_t key = 0;
    for (int i = 0; i < res.controlCount; ++i)
        key = key * kComboRadix + res.controls[static_cast<std::size_t>(i)].level;
    return key;
}

int TabulateAllPages(CrosstabResults& res) {
    res.pageTables.reset();
    if (!res.record || !RecordFitsTable(*res.record) || res.controlCount < 1 ||
        res.controlCount > kMaxControls)
        return 1;
    CrosstabRecord& rec = *res.record;
    try {
        auto t = std::make_shared<ControlPageTables>();
        t->source = rec.source;
        t->version = rec.source->DataVersion();
        t->rows = rec.rowCount;
        t->cols = rec.colCount;
        t->controlCounts.assign(static_cast<std::size_t>(res.controlCount),
                                std::vector<double>(kTableSize + 1, 0.0));
        CaseMatrix m = PagesSetup(res);
        t->selection = SelectionSignature(res);
        bool fits = true;
        PageIndex index(res, *t);
        auto counts = std::make_unique<LevelCounts>();
        const int rc =
            ForEachCaseBlock(*rec.source, m, 1, rec.source->CaseCount(), [&](CaseMatrix& b, int n) {
                fits = AddBlock(res, *t, index, *counts, b, n);
                return fits;
            });
        if (rc != 0) return -1;
        if (!fits) return 1;
        for (int i = 0; i < res.controlCount; ++i)
            t->controlCounts[static_cast<std::size_t>(i)].assign(
                (*counts)[static_cast<std::size_t>(i)].begin(),
                (*counts)[static_cast<std::size_t>(i)].end());
        for (const auto& kv : t->firstCell) t->keys.push_back(kv.first);
        std::sort(t->keys.begin(), t->keys.end());
        res.pageTables = std::move(t);
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

const ControlPageTables* CurrentPageTables(const CrosstabResults& res) {
    const ControlPageTables* t = res.pageTables.get();
    if (!t || !res.record || !RecordFitsTable(*res.record)) return nullptr;
    const CrosstabRecord& rec = *res.record;
    if (t->source != rec.source || t->version != rec.source->DataVersion() ||
        t->rows != rec.rowCount || t->cols != rec.colCount ||
        t->controlCounts.size() != static_cast<std::size_t>(res.controlCount))
        return nullptr;
    return SelectionSignature(res) == t->selection ? t : nullptr;
}

void FillPageFromTables(CrosstabRecord& rec, const ControlPageTables& t, std::int64_t key) {
    std::vector<double> cells(static_cast<std::size_t>(kTableSize * kTableSize), 0.0);
    const auto it = t.firstCell.find(key);
    if (it != t.firstCell.end()) {
        const double* page = t.cells.data() + it->second;
        for (int r = 1; r <= t.rows; ++r)
            for (int c = 1; c <= t.cols; ++c)
                cells[static_cast<std::size_t>(r * kTableSize + c)] =
                    page[static_cast<std::size_t>((r - 1) * t.cols + c - 1)];
    }
    FinishTwoWayTable(rec, cells);
}

}  // namespace tb
