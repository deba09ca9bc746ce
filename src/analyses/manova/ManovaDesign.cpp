#include "analyses/manova/ManovaDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <type_traits>

#include "datastore/CaseMatrix.h"
#include "stats/Tabulation.h"

namespace tb {

namespace {

using Row = std::vector<double>;

int CategoryCountOf(const VarInfo& v) {
    if (v.numCategories > 0) return v.numCategories;
    return std::max(1, NumericCategoryCount(v.minimum, v.maximum));
}

void Fail(ManovaResults& r, const char* message, bool warns = false) {
    r.failure = message;
    r.failureWarns = warns;
}

// The factors' columns, the cell counts and the control pages (steps 2-3).
void LayOutFactors(const CaseMatrix& setup, ManovaResults& r) {
    const int v = r.covariates;
    int next = v + 2;
    double cells = 1;
    for (int f = 0; f < r.factors; ++f) {
        const VarInfo& info = setup.vars[std::size_t(v + 2 + f)];
        const int k = CategoryCountOf(info);
        r.factorTerms.push_back({next, next + k - 1, k, {f}});
        r.categories.push_back(k);
        r.minimum.push_back(info.minimum);
        next += k;
        cells *= k;
        if (f < r.factors - 2) r.controlPages *= k;
    }
    r.mainColumns = next - (v + 2);
    r.cells = cells > kManovaCellLimit ? -1 : int(cells);
    const int w = r.factors;
    r.cellsPerPage = w > 1 ? r.categories[std::size_t(w - 1)] * r.categories[std::size_t(w - 2)]
                           : (w == 1 ? r.categories[0] : 0);
}

// The cases' sums by their factor levels. Cases whose factors fall in the same categories
// (or in none of a factor's categories) share one design row, so one pass adds each case's
// weight and its weighted dependent and covariates to its combination's slot; the design rows
// are built once per slot afterwards. Sums of the dependent and covariates among themselves
// are added case by case in case order.
struct LevelSums {
    int width = 0;                     // dependent and covariates: V + 1
    std::vector<int> levels;           // per factor k_f + 1 (the last: none of its categories)
    std::vector<double> minimum;       // per factor
    std::vector<int> first;            // per factor: its first design column
    std::vector<std::int32_t> slotOf;  // cell of the means table -> slot + 1 (0: none yet)
    // Combinations with a factor in none of its categories, and every combination when the
    // cells are past the table's limit (the design is then refused).
    std::map<std::vector<int>, int> sparse;
    std::vector<int> hits;  // per slot and factor: design column, -1 none
    // Per slot: sum of w, cases (w != 0), then sum of w x over the width.
    std::vector<double> data;
    std::vector<double> contSums;   // sum of w x, 1..width
    std::vector<double> contCross;  // sum of w x_i x_k, i <= k, (width + 1)^2
    double statusCount = 0;         // cases with a weight (for the covariates' status)
    double n = 0, missing = 0, sumDependent = 0;  // for r once the design stands

