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

// Everything of a reading setup that decides which cases a pass sees and what it reads.
std::vector<std::uint8_t> SelectionSignature(const CaseMatrix& m) {
    std::vector<std::uint8_t> out;
    Append(out, m.listed);
    Append(out, m.conditions);
    for (int i = 1; i <= m.listed + m.conditions && i < kMatrixVarSlots; ++i)
        AppendInfo(out, m.vars[static_cast<std::size_t>(i)]);
    for (int i = 1; i <= m.conditions && i <= kMaxConditions; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Append(out, m.conditionKind[k]);
        Append(out, m.rangeLow[k]);
        Append(out, m.rangeHigh[k]);
        out.insert(out.end(), m.categoryFlags[k].begin(), m.categoryFlags[k].end());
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

// Adds one block to the tables. False when the pages outgrow kMaxPageCells.
bool AddBlock(const CrosstabResults& res, ControlPageTables& t, const CaseMatrix& b, int n) {
    const CrosstabRecord& rec = *res.record;
    const VarInfo& rv = rec.setup->vars[1];
    const VarInfo& cv = rec.setup->vars[2];
    const int nc = res.controlCount, R = t.rows, C = t.cols;
    const std::size_t perPage = static_cast<std::size_t>(R) * static_cast<std::size_t>(C);
    const float* w = b.Col(0);
    const float* x = b.Col(1);
    const float* y = b.Col(2);
    std::array<const float*, kMaxControls> ctl{};
    for (int i = 0; i < nc; ++i) ctl[static_cast<std::size_t>(i)] = b.Col(i + 3);
    std::int64_t lastKey = -1;
    double* page = nullptr;
    for (int j = 1; j <= n; ++j) {
        if (w[j] == 0.0f) continue;
        std::int64_t key = 0;
        for (int i = 0; i < nc; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const int level = LevelOf(res.controls[k].info, ctl[k][j]);
            t.controlCounts[k][static_cast<std::size_t>(level)] += w[j];
            key = key * kComboRadix + level;
        }
        if (key != lastKey) {
            auto [it, added] = t.firstCell.try_emplace(key, t.cells.size());
            if (added) {
                if (t.cells.size() + perPage > kMaxPageCells) return false;
                t.cells.resize(t.cells.size() + perPage, 0.0);
            }
            page = t.cells.data() + it->second;
            lastKey = key;
        }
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
        t->selection = SelectionSignature(m);
        bool fits = true;
        const int rc =
            ForEachCaseBlock(*rec.source, m, 1, rec.source->CaseCount(), [&](CaseMatrix& b, int n) {
                fits = AddBlock(res, *t, b, n);
                return fits;
            });
        if (rc != 0) return -1;
        if (!fits) return 1;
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
    return SelectionSignature(PagesSetup(res)) == t->selection ? t : nullptr;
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
