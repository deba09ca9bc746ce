#include <cmath>

#include "stats/CorrelationCompute.h"

namespace tb {

double CronbachAlpha(const CorrelationMatrix& cm, int k) {
    const double W = cm.n[0][0];
    if (k < 2) return 0;
    if (W == 0) return kAlphaNoVariance;  // no complete case
    // Weighted sums of squares about the means: cov holds N times them.
    auto ss = [&](int i) { return cm.cov[i][i] / cm.n[i][i]; };
    double items = 0;  // sum of the items' sums of squares
    for (int i = 1; i <= k; ++i) items += ss(i);
    // The sum's sum of squares; a constant item adds nothing and is left out of the sign test.
    double total = items;
    for (int i = 1; i <= k; ++i) {
        for (int j = i + 1; j <= k; ++j) {
            if (std::fabs(ss(i)) <= 1e-9 || std::fabs(ss(j)) <= 1e-9) continue;
            const double sp = cm.cov[i][j] / cm.n[j][j];
            if (sp / (std::sqrt(ss(j)) * std::sqrt(ss(i))) < 0) return kAlphaNegative;
            total += 2 * sp;
        }
    }
    if (std::fabs(total) < 1e-6) return kAlphaNoVariance;
    return k / (k - 1.0) * (1 - items / total);
}

}  // namespace tb