    std::size_t Stride() const { return std::size_t(width) + 2; }
    int Slots() const { return data.empty() ? 0 : int(data.size() / Stride()); }
    double Weight(int slot) const { return data[std::size_t(slot) * Stride()]; }
    double Count(int slot) const { return data[std::size_t(slot) * Stride() + 1]; }
    const double* Sums(int slot) const { return data.data() + std::size_t(slot) * Stride() + 2; }
};

int NewSlot(LevelSums& s, const int* hit, int factors) {
    const int slot = s.Slots();
    s.hits.insert(s.hits.end(), hit, hit + factors);
    s.data.resize(s.data.size() + s.Stride(), 0.0);
    return slot;
}

constexpr int kNewSlot = -2;  // a case whose slot the slow path finds

// Category 0 .. k-1 of value x of a factor whose first category is `minimum`; k for none.
inline int LevelOf(float x, double minimum, int k) {
    const double d = double(x) - minimum;
    if (d >= 0 && d < k) {
        const int h = int(d);
        if (double(h) == d) return h;
    }
    return k;
}

// Case j's cell of the means table, counted over the factors' categories; `inside` false when
// a factor's value is in none of its categories.
inline std::uint64_t CellKey(const float* const* factorCol, int factors, const int* levels,
                             const double* minimum, int j, bool& inside) {
    std::uint64_t key = 0;
    inside = true;
    for (int f = 0; f < factors; ++f) {
        const int k = levels[f] - 1;
        const int h = LevelOf(factorCol[f][j], minimum[f], k);
        inside &= h < k;
        key = key * std::uint64_t(k) + std::uint64_t(h);
    }
    return key;
}

// Each case's slot: -1 when left out (weight missing, or a value missing: its weight then adds
// to `missing`), kNewSlot when its combination has no slot yet or a factor is in none of its
// categories. Factors is the number of factors, or 0 to take it from w.
template <int Factors>
[[gnu::noinline]] void SlotCases(const float* weights, const float* const* col, int columns, int w,
                                 const int* levels, const double* minimum, int count,
                                 const std::int32_t* slotOf, bool table, int* caseSlot,
                                 double& statusCount, double& missing) {
    const int factors = Factors > 0 ? Factors : w;
    const float* const* factorCol = col + (columns - factors);
    double counted = statusCount, lost = missing;
    // Columns is the number of columns when it is fixed (no covariates), else 0.
    const auto pass = [&](auto fixed) {
        constexpr int Columns = decltype(fixed)::value;
        const int listed = Columns > 0 ? Columns : columns;
        for (int j = 1; j <= count; ++j) {
            caseSlot[j] = -1;
            const float wf = weights[j];
            if (IsMissing(wf)) continue;
            counted += 1;
            bool absent = false;
            for (int c = 0; c < listed; ++c) absent |= IsMissing(col[c][j]);
            if (absent) {
                if (wf != 0) lost += double(wf);
                continue;
            }
            bool inside;
            const std::uint64_t key = CellKey(factorCol, factors, levels, minimum, j, inside);
            const std::int32_t entry = inside && table ? slotOf[key] : 0;
            caseSlot[j] = entry > 0 ? entry - 1 : kNewSlot;
        }
    };
    if (Factors > 0 && columns == Factors + 1)
        pass(std::integral_constant<int, Factors + 1>{});
    else
        pass(std::integral_constant<int, 0>{});
    statusCount = counted;
    missing = lost;
}

// The slot of case j whatever its levels: a new one for a combination not met before, the
// sparse map's for a factor outside its categories.
[[gnu::noinline]] int FindSlot(LevelSums& s, const float* const* factorCol, int factors, int j,
                               std::vector<int>& level, std::vector<int>& hit) {
    const int* levels = s.levels.data();
    std::uint64_t key = 0;
    bool inside = true;
    for (int f = 0; f < factors; ++f) {
        const int h = LevelOf(factorCol[f][j], s.minimum[std::size_t(f)], levels[f] - 1);
        inside = inside && h < levels[f] - 1;
        level[std::size_t(f)] = h;
        key = key * std::uint64_t(levels[f] - 1) + std::uint64_t(h);
    }
    const auto newSlot = [&] {
        for (int f = 0; f < factors; ++f) {
            const int h = level[std::size_t(f)];
            hit[std::size_t(f)] = h == levels[f] - 1 ? -1 : s.first[std::size_t(f)] + h;
        }
        return NewSlot(s, hit.data(), factors);
    };
    if (inside && !s.slotOf.empty()) {
        std::int32_t& entry = s.slotOf[std::size_t(key)];
        if (entry == 0) entry = newSlot() + 1;
        return entry - 1;
    }
    auto it = s.sparse.find(level);
    if (it == s.sparse.end()) it = s.sparse.emplace(level, newSlot()).first;
    return it->second;
}

// The whole of a block's cases without covariates, in one loop with every running sum in a
// local: totals are the status count, n, missing, sum of w y, of w y y and (where w y is not 0)
// of w y, each added in the cases' order. Factors is the number of factors, or 0 for w.
// Pairing the sums into vector registers only lengthens their chains here.
template <int Factors>
[[gnu::noinline, gnu::optimize("no-tree-slp-vectorize")]] void AddAlone(
    const float* weights, const float* y, const float* const* factorCol, int w, int count,
    LevelSums& s, double* totals, std::vector<int>& level, std::vector<int>& hit) {
    const int factors = Factors > 0 ? Factors : w;
    double statusCount = totals[0], n = totals[1], missing = totals[2];
    double dependent = totals[3], squares = totals[4], ys = totals[5];
    const int* levels = s.levels.data();
    const double* minimum = s.minimum.data();
    const std::int32_t* slotOf = s.slotOf.data();
    const bool table = !s.slotOf.empty();
    double* data = s.data.data();
    constexpr std::size_t stride = 3;  // weight, cases, sum of w y
    for (int j = 1; j <= count; ++j) {
        const float wf = weights[j];
        if (IsMissing(wf)) continue;
        statusCount += 1;
        bool absent = IsMissing(y[j]);
        for (int f = 0; f < factors; ++f) absent |= IsMissing(factorCol[f][j]);
        if (absent) {
            if (wf != 0) missing += double(wf);
            continue;
        }
        bool inside;
        const std::uint64_t key = CellKey(factorCol, factors, levels, minimum, j, inside);
        const std::int32_t entry = inside && table ? slotOf[key] : 0;
        int slot = entry - 1;
        if (entry <= 0) {
            slot = FindSlot(s, factorCol, factors, j, level, hit);
            data = s.data.data();
        }
        double* sums = data + std::size_t(slot) * stride;
        const double wd = wf;
        // A case of weight 0 adds nothing but counts towards its categories' status.
        sums[0] += wd;
        if (wd == 0) continue;
        n += wd;
        sums[1] += 1;
        const double wy = wd * double(y[j]);
        sums[2] += wy;
        if (wy != 0) ys += wy, squares += wy * double(y[j]);
        dependent += wy;
    }
    totals[0] = statusCount, totals[1] = n, totals[2] = missing;
    totals[3] = dependent, totals[4] = squares, totals[5] = ys;
}

// The pass: per slot the weight, cases and weighted sums; the covariates' status count; the
// missing weight, n and the dependent's sum.
bool SumByLevels(CaseBlockSource& source, CaseMatrix& m, const ManovaResults& r, LevelSums& s) {
    const int v = r.covariates;
    const int w = r.factors;
    s.width = v + 1;
    for (int f = 0; f < w; ++f) {
        const ManovaTerm& t = r.factorTerms[std::size_t(f)];
        s.levels.push_back(t.count + 1);
        s.minimum.push_back(double(r.minimum[std::size_t(f)]));
        s.first.push_back(t.first);
    }
    if (r.cells > 0) s.slotOf.assign(std::size_t(r.cells), 0);
    const std::size_t cstride = std::size_t(s.width + 1);
    s.contSums.assign(cstride, 0.0);
    s.contCross.assign(cstride * cstride, 0.0);
    const std::size_t stride = s.Stride();
    const int columns = v + 1 + w;
    std::vector<int> hit(static_cast<std::size_t>(w));
    std::vector<int> level(static_cast<std::size_t>(w));
    std::vector<const float*> col(static_cast<std::size_t>(columns));
    std::vector<double> x(cstride);
    double totals[6] = {};  // status count, n, missing, sum of w y, of w y y, of w y (y alone)
    std::vector<int> slotOfCase;
    const int status =
        ForEachCaseBlock(source, m, 1, source.CaseCount(), [&](CaseMatrix& b, int count) {
            const float* weights = b.Col(0);
            for (int c = 1; c <= columns; ++c) col[std::size_t(c - 1)] = b.Col(c);
            if (v == 0) {
                const auto add = [&](auto factors) {
                    AddAlone<decltype(factors)::value>(weights, col[0], col.data() + 1, w, count, s,
                                                       totals, level, hit);
                };
                if (w == 1)
                    add(std::integral_constant<int, 1>{});
                else if (w == 2)
                    add(std::integral_constant<int, 2>{});
                else if (w == 3)
                    add(std::integral_constant<int, 3>{});
                else
                    add(std::integral_constant<int, 0>{});
                return true;
            }
            // With covariates: first each case's slot (-1: left out), then the sums, with the
            // running sums in locals (captured ones would be reloaded after every store into
            // the slots); the order of additions is the cases'.
            double statusCount = totals[0], n = totals[1], missing = totals[2];
            double sumDependent = totals[3], sumSquares = totals[4], sumY = totals[5];
            const float* const* factorCol = col.data() + v + 1;
            const int* levels = s.levels.data();
            const double* minimum = s.minimum.data();
            std::int32_t* slotOf = s.slotOf.data();
            const bool table = !s.slotOf.empty();
            slotOfCase.resize(std::size_t(count) + 1);
            int* caseSlot = slotOfCase.data();
            const auto classify = [&](auto factors) {
                SlotCases<decltype(factors)::value>(weights, col.data(), columns, w, levels,
                                                    minimum, count, slotOf, table, caseSlot,
                                                    statusCount, missing);
            };
            switch (w) {
                case 1:
                    classify(std::integral_constant<int, 1>{});
                    break;
                case 2:
                    classify(std::integral_constant<int, 2>{});
                    break;
                case 3:
                    classify(std::integral_constant<int, 3>{});
                    break;
                default:
                    classify(std::integral_constant<int, 0>{});
                    break;
            }
            // Cases of a combination not met before, or outside a factor's categories.
            for (int j = 1; j <= count; ++j)
                if (caseSlot[j] == kNewSlot) caseSlot[j] = FindSlot(s, factorCol, w, j, level, hit);
            double* data = s.data.data();
            for (int j = 1; j <= count; ++j) {
                if (caseSlot[j] < 0) continue;
                double* sums = data + std::size_t(caseSlot[j]) * stride;
                const double wd = weights[j];
                // A case of weight 0 adds nothing but counts towards its categories' status.
                sums[0] += wd;
                if (wd == 0) continue;
                n += wd;
                sums[1] += 1;
                for (int c = 1; c <= v + 1; ++c) {
                    x[std::size_t(c)] = col[std::size_t(c - 1)][j];
                    sums[c + 1] += wd * x[std::size_t(c)];
                }
                for (int i = 1; i <= v + 1; ++i) {
                    const double wx = wd * x[std::size_t(i)];
                    if (wx == 0) continue;
                    s.contSums[std::size_t(i)] += wx;
                    double* row = s.contCross.data() + std::size_t(i) * cstride;
                    for (int k = i; k <= v + 1; ++k) row[k] += wx * x[std::size_t(k)];
                }
                sumDependent += wd * x[1];
            }
            const double kept[6] = {statusCount, n, missing, sumDependent, sumSquares, sumY};
            std::copy(kept, kept + 6, totals);
            return true;
        });
    s.statusCount = totals[0];
    s.n = totals[1];
    s.missing = totals[2];
    s.sumDependent = totals[3];
    if (v == 0) {
        s.contSums[1] = totals[5];
        s.contCross[cstride + 1] = totals[4];
    }
    return status == 0;
}

// The status of the first pass (step 6): every case with a weight counts for the dependent and
// covariates, a complete case's weight for its categories.
void StatusFromLevels(ManovaResults& r, const LevelSums& s) {
    for (int c = 1; c <= r.covariates + 1; ++c)
        r.status[std::size_t(c)] = float(-1.0 + s.statusCount);
    std::vector<double> total(r.status.size(), 0.0);
    for (int slot = 0; slot < s.Slots(); ++slot)
        for (int f = 0; f < r.factors; ++f) {
            const int col = s.hits[std::size_t(slot) * std::size_t(r.factors) + std::size_t(f)];
            if (col >= 0) total[std::size_t(col)] += s.Weight(slot);
        }
    for (const ManovaTerm& t : r.factorTerms)
        for (int c = t.first; c <= t.last; ++c)
            r.status[std::size_t(c)] = float(-1.0 + total[std::size_t(c)]);
}

bool NoVariation(const ManovaResults& r) {
    if (r.covariates >= 1 && r.status[1] == -1.0f) return true;
    for (const ManovaTerm& t : r.factorTerms) {
        bool any = false;
        for (int c = t.first; c <= t.last; ++c) any = any || r.status[std::size_t(c)] != -1.0f;
        if (!any) return true;
    }
    return false;
}

// One interaction term over `factors`: its cells in row-major order of their categories.
void AddTerm(ManovaResults& r, std::vector<ManovaTerm>& terms, std::vector<int> factors,
             int& next) {
    ManovaTerm t{next, next, 1, factors};
    for (int f : factors) t.count *= r.categories[std::size_t(f)];
    t.last = next + t.count - 1;
    r.status.resize(std::size_t(t.last + 1), -1.0f);
    for (int cell = 0; cell < t.count; ++cell) {
        int rest = cell;
        for (int i = int(factors.size()) - 1; i >= 0; --i) {
            const ManovaTerm& main = r.factorTerms[std::size_t(factors[std::size_t(i)])];
            const int col = main.first + rest % main.count;
            rest /= main.count;
            if (r.status[std::size_t(col)] == -1.0f) r.status[std::size_t(next + cell)] = 0;
        }
    }
    next = t.last + 1;
    terms.push_back(std::move(t));
}

// Step 8: the two-way and three-way terms; false after a limit message.
bool LayOutInteractions(ManovaResults& r) {
    const int base = r.covariates + r.mainColumns;
    int next = base + 2;
    const int w = r.factors;
    if (r.interactions >= 1) {
        for (int i = 0; i < w; ++i)
            for (int j = i + 1; j < w; ++j) {
                if (base + int(r.twoWay.size()) + 1 + 5 > kManovaColumnLimit) {
                    Fail(r, kManovaTwoWayLimitMessage);
                    return false;
                }
                AddTerm(r, r.twoWay, {i, j}, next);
            }
        r.twoWayColumns = next - (base + 2);
    }
    if (r.interactions >= 2) {
        for (int i = 0; i < w; ++i)
            for (int j = i + 1; j < w; ++j)
                for (int l = j + 1; l < w; ++l) {
                    if (base + r.twoWayColumns + int(r.threeWay.size()) + 1 + 5 >
                        kManovaColumnLimit) {
                        Fail(r, kManovaThreeWayLimitMessage);
                        return false;
                    }
                    AddTerm(r, r.threeWay, {i, j, l}, next);
                }
        r.threeWayColumns = next - (base + 2 + r.twoWayColumns);
    }
    return true;
}

// The codes of one slot's factor columns and interaction cells (steps 10.3 - 10.5); hit[f] is
// the design column of factor f's category, -1 for none. Interaction cells count the slot's
// cases in their status where the code is not 0.
void CodeSlot(ManovaResults& r, const int* hit, double cases, Row& x) {
    const bool effect = r.method == int(ManovaMethod::Independent);
    for (int f = 0; f < r.factors; ++f) {
        const ManovaTerm& t = r.factorTerms[std::size_t(f)];
        const bool reference = hit[f] < 0 || hit[f] == t.last;
        for (int c = t.first; c <= t.last; ++c) {
            const bool present = r.status[std::size_t(c)] != -1.0f;
            x[std::size_t(c)] = !present ? 0.0 : (effect && reference ? -1.0 : (c == hit[f]));
        }
    }
    for (const auto* terms : {&r.twoWay, &r.threeWay})
        for (const ManovaTerm& t : *terms)
            for (int cell = 0; cell < t.count; ++cell) {
                double p = 1;
                bool absent = false;
                int rest = cell;
                for (int i = int(t.factors.size()) - 1; i >= 0; --i) {
                    const ManovaTerm& main = r.factorTerms[std::size_t(t.factors[std::size_t(i)])];
                    const int col = main.first + rest % main.count;
                    rest /= main.count;
                    absent = absent || r.status[std::size_t(col)] == -1.0f;
                    p *= x[std::size_t(col)];
                }
                const std::size_t col = std::size_t(t.first + cell);
                if (absent) {
                    r.status[col] = 0;
                    x[col] = 0;
                    continue;
                }
                p = std::trunc(p);
                if (p != 0) r.status[col] = float(double(r.status[col]) + cases);
                x[col] = p;
            }
}

// Index of a slot's cell in the table of cell means, -1 when a factor is in none of its
// categories.
int CellIndex(const ManovaResults& r, const int* hit) {
    int index = 0;
    for (int f = 0; f < r.factors; ++f) {
        if (hit[f] < 0) return -1;
        index =
            index * r.categories[std::size_t(f)] + (hit[f] - r.factorTerms[std::size_t(f)].first);
    }
    return index;
}

// Step 10: the weighted sums, cross products (upper triangle) and cells, from the slots.
void DesignFromLevels(ManovaResults& r, const LevelSums& s, Row& sums) {
    const int p = r.lastColumn;
    const std::size_t stride = std::size_t(p + 1);
    const int width = s.width;
    const std::size_t contStride = std::size_t(width + 1);
    for (int i = 1; i <= width; ++i) {
        sums[std::size_t(i)] = s.contSums[std::size_t(i)];
        for (int k = i; k <= width; ++k)
            r.cross[std::size_t(i) * stride + std::size_t(k)] =
                s.contCross[std::size_t(i) * contStride + std::size_t(k)];
    }
    Row x(stride, 0.0);
    std::vector<int> nonzero;
    for (int slot = 0; slot < s.Slots(); ++slot) {
        const double cases = s.Count(slot);
        if (cases == 0) continue;
        const int* hit = s.hits.data() + std::size_t(slot) * std::size_t(r.factors);
        CodeSlot(r, hit, cases, x);
        const double w = s.Weight(slot);
        const double* wy = s.Sums(slot);
        nonzero.clear();
        for (int k = width + 1; k <= p; ++k)
            if (x[std::size_t(k)] != 0) nonzero.push_back(k);
        // The dependent and covariates against the design columns.
        for (int i = 1; i <= width; ++i) {
            double* row = r.cross.data() + std::size_t(i) * stride;
            for (int k : nonzero) row[k] += wy[i - 1] * x[std::size_t(k)];
        }
        // The design columns among themselves.
        for (std::size_t a = 0; a < nonzero.size(); ++a) {
            const int i = nonzero[a];
            const double wx = w * x[std::size_t(i)];
            sums[std::size_t(i)] += wx;
            double* row = r.cross.data() + std::size_t(i) * stride;
            for (std::size_t b = a; b < nonzero.size(); ++b)
                row[nonzero[b]] += wx * x[std::size_t(nonzero[b])];
        }
        const int cell = CellIndex(r, hit);
        if (cell >= 0) {
            r.cellWeight[std::size_t(cell)] += w;
            r.cellSum[std::size_t(cell)] += wy[0];
        }
    }
}

// Step 11: an interaction cell that no case filled drops every interaction term.
void DropInteractionsForZeroCells(ManovaResults& r, Row& sums) {
    const int firstInteraction = r.covariates + r.mainColumns + 2;
    bool zero = false;
    for (int c = firstInteraction; c <= r.lastColumn; ++c)
        zero = zero || r.status[std::size_t(c)] == -1.0f;
    if (!zero) return;
    if (!r.twoWay.empty() || !r.threeWay.empty()) r.notice = kManovaZeroCellsMessage;
    const std::size_t oldStride = std::size_t(r.lastColumn + 1);
    const int p = firstInteraction - 1;
    const std::size_t stride = std::size_t(p + 1);
    for (std::size_t i = 0; i < stride; ++i)
        for (std::size_t k = 0; k < stride; ++k)
            r.cross[i * stride + k] = r.cross[i * oldStride + k];
    r.cross.resize(stride * stride);
    r.status.resize(stride);
    sums.resize(stride);
    r.lastColumn = p;
    r.twoWay.clear();
    r.threeWay.clear();
    r.twoWayColumns = r.threeWayColumns = 0;
    r.interactions = 0;
}

// Steps 12-13: last categories are the reference and never enter the design.
void ExcludeReferenceColumns(ManovaResults& r) {
    for (const ManovaTerm& t : r.factorTerms) {
        for (int c = t.first; c <= t.last; ++c) r.status[std::size_t(c)] += 1;
        r.status[std::size_t(t.last)] = 0;
    }
    for (const auto* terms : {&r.twoWay, &r.threeWay})
        for (const ManovaTerm& t : *terms)
            for (int cell = 0; cell < t.count; ++cell) {
                int rest = cell;
                for (int i = int(t.factors.size()) - 1; i >= 0; --i) {
                    const int k = r.categories[std::size_t(t.factors[std::size_t(i)])];
                    if (rest % k == k - 1) r.status[std::size_t(t.first + cell)] = 0;
                    rest /= k;
                }
            }
}

// Step 14: cross products about the weighted means.
void CorrectForMeans(ManovaResults& r, const Row& sums) {
    const int p = r.lastColumn;
    const std::size_t stride = std::size_t(p + 1);
    r.means.assign(stride, 0.0);
    for (int i = 1; i <= p; ++i)
        for (int k = i; k <= p; ++k) {
            double& c = r.cross[std::size_t(i) * stride + std::size_t(k)];
            c -= sums[std::size_t(i)] * sums[std::size_t(k)] / r.n;
            r.cross[std::size_t(k) * stride + std::size_t(i)] = c;
        }
    for (int i = 1; i <= p; ++i) r.means[std::size_t(i)] = sums[std::size_t(i)] / r.n;
}

void ResetResults(ManovaResults& r, const CaseMatrix& setup) {
    const int method = r.method, interactions = r.interactions;
    auto names = std::move(r.names);
    auto labels = std::move(r.labels);
    r = ManovaResults{};
    r.method = method;
    r.interactions = interactions;
    r.names = std::move(names);
    r.labels = std::move(labels);
    r.covariates = setup.controls;
    r.factors = setup.listed - setup.controls - 1;
}

}  // namespace

int ManovaCategoryColumn(const ManovaResults& r, int f, float x) {
    if (IsMissing(x)) return -1;
    const ManovaTerm& t = r.factorTerms[std::size_t(f)];
    const double d = double(x) - double(r.minimum[std::size_t(f)]);
    if (!(d >= 0 && d < t.count) || d != std::floor(d)) return -1;
    return t.first + int(d);
}

void ComputeManovaDesign(CaseBlockSource& source, const CaseMatrix& setup, ManovaResults& r) {
    ResetResults(r, setup);
    if (r.factors < 1 || r.covariates < 0) return Fail(r, kManovaNoVariationMessage);
    LayOutFactors(setup, r);
    if (r.covariates + r.mainColumns + 5 > kManovaColumnLimit)
        return Fail(r, kManovaTaskLimitMessage);
    r.status.assign(std::size_t(r.covariates + r.mainColumns + 2), -1.0f);
    const std::span<const VarInfo> listed(setup.vars.data() + 1, std::size_t(setup.listed));
    CaseMatrix m = ReadingSetup(setup, listed);
    LevelSums levels;
    if (!SumByLevels(source, m, r, levels)) return Fail(r, kManovaNoVariationMessage);
    StatusFromLevels(r, levels);
    if (NoVariation(r)) return Fail(r, kManovaNoVariationMessage);
    if (!LayOutInteractions(r)) return;
    r.lastColumn = 1 + r.covariates + r.mainColumns + r.twoWayColumns + r.threeWayColumns;
    if (r.lastColumn > kManovaColumnLimit || r.cells < 0)
        return Fail(r, kManovaLimitsMessage, true);
    if (r.lastColumn >= kManovaColumnLimit)
        return Fail(r, 1 + r.covariates + r.mainColumns + r.twoWayColumns >= kManovaColumnLimit
                           ? "Have exceeded limits on two-way interactions."
                           : "Have exceeded limit on three-way interactions.");
    const std::size_t stride = std::size_t(r.lastColumn + 1);
    r.cross.assign(stride * stride, 0.0);
    r.cellWeight.assign(std::size_t(r.cells), 0.0);
    r.cellSum.assign(std::size_t(r.cells), 0.0);
    Row sums(stride, 0.0);
    r.n = levels.n;
    r.missing = levels.missing;
    r.sumDependent = levels.sumDependent;
    if (r.n <= 0) return Fail(r, kManovaNoVariationMessage);
    DesignFromLevels(r, levels, sums);
    DropInteractionsForZeroCells(r, sums);
    ExcludeReferenceColumns(r);
    CorrectForMeans(r, sums);
}

}  // namespace tb
