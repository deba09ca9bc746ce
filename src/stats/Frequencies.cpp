#include "stats/Frequencies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "datastore/CaseConditions.h"

namespace tb {

FreqTable::FreqTable(int cap)
    : capacity(cap),
      values(static_cast<std::size_t>(std::max(cap, 0))),
      counts(values.size()),
      percents(values.size()),
      cumPercents(values.size()),
      zScores(values.size()),
      nonEmptyList(kFreqListLimit) {}

namespace {

bool ArraysFit(const FreqTable& t) {
    const auto cap = static_cast<std::size_t>(std::max(t.capacity, 0));
    return t.capacity >= 2 && t.values.size() >= cap && t.counts.size() >= cap &&
           t.percents.size() >= cap && t.cumPercents.size() >= cap && t.zScores.size() >= cap &&
           t.nonEmptyList.size() >= static_cast<std::size_t>(kFreqListLimit);
}

int Decimals(const VarInfo& v) {
    return std::clamp<int>(v.width, 0, 30);
}

// Exact mode: one entry per integer value, the minimum in entry 1.
void LayOutExact(FreqTable& t) {
    t.groupedFlag = 0;
    t.grouped = 0;
    t.scale = 1;
    t.classSpan = 0;
    t.maxClasses = 0;
    t.digitsDropped = 0;
    t.n = static_cast<std::int16_t>(std::max(t.var.numCategories, 0));
    for (int i = 0; i <= t.n; ++i)
        t.values[static_cast<std::size_t>(i)] =
            static_cast<float>(static_cast<double>(t.var.minimum) - 1.0 + i);
    t.values[0] = -9999.0f;
}

// Grouped mode: classes of equal width, a power of ten, at most `limit` of them.
void LayOutGrouped(FreqTable& t, int limit) {
    t.groupedFlag = 1;
    t.grouped = 1;
    t.maxClasses = kFreqMaxClasses;
    t.digitsDropped = 0;
    const double lo = t.var.minimum;
    const double hi = t.var.maximum;
    double d;
    float scale = 1.0f;
    if (t.var.numCategories > kFreqMaxClasses) {
        d = hi + 1.0 - lo;
        if (d > 10'000'000.0) d *= 1.1;
        t.digitsDropped = Decimals(t.var);
    } else {
        for (int i = 0; i < Decimals(t.var); ++i) scale *= 10.0f;
        d = (hi - lo) * scale + 1.0;
    }
    for (int guard = 0; d > limit && guard < 400; ++guard) {
        d *= 0.1;
        scale *= 0.1f;
        ++t.digitsDropped;
    }
    t.scale = scale;
    t.classSpan = static_cast<float>((hi - lo) * static_cast<double>(scale) + 1.01);
    const double span = t.classSpan;
    t.n = static_cast<std::int16_t>(
        std::isfinite(span) && span >= 0.0 ? std::min<double>(span, limit) : 0.0);
    for (int i = 0; i <= t.n; ++i) {
        t.values[static_cast<std::size_t>(i)] =
            static_cast<float>(lo + (i - 1) / static_cast<double>(scale));
    }
}

// Entry 1..n of a valid value, or 0 for a missing value or one outside the range.
int EntryOf(const FreqTable& t, float x) {
    if (!t.grouped) return CategoryIndex(x, t.var.minimum, t.n);
    if (IsMissing(x) || !(x >= t.var.minimum && x <= t.var.maximum)) return 0;
    const double pos = (static_cast<double>(x) - t.var.minimum) * t.scale + 0.01;
    return std::clamp(static_cast<int>(pos) + 1, 1, static_cast<int>(t.n));
}

struct Sums {
    double n = 0, sumX = 0, sumXX = 0;
    double shift = 0, s1 = 0, s2 = 0;  // about the first valid value, for the variance
    bool shifted = false;
    std::vector<double> counts;
    // While every block so far had weights of 0 and 1: the counts as integers (counts stays 0).
    bool unit = true;
    std::vector<std::int64_t> unitCounts;
    std::vector<std::int32_t> entries;  // scratch: a block's entries

