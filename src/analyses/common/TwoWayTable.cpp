#include "analyses/common/TwoWayTable.h"

#include <algorithm>
#include <vector>

#include "datastore/CaseConditions.h"
#include "platform/CNumber.h"

namespace tb {

namespace {

bool TableVariable(const VarInfo& v) {
    return v.IsNumeric() && v.numCategories >= 1 && v.numCategories <= kMaxTableCategories;
}

void FillLabels(std::array<std::string, kTableSize>& out, const VarInfo& v,
                const VarLabels& given) {
    for (auto& s : out) s.clear();
    for (int k = 1; k <= v.numCategories; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const std::string label = i < given.labels.size() ? ShortText(given.labels[i]) : "";
        out[static_cast<std::size_t>(k)] =
            label.empty() ? CFormat("%.0f", static_cast<double>(v.minimum) + k - 1) : label;
    }
    out[static_cast<std::size_t>(v.numCategories + 1)] = "Missing";
}

// Moves every combined row (column) into the category it was merged into.
void ApplyMaps(CrosstabRecord& rec) {
    auto& t = rec.table;
    if (rec.rowsCombined) {
        for (int i = 1; i < rec.rowCount; ++i) {
            const int to = rec.rowMap[static_cast<std::size_t>(i)];
            if (to <= 0 || to > rec.rowCount || to == i) continue;
            for (int j = 1; j <= rec.colCount; ++j) {
                t[to][j] += t[i][j];
                t[i][j] = 0;
            }
        }
    }
    if (rec.colsCombined) {
        for (int j = 1; j < rec.colCount; ++j) {
            const int to = rec.colMap[static_cast<std::size_t>(j)];
            if (to <= 0 || to > rec.colCount || to == j) continue;
            for (int i = 1; i <= rec.rowCount; ++i) {
                t[i][to] += t[i][j];
                t[i][j] = 0;
            }
        }
    }
}

// For a block of weights 0 and 1, case j's cell (row level x kTableSize + column level) into
// out[j - 1], or 0 for a weight of 0. Levels without branches, in a loop that vectorises.
[[gnu::noinline, gnu::optimize("tree-vectorize")]] void UnitCells(const float* w, const float* x,
                                                                const float* y, int n,
                                                                LevelRule row, LevelRule col,
                                                                std::uint32_t* out) {
    for (int j = 1; j <= n; ++j) {
        const auto cell = static_cast<std::uint32_t>(row(x[j]) * kTableSize + col(y[j]));
        out[j - 1] = w[j] == 0.0f ? 0u : cell;
    }
}

}  // namespace

int PrepareTwoWayLabels(CrosstabRecord& rec, const VarLabels& row, const VarLabels& col) {
    if (!rec.setup) return -1;
    const VarInfo& rv = rec.setup->vars[1];
    const VarInfo& cv = rec.setup->vars[2];
    if (!TableVariable(rv) || !TableVariable(cv)) return -1;
    rec.rowCount = static_cast<std::int16_t>(rv.numCategories + 1);
    rec.colCount = static_cast<std::int16_t>(cv.numCategories + 1);
    rec.rowsCombined = rec.colsCombined = 0;
    rec.rowMap.fill(0);
    rec.colMap.fill(0);
    rec.rowVarNumber = rv.number;
    rec.colVarNumber = cv.number;
    rec.rowVarName = ShortText(row.name);
    rec.colVarName = ShortText(col.name);
    FillLabels(rec.rowLabels, rv, row);
    FillLabels(rec.colLabels, cv, col);
    return 0;
}

void SumTableTotals(CrosstabRecord& rec) {
    auto& t = rec.table;
    const int R = rec.rowCount, C = rec.colCount;
    double n = 0;
    for (int i = 1; i < R; ++i) {
        double s = 0;
        for (int j = 1; j < C; ++j) s += t[i][j];
        t[i][0] = static_cast<float>(s);
        n += s;
    }
    for (int j = 1; j < C; ++j) {
        double s = 0;
        for (int i = 1; i < R; ++i) s += t[i][j];
        t[0][j] = static_cast<float>(s);
    }
    t[0][0] = static_cast<float>(n);
    double missRow = 0, missCol = 0;
    for (int j = 1; j <= C; ++j) missRow += t[R][j];
    for (int i = 1; i <= R; ++i) missCol += t[i][C];
    t[R][0] = static_cast<float>(missRow);
    t[0][C] = static_cast<float>(missCol);
}

void BuildShownRows(CrosstabRecord& rec, bool omitEmpty) {
    int n = 0;
    for (int i = 1; i <= rec.rowCount; ++i)
        if (!omitEmpty || rec.table[i][0] != 0 || rec.table[i][rec.colCount] != 0)
            rec.shownRows[static_cast<std::size_t>(++n)] = static_cast<std::int16_t>(i);
    rec.shownRowCount = static_cast<std::int16_t>(n);
}

void BuildShownCols(CrosstabRecord& rec, bool omitEmpty) {
    int n = 0;
    for (int j = 1; j <= rec.colCount; ++j)
        if (!omitEmpty || rec.table[0][j] != 0 || rec.table[rec.rowCount][j] != 0)
            rec.shownCols[static_cast<std::size_t>(++n)] = static_cast<std::int16_t>(j);
    rec.shownColCount = static_cast<std::int16_t>(n);
}

void ClearSelection(CrosstabRecord& rec) {
    rec.selectMode = '0';
    rec.selectedCount = 0;
    rec.selected.fill(0);
}

int TabulateTwoWay(CrosstabRecord& rec, std::int32_t first, std::int32_t last,
                   std::span<const PageLevel> page) {
    for (auto& row : rec.table) row.fill(0.0f);
    if (!rec.source || !rec.setup || page.size() > 4) return -1;
    const VarInfo rv = rec.setup->vars[1];
    const VarInfo cv = rec.setup->vars[2];
    if (!TableVariable(rv) || !TableVariable(cv) || rec.rowCount != rv.numCategories + 1 ||
        rec.colCount != cv.numCategories + 1)
        return -1;
    if (first == 0) {
        first = 1;
        last = rec.source->CaseCount();
    }
    first = std::max(first, 1);
    last = std::min(last, rec.source->CaseCount());

    std::vector<VarInfo> listed{rv, cv};
    for (const auto& p : page) listed.push_back(p.var);
    CaseMatrix m = ReadingSetup(*rec.setup, listed);
    const int R = rec.rowCount, C = rec.colCount;
    const std::size_t size = static_cast<std::size_t>(kTableSize * kTableSize);
    std::vector<double> cells(size, 0.0);
    // While every block's weights are 0 or 1 the cells are counted in integers (exact, so the
    // same as the weighted sums) and moved into cells when a block with other weights comes.
    std::vector<std::uint32_t> counted(size, 0);
    bool unit = true;
    std::vector<std::uint32_t> cellOf;
    const auto fold = [&] {
        counted[0] = 0;  // the cases of weight 0
        for (std::size_t i = 0; i < size; ++i) cells[i] += counted[i];
        unit = false;
    };
    // The categories' layout worked out once, not once a value.
    const CategoryRule rowRule(rv.minimum, rv.numCategories);
    const CategoryRule colRule(cv.minimum, cv.numCategories);
    std::vector<CategoryRule> pageRule;
    for (const auto& p : page) pageRule.emplace_back(p.var.minimum, p.var.numCategories);
    const int rc = ForEachCaseBlock(*rec.source, m, first, last, [&](CaseMatrix& b, int n) {
        const float* w = b.Col(0);
        const float* x = b.Col(1);
        const float* y = b.Col(2);
        std::array<const float*, 4> ctl{};
        for (std::size_t p = 0; p < page.size(); ++p) ctl[p] = b.Col(static_cast<int>(p) + 3);
        if (unit && !UnitWeights(w, n)) fold();
        if (unit && page.empty()) {
            cellOf.resize(static_cast<std::size_t>(std::max(n, 0)));
            UnitCells(w, x, y, n, LevelRule(rv), LevelRule(cv), cellOf.data());
            std::uint32_t* cell = counted.data();
            for (const std::uint32_t i : cellOf) ++cell[i];
            return true;
        }
        const auto add = [&](auto toCell) {
            const CategoryRule row = rowRule, col = colRule;
            const std::size_t pages = page.size();
            for (int j = 1; j <= n; ++j) {
                if (w[j] == 0.0f) continue;
                bool onPage = true;
                for (std::size_t p = 0; p < pages && onPage; ++p) {
                    const int k = pageRule[p](ctl[p][j]);
                    onPage = (k == 0 ? page[p].var.numCategories + 1 : k) == page[p].level;
                }
                if (!onPage) continue;
                const int r = row(x[j]);
                const int c = col(y[j]);
                toCell(static_cast<std::size_t>((r == 0 ? R : r) * kTableSize + (c == 0 ? C : c)),
                       j);
            }
        };
        if (unit) {
            std::uint32_t* cell = counted.data();
            add([cell](std::size_t i, int) { ++cell[i]; });
        } else {
            double* cell = cells.data();
            add([cell, w](std::size_t i, int j) { cell[i] += w[j]; });
        }
        return true;
    });
    if (unit) fold();
    if (rc != 0) return -1;
    FinishTwoWayTable(rec, cells);
    return 0;
}

void FinishTwoWayTable(CrosstabRecord& rec, std::span<const double> cells) {
    for (auto& row : rec.table) row.fill(0.0f);
    for (int i = 1; i <= rec.rowCount; ++i)
        for (int j = 1; j <= rec.colCount; ++j)
            rec.table[i][j] =
                static_cast<float>(cells[static_cast<std::size_t>(i * kTableSize + j)]);
    ApplyMaps(rec);
    SumTableTotals(rec);
    const bool omitEmpty = rec.setup && rec.setup->omitEmpty != 0;
    BuildShownRows(rec, omitEmpty);
    BuildShownCols(rec, omitEmpty);
    ClearSelection(rec);
}

}  // namespace tb
