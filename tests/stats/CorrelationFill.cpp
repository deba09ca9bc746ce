/*
 * Builds a CorrelationMatrix directly from cases held in memory. Both entry points run Gather,
 * which adds the cases of nonzero weight one by one through Accumulate and then derives N-scaled
 * cross products and mirrors the triangle. The listwise result is handed out at that stage. The
 * pairwise one is rescaled, because each pair may rest on different cases. Variables are numbered
 * from 1, and the case list must not be empty, since the first case gives the variable count.
 */
#include "stats/CorrelationFill.h"

#include <algorithm>
#include <cmath>

namespace tb::test {

namespace {

struct Sums {
    std::unique_ptr<CorrelationMatrix> m = std::make_unique<CorrelationMatrix>();
    CorrArray squares{};  // [a][b]: sum of w xb^2 where a and b are present
    // Weighted sum and sum of squares of a variable over its own cases, whatever the others hold;
    // the pairwise variances need them.
    std::array<double, kCorrSize> s1{}, s2{};
};

void Accumulate(Sums& s, const WeightedCase& c, bool listwise) {
    const int k = static_cast<int>(c.values.size());
    CorrelationMatrix& m = *s.m;
    auto x = [&](int i) { return c.values[i - 1]; };
    auto present = [&](int i) { return !IsMissing(x(i)); };
    const bool complete =
        std::all_of(c.values.begin(), c.values.end(), [](double v) { return !IsMissing(v); });
    if (listwise && !complete) {
        m.missingWeight += c.weight;
        return;
    }
    // Weight of the complete cases; FillPairwise later replaces it with the smallest pair N.
    if (complete) m.n[0][0] += c.weight;
    const double w = c.weight;
    for (int a = 1; a <= k; ++a) {
        if (!present(a)) continue;
        s.s1[a] += w * x(a);
        s.s2[a] += w * x(a) * x(a);
        for (int b = a; b <= k; ++b) {
            if (!present(b)) continue;
            m.n[a][b] += w;
            m.sumCol[a][b] += w * x(b);
            m.sumRow[a][b] += w * x(a);
            m.sumXY[a][b] += w * x(a) * x(b);
            s.squares[a][b] += w * x(b) * x(b);
            // The diagonal was already added above; a second addition would double it.
            if (b != a) {
                m.sumCol[b][a] += w * x(a);
                s.squares[b][a] += w * x(a) * x(a);
            }
        }
    }
}

Sums Gather(const std::vector<WeightedCase>& cases, bool listwise) {
    Sums s;
    const int k = static_cast<int>(cases.front().values.size());
    s.m->varCount = k;
    s.m->deletion = listwise ? kListwise : kPairwise;
    for (const auto& c : cases)
        if (c.weight != 0.0) Accumulate(s, c, listwise);
    CorrelationMatrix& m = *s.m;
    for (int a = 1; a <= k; ++a) {
        for (int b = a; b <= k; ++b) {
            // N times the deviation products: x = 1, 2, 3 with itself gives 14 x 3 - 6 x 6 = 6,
            // which is 3 x 2.
            m.cov[a][b] = m.sumXY[a][b] * m.n[a][b] - m.sumRow[a][b] * m.sumCol[a][b];
            m.cov[b][a] = m.cov[a][b];
            m.n[b][a] = m.n[a][b];
            m.sumRow[b][a] = m.sumRow[a][b];
        }
    }
    return s;
}

}  // namespace

std::unique_ptr<CorrelationMatrix> FillListwise(const std::vector<WeightedCase>& cases) {
    return Gather(cases, true).m;
}

std::unique_ptr<CorrelationMatrix> FillPairwise(const std::vector<WeightedCase>& cases) {
    Sums s = Gather(cases, false);
    CorrelationMatrix& m = *s.m;
    const int k = m.varCount;
    double nMin = 1e18;
    for (int a = 1; a <= k; ++a)
        for (int b = a; b <= k; ++b)
            if (m.n[a][b] > 0.0) nMin = std::min(nMin, m.n[a][b]);
    m.n[0][0] = nMin;
    for (int i = 1; i <= k; ++i) {
        const double n = m.n[i][i];
        // The variance from the variable's own cases times nMin - 1: a variance of 1 with a
        // smallest pair N of 3 gives 2.
        m.cov[i][i] = (s.s2[i] - s.s1[i] * s.s1[i] / n) / (n - 1.0) * (nMin - 1.0);
    }
    for (int i = 1; i <= k; ++i) {
        for (int j = i + 1; j <= k; ++j) {
            const double N = m.n[i][j];
            const double A = s.squares[i][j] * N - m.sumCol[i][j] * m.sumCol[i][j];
            const double B = s.squares[j][i] * N - m.sumCol[j][i] * m.sumCol[j][i];
            const double r =
                (m.sumXY[i][j] * N - m.sumCol[j][i] * m.sumCol[i][j]) / std::sqrt(A * B);
            // Needs both diagonal entries in their final scale, so the loop above must have
            // finished.
            m.cov[i][j] = m.cov[j][i] = r * std::sqrt(m.cov[i][i] * m.cov[j][j]);
        }
    }
    for (int i = 1; i <= k; ++i) m.sumCol[i][i] /= m.n[i][i];
    return std::move(s.m);
}

}  // namespace tb::test