    // The integer counts into counts, exactly: from here on the weighted path adds to them.
    void FoldUnitCounts() {
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] += static_cast<double>(unitCounts[i]);
        unit = false;
    }
};

// Adds a block's cases to the counts and sums. The sums are plain locals for the block: kept
// in a structure they would be reloaded after every store into the counts. The additions keep
// the cases' order. Pairing the sums into vector registers only lengthens their chains here.
template <class EntryOf>
[[gnu::noinline, gnu::optimize("no-tree-slp-vectorize")]] void AddBlock(const float* w,
                                                                        const float* x, int count,
                                                                        Sums& s, EntryOf entryOf) {
    double* counts = s.counts.data();
    double n = s.n, sumX = s.sumX, sumXX = s.sumXX, shift = s.shift, s1 = s.s1, s2 = s.s2;
    bool shifted = s.shifted;
    for (int j = 1; j <= count; ++j) {
        if (w[j] == 0.0f) continue;
        const double wj = w[j];
        const int entry = entryOf(x[j]);
        counts[entry] += wj;
        if (entry == 0) continue;
        if (!shifted) {
            shift = x[j];
            shifted = true;
        }
        const double d = x[j] - shift;
        n += wj;
        sumX += wj * x[j];
        sumXX += wj * x[j] * static_cast<double>(x[j]);
        s1 += wj * d;
        s2 += wj * d * d;
    }
    s.n = n, s.sumX = sumX, s.sumXX = sumXX, s.shift = shift, s.s1 = s1, s.s2 = s2;
    s.shifted = shifted;
}

// AddBlock for a block whose weights are all 0 or 1: the same sums (a weight of 1 multiplies
// exactly), with the counts in integers.
// Entry of case j into out[j - 1] (exact layout: 1..categories, 0 for a missing value or one
// outside them), -1 for a weight of 0. Without branches, in a loop that vectorises.
[[gnu::noinline, gnu::optimize("tree-vectorize")]] void ExactEntries(const float* w,
                                                                   const float* x, int count,
                                                                   LevelRule rule,
                                                                   std::int32_t* out) {
    const int outside = rule.Levels();
    for (int j = 1; j <= count; ++j) {
        const int level = rule(x[j]);
        const int entry = level == outside ? 0 : level;
        out[j - 1] = w[j] == 0.0f ? -1 : entry;
    }
}

// AddBlock for a block whose weights are all 0 or 1, its entries worked out (ExactEntries or
// entryOf; -1 for a weight of 0): the same sums (a weight of 1 multiplies exactly), with the
// counts in integers.
[[gnu::noinline, gnu::optimize("no-tree-slp-vectorize")]] void AddUnitEntries(
    const std::int32_t* entries, const float* x, int count, Sums& s) {
    std::int64_t* counts = s.unitCounts.data();
    int j = 1;
    // Up to the first valid value, which the sums are taken about.
    for (; !s.shifted && j <= count; ++j) {
        const int entry = entries[j - 1];
        if (entry < 0) continue;
        ++counts[entry];
        if (entry == 0) continue;
        s.shift = x[j];
        s.shifted = true;
        const double v = x[j];
        const double d = v - s.shift;
        s.n += 1.0;
        s.sumX += v;
        s.sumXX += v * v;
        s.s1 += d;
        s.s2 += d * d;
    }
    const double shift = s.shift;
    double n = s.n, sumX = s.sumX, sumXX = s.sumXX, s1 = s.s1, s2 = s.s2;
    for (; j <= count; ++j) {
        const int entry = entries[j - 1];
        if (entry < 0) continue;
        ++counts[entry];
        if (entry == 0) continue;
        const double v = x[j];
        const double d = v - shift;
        n += 1.0;
        sumX += v;
        sumXX += v * v;
        s1 += d;
        s2 += d * d;
    }
    s.n = n, s.sumX = sumX, s.sumXX = sumXX, s.s1 = s1, s.s2 = s2;
}

// exact: the layout's rule for ExactEntries (grouped layouts use entryOf case by case).
template <class EntryOf>
void AddAnyBlock(const float* w, const float* x, int count, Sums& s, EntryOf entryOf,
                 const LevelRule* exact) {
    if (s.unit && !UnitWeights(w, count)) s.FoldUnitCounts();
    if (!s.unit) return AddBlock(w, x, count, s, entryOf);
    s.entries.resize(static_cast<std::size_t>(std::max(count, 0)));
    std::int32_t* e = s.entries.data();
    if (exact) {
        ExactEntries(w, x, count, *exact, e);
    } else {
        for (int j = 1; j <= count; ++j) e[j - 1] = w[j] == 0.0f ? -1 : entryOf(x[j]);
    }
    AddUnitEntries(e, x, count, s);
}

double ExactMedian(const FreqTable& t, const std::vector<double>& counts, double half) {
    double run = 0;
    for (int i = 1; i <= t.n; ++i) {
        run += counts[static_cast<std::size_t>(i)];
        if (run >= half) return t.values[static_cast<std::size_t>(i)];
    }
    return t.values[static_cast<std::size_t>(t.n)];
}

// The lower bound of the class where half the weight is reached; at an exact half, the mean of
// that bound and the bound of the next class with cases.
double GroupedMedian(const FreqTable& t, const std::vector<double>& counts, double h) {
    double run = 0;
    for (int i = 1; i <= t.n; ++i) {
        run += counts[static_cast<std::size_t>(i)];
        if (run < h) continue;
        const double at = t.values[static_cast<std::size_t>(i)];
        if (run > h) return at;
        for (int k = i + 1; k <= t.n; ++k) {
            run += counts[static_cast<std::size_t>(k)];
            if (run > h) return (at + t.values[static_cast<std::size_t>(k)]) / 2.0;
        }
        return at;
    }
    return t.values[static_cast<std::size_t>(t.n)];
}

int LastNonEmpty(const FreqTable& t, const std::vector<double>& counts) {
    for (int i = t.n; i >= 1; --i)
        if (counts[static_cast<std::size_t>(i)] != 0) return i;
    return 0;
}

void ComputeStatistics(FreqTable& t, const Sums& s) {
    t.N = s.n;
    t.sumX = s.sumX;
    t.sumXX = s.sumXX;
    t.variance = t.stdDev = 0;
    t.mean = t.median = 0;
    if (t.N > 1) {
        t.mean = t.sumX / t.N;
        t.variance = std::abs(t.N * s.s2 - s.s1 * s.s1) / (t.N * (t.N - 1));
        t.stdDev = t.variance > 0 ? std::sqrt(t.variance) : 0;
        t.median = t.grouped ? GroupedMedian(t, s.counts, t.N / 2)
                             : ExactMedian(t, s.counts, (t.N + 1) / 2);
    } else if (t.N > 0) {
        t.mean = t.sumX / t.N;
        const int last = LastNonEmpty(t, s.counts);
        t.median = t.grouped || last == 0 ? t.mean : t.values[static_cast<std::size_t>(last)];
    }
}

void FillPercentsAndList(FreqTable& t, const std::vector<double>& counts) {
    const double f = t.N > 0 ? 100.0 / t.N : 0.0;
    const double z = t.variance != 0 ? 1.0 / std::sqrt(t.variance) : 0.0;
    const bool list = t.grouped || t.n < kFreqListLimit;
    t.percents[0] = t.cumPercents[0] = t.zScores[0] = 0;
    int listed = 0;
    double run = 0;
    for (int i = 1; i <= t.n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (counts[k] != 0) {
            if (list)
                t.nonEmptyList[static_cast<std::size_t>(++listed)] = static_cast<std::int16_t>(i);
            run += counts[k];
        }
        t.percents[k] = static_cast<float>(f * counts[k]);
        t.cumPercents[k] = static_cast<float>(f * run);
        t.zScores[k] = static_cast<float>(z * (t.values[k] - t.mean));
    }
    t.listValid = list ? 1 : 0;
    t.nonEmpty = static_cast<std::int16_t>(list ? listed : t.n);
    t.lastNonEmpty = static_cast<std::int16_t>(
        list ? (listed > 0 ? t.nonEmptyList[static_cast<std::size_t>(listed)] : 0) : t.n);
}

}  // namespace

