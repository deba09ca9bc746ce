// Generated effects and transformed copies in the case columns.
#include <array>
#include <cmath>

#include "analyses/timeseries/TimeSeriesEstimate.h"
#include "datastore/CaseMatrix.h"
#include "datastore/FileLayout.h"

namespace tb {
namespace {

bool Missing(float v) {
    return v == kMissing;
}

// Value of effect or element-wise transform `code` at case t.
float Element(const TimeSeriesRecord& r, const VarInfo& v, std::int32_t t, float x) {
    const double td = t;
    switch (v.loaded) {
        case kTsTrend:
            return float(td);
        case kTsQuadTrend:
            return float(td * td);
        case kTsCubicTrend:
            return float(td * td * td);
        case kTsPeriod: {
            const std::int32_t s = v.rangeCheck;
            const std::int32_t p = std::int32_t(v.maximum);
            if (p < 1) return kMissing;
            if (t < s) return float(p - s + 1 + t);
            const std::int32_t pos = (t - s + 1) % p;
            return float(pos == 0 ? p : pos);
        }
        case kTsSeason: {
            if (r.periodicity <= 0) return 0;
            int q = (t - r.sampleFirst + r.firstPeriod - 1) % r.periodicity;
            if (q < 0) q += r.periodicity;
            return q + 1 == v.rangeCheck ? 1.0f : 0.0f;
        }
        default:
            break;
    }
    if (Missing(x)) return x;
    if (v.loaded == kTsLog) return x > 0 ? float(std::log(double(x))) : kMissing;
    if (v.loaded == kTsReciprocal) return x != 0 ? float(1.0 / double(x)) : kMissing;
    return x;
}

void Shift(CaseMatrix& m, int j, std::int32_t L, int code, std::int32_t s) {
    using ts::At;
    if (code == kTsFirstDiff) {
        for (std::int32_t t = L; t >= 2; --t) {
            const float a = At(m, j, t), b = At(m, j, t - 1);
            At(m, j, t) = Missing(a) || Missing(b) ? kMissing : float(double(a) - double(b));
        }
        if (L >= 1) At(m, j, 1) = kMissing;
    } else if (code == kTsLogDiff) {
        for (std::int32_t t = L; t >= 1; --t) {
            const float a = At(m, j, t);
            const float b = t >= 2 ? At(m, j, t - 1) : kMissing;
            At(m, j, t) = t >= 2 && !Missing(a) && !Missing(b) && a > 0 && b > 0
                              ? float(std::log(double(a)) - std::log(double(b)))
                              : kMissing;
        }
    } else if (code == kTsShift && s < 0) {
        for (std::int32_t t = L; t >= 1; --t) At(m, j, t) = t + s < 1 ? kMissing : At(m, j, t + s);
    } else if (code == kTsShift) {
        for (std::int32_t t = 1; t <= L; ++t) At(m, j, t) = t + s > L ? kMissing : At(m, j, t + s);
    }
}

}  // namespace

void BuildTimeSeriesColumns(TimeSeriesRecord& r) {
    CaseMatrix& m = *r.matrix;
    const int n = m.listed;
    const int k = n - 1;
    const std::int32_t L = r.cases;
    // Columns looked up once; a plain variable (or one shifted later) keeps its values.
    std::array<float*, kTsSlots> col{};
    std::array<bool, kTsSlots> kept{}, generated{};
    for (int j = 0; j <= n; ++j) {
        col[std::size_t(j)] = m.Col(j) + (1 - m.firstCase);
        const int code = m.vars[std::size_t(j)].loaded;
        kept[std::size_t(j)] = code != kTsTrend && code != kTsQuadTrend && code != kTsCubicTrend &&
                               code != kTsPeriod && code != kTsSeason && code != kTsLog &&
                               code != kTsReciprocal;
        generated[std::size_t(j)] = m.vars[std::size_t(j)].number == 0;
    }
    for (std::int32_t t = 1; t <= L; ++t) {
        if (ts::Excluded(col[0][t])) continue;
        bool gap = false;
        for (int j = 1; j <= k; ++j)
            gap |= !generated[std::size_t(j)] && Missing(col[std::size_t(j)][t]);
        for (int j = 1; j <= n; ++j) {
            float& x = col[std::size_t(j)][t];
            if (gap)
                x = kMissing;
            else if (!kept[std::size_t(j)])
                x = Element(r, m.vars[std::size_t(j)], t, x);
        }
    }
    for (int j = 1; j <= n; ++j) {
        const VarInfo& v = m.vars[std::size_t(j)];
        Shift(m, j, L, v.loaded, v.rangeCheck);
    }
}

}  // namespace tb
