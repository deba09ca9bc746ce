#include "analyses/anova/Anova.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "datastore/CaseConditions.h"
#include "stats/Probability.h"

namespace tb {

void AnovaResults::ClearStatistics() {
    const auto removed = removedCases;
    const auto count = removedCount;
    *this = AnovaResults{};
    removedCases = removed;
    removedCount = count;
}

namespace {

// Sums about a shift (the first valid dependent value; group indices for the grouping
// value), which keeps the sums of squares accurate when values are large next to their
// spread. Per group the smallest and largest value show an exactly constant group.
struct GroupSums {
    double shift = 0;
    bool shifted = false;
    std::array<double, kAnovaGroups> s1{}, s2{};
    std::array<float, kAnovaGroups> lo{}, hi{};
    std::array<bool, kAnovaGroups> seen{};
    double sx = 0, sxx = 0, sxy = 0;
    // While every block so far had weights of 0 and 1: the weights, the missing weight and
    // the sums of the group indices as integers (exact, so the same as the weighted sums).
    bool unit = true;
    std::array<std::int64_t, kAnovaGroups> unitN{};
    std::int64_t unitMissing = 0, unitSx = 0, unitSxx = 0;

    void FoldUnit(AnovaResults& r) {
        for (std::size_t i = 0; i < unitN.size(); ++i)
            r.groupN[i] += static_cast<double>(unitN[i]);
        r.missingN += static_cast<double>(unitMissing);
        sx += static_cast<double>(unitSx);
        sxx += static_cast<double>(unitSxx);
        unit = false;
    }
};

// Case j's group level into out[j - 1]: 1..groups, groups + 1 for a missing dependent value
// or a group value outside the groups, 0 for a weight of 0. Without branches, in a loop that
// vectorises (the missing dependent value as a maximum keeps it so).
[[gnu::noinline, gnu::optimize("tree-vectorize")]] void GroupLevels(const float* w, const float* y,
                                                                  const float* x, int n,
                                                                  LevelRule group,
                                                                  std::int32_t* out) {
    const int outside = group.Levels();
    for (int j = 1; j <= n; ++j) {
        const int level = group(x[j]);
        const int missing = IsMissing(y[j]) ? outside : 0;
        const int code = level > missing ? level : missing;
        out[j - 1] = w[j] == 0.0f ? 0 : code;
    }
}

// Adds a block's cases. Unit: every weight is 0 or 1 (a weight of 1 multiplies exactly, so
// the sums are those of the weighted form), the cases' group levels are in code (GroupLevels). The
// running sums live in locals for the block.
template <bool Unit>
// Pairing the running sums into vector registers only lengthens their chains here.
[[gnu::noinline, gnu::optimize("no-tree-slp-vectorize")]] void AddCases(
    AnovaResults& r, GroupSums& g, const float* w, const float* y, const float* x, int n,
    CategoryRule group, int groups, const std::int32_t* code) {
    double shift = g.shift, sxy = g.sxy;
    bool shifted = g.shifted;
    float depMin = r.depMin, depMax = r.depMax;
    double sx = g.sx, sxx = g.sxx, missing = r.missingN;
    std::int64_t usx = g.unitSx, usxx = g.unitSxx, umissing = g.unitMissing;
    for (int j = 1; j <= n; ++j) {
        int k;
        if constexpr (Unit) {
            const int level = code[j - 1];
            k = level - 1;
            if (static_cast<unsigned>(k) >= static_cast<unsigned>(groups)) {
                umissing += level != 0;  // weight 0 is not counted
                continue;
            }
        } else {
            if (w[j] == 0.0f) continue;
            k = group(x[j]) - 1;
            if (IsMissing(y[j]) || k < 0) {
                missing += w[j];
                continue;
            }
        }
        const float v = y[j];
        if (!shifted) {
            shift = v;
            shifted = true;
        }
        const auto i = static_cast<std::size_t>(k);
        const double d = v - shift;
        if (!g.seen[i]) {
            g.lo[i] = g.hi[i] = v;
            g.seen[i] = true;
        }
        g.lo[i] = std::min(g.lo[i], v);
        g.hi[i] = std::max(g.hi[i], v);
        if constexpr (Unit) {
            ++g.unitN[i];
            g.s1[i] += d;
            g.s2[i] += d * d;
            usx += k;
            usxx += k * k;
            sxy += k * d;
        } else {
            const double wj = w[j];
            r.groupN[i] += wj;
            g.s1[i] += wj * d;
            g.s2[i] += wj * d * d;
            sx += wj * k;
            sxx += wj * k * k;
            sxy += wj * k * d;
        }
        depMin = std::min(depMin, v);
        depMax = std::max(depMax, v);
    }
    g.shift = shift, g.shifted = shifted, g.sxy = sxy;
    g.sx = sx, g.sxx = sxx;
    g.unitSx = usx, g.unitSxx = usxx, g.unitMissing = umissing;
    r.depMin = depMin, r.depMax = depMax, r.missingN = missing;
}

// The removed cases of this block get a missing dependent value.
void RemoveCases(const AnovaResults& r, CaseMatrix& b) {
    for (int i = 1; i <= std::min<int>(r.removedCount, kMaxRemovedCases); ++i) {
        const std::int32_t c = r.removedCases[static_cast<std::size_t>(i)];
        if (c >= b.firstCase && c <= b.lastCase) b.Col(1)[c - b.firstCase + 1] = kMissing;
    }
}

// F and its probability for an effect: infinite (p 0) when the error has no variance but the
// effect has some. Returns false, leaving f and p alone, when there is nothing to test.
bool FTest(double effect, double dfEffect, double error, double dfError, double& f, double& p) {
    effect = std::max(effect, 0.0);
    if (!(dfEffect > 0) || !(dfError > 0) || (error <= 0 && effect <= 0)) return false;
    if (error <= 0) {
        f = std::numeric_limits<double>::infinity();
        p = 0;
        return true;
    }
    const double fValue = (effect / dfEffect) / (error / dfError);
    const double prob =
        FProbability(fValue, static_cast<float>(dfEffect), static_cast<float>(dfError));
    if (prob < 0) return false;
    f = fValue;
    p = prob;
    return true;
}

// Per-group means and deviations; the totals and sums of squares.
void SumGroups(AnovaResults& r, const GroupSums& g, float minimum, double& sy, double& syy) {
    double b = 0;
    bool constantGroups = true;
    for (int k = 0; k < kAnovaGroups; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const double n = r.groupN[i];
        if (n == 0) continue;
        r.groupMean[i] = g.shift + g.s1[i] / n;
        if (n > 1 && g.lo[i] != g.hi[i])
            r.groupSD[i] = std::sqrt(std::abs(g.s2[i] * n - g.s1[i] * g.s1[i]) / ((n - 1) * n));
        constantGroups = constantGroups && g.lo[i] == g.hi[i];
        r.totalN += n;
        sy += g.s1[i];
        syy += g.s2[i];
        b += g.s1[i] * g.s1[i] / n;
        ++r.groupCount;
        r.lastGroupValue = static_cast<std::int32_t>(k + minimum);
    }
    const double N = r.totalN;
    const bool constant = r.depMin == r.depMax;
    if (N != 0) {
        r.grandMean = g.shift + sy / N;
        r.ssBetween = constant ? 0 : std::max(b - sy * sy / N, 0.0);
        r.ssTotal = constant ? 0 : std::max(syy - sy * sy / N, 0.0);
    }
    // Constant groups: no within-group spread, whatever rounding the sums carry.
    r.ssWithin = constantGroups ? 0 : std::max(syy - b, 0.0);
    if (constantGroups) r.ssBetween = r.ssTotal;
}

void Summarise(AnovaResults& r, const GroupSums& g, float minimum) {
    double sy = 0, syy = 0;
    SumGroups(r, g, minimum, sy, syy);
    const double N = r.totalN;
    r.dfBetween = r.groupCount - 1;
    r.dfWithin = N - r.groupCount;
    r.dfTotal = N - 1;
    r.msBetweenComputed = r.dfBetween > 0;
    if (r.msBetweenComputed) r.msBetween = r.ssBetween / r.dfBetween;
    r.msWithinComputed = r.dfWithin > 0;
    if (r.msWithinComputed) r.msWithin = r.ssWithin / r.dfWithin;
    r.fComputed = FTest(r.ssBetween, r.dfBetween, r.ssWithin, r.dfWithin, r.fValue, r.fProb);
    if (r.ssTotal != 0) r.etaSquare = r.ssBetween / r.ssTotal;

    const double sxx = N * g.sxx - g.sx * g.sx, syy2 = N * syy - sy * sy;
    if (sxx > 0 && syy2 > 0 && r.ssTotal != 0) {
        const double rr = (N * g.sxy - g.sx * sy) / (std::sqrt(syy2) * std::sqrt(sxx));
        r.rSquare = std::min(rr * rr, 1.0);
    }
    // Non-linearity: what the groups explain beyond the straight line, on k - 2 df.
    if (r.groupCount > 2 && r.ssTotal != 0)
        r.nonlinComputed = FTest(r.etaSquare - r.rSquare, r.groupCount - 2, 1 - r.etaSquare,
                                 r.dfWithin, r.nonlinF, r.nonlinProb);
}

}  // namespace

int ComputeAnova(AnovaResults& r, CaseBlockSource& source, const CaseMatrix& setup) {
    if (r.upToDate) return 0;
    r.ClearStatistics();
    const VarInfo dep = setup.vars[1], grp = setup.vars[2];
    const std::int32_t c = grp.numCategories;
    if (!dep.IsNumeric() || !grp.IsNumeric() || c < 1 || c > kAnovaGroups) return -1;
    const VarInfo listed[] = {dep, grp};
    CaseMatrix m = ReadingSetup(setup, listed);
    GroupSums g;
    const CategoryRule group(grp.minimum, c);
    std::vector<std::int32_t> codes;
    const int rc = ForEachCaseBlock(source, m, 1, source.CaseCount(), [&](CaseMatrix& b, int n) {
        RemoveCases(r, b);
        const float* w = b.Col(0);
        const float* y = b.Col(1);
        const float* x = b.Col(2);
        if (g.unit && !UnitWeights(w, n)) g.FoldUnit(r);
        if (g.unit) {
            codes.resize(static_cast<std::size_t>(std::max(n, 0)));
            GroupLevels(w, y, x, n, LevelRule(grp), codes.data());
            AddCases<true>(r, g, w, y, x, n, group, c, codes.data());
        } else {
            AddCases<false>(r, g, w, y, x, n, group, c, nullptr);
        }
        return true;
    });
    if (g.unit) g.FoldUnit(r);
    if (rc != 0) {
        r.ClearStatistics();
        return -1;
    }
    Summarise(r, g, grp.minimum);
    r.upToDate = 1;
    return 0;
}

}  // namespace tb