int BuildFrequencies(CaseBlockSource& source, const CaseMatrix& setup, FreqTable& t) {
    if (!t.var.IsNumeric() || !ArraysFit(t)) return -1;
    const int exactLimit = std::min(t.capacity, 32767);
    if (Decimals(t.var) == 0 && t.var.numCategories < exactLimit)
        LayOutExact(t);
    else
        LayOutGrouped(t, std::min(kFreqMaxClasses, t.capacity - 2));

    Sums s;
    s.counts.assign(static_cast<std::size_t>(t.n) + 1, 0.0);
    s.unitCounts.assign(s.counts.size(), 0);
    CaseMatrix m = ReadingSetup(setup, std::span<const VarInfo>(&t.var, 1));
    VarInfo layout = t.var;
    layout.numCategories = t.n;
    const LevelRule exact(layout);
    const int rc = ForEachCaseBlock(source, m, 1, source.CaseCount(), [&](CaseMatrix& b, int n) {
        const float* w = b.Col(0);
        const float* x = b.Col(1);
        if (!t.grouped) {
            const CategoryRule entry(t.var.minimum, t.n);
            AddAnyBlock(w, x, n, s, [=](float v) { return entry(v); }, &exact);
        } else {
            AddAnyBlock(w, x, n, s, [&t](float v) { return EntryOf(t, v); }, nullptr);
        }
        return true;
    });
    if (s.unit) s.FoldUnitCounts();
    std::fill(t.counts.begin(), t.counts.begin() + t.capacity, 0.0f);
    if (rc != 0) {
        t.N = t.sumX = t.sumXX = t.mean = t.median = t.variance = t.stdDev = 0;
        t.n = t.nonEmpty = t.lastNonEmpty = 0;
        t.listValid = 0;
        return -1;
    }
    for (int i = 0; i <= t.n; ++i)
        t.counts[static_cast<std::size_t>(i)] =
            static_cast<float>(s.counts[static_cast<std::size_t>(i)]);
    ComputeStatistics(t, s);
    FillPercentsAndList(t, s.counts);
    return 0;
}

}  // namespace tb
