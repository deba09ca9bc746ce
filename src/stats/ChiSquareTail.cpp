#include "stats/ChiSquareTail.h"

#include "stats/Probability.h"

#include <cmath>

namespace tb {

namespace {

constexpr double kEpsilon = 1e-16;
constexpr int kMaxTerms = 100000;

// log of x^a e^-x / Gamma(a), the factor both expansions share.
double LogPrefactor(double a, double x) {
    return a * std::log(x) - x - std::lgamma(a);
}

// Lower regularised gamma P(a, x) by its power series; converges fast for x < a + 1.
double LowerSeries(double a, double x) {
    double term = 1.0 / a, sum = term;
    for (int n = 1; n < kMaxTerms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
    }
    return sum * std::exp(LogPrefactor(a, x));
}

// Upper regularised gamma Q(a, x) by its continued fraction (modified Lentz); for x >= a + 1.
double UpperFraction(double a, double x) {
    constexpr double tiny = 1e-300;
    double b = x + 1.0 - a, c = 1.0 / tiny, d = 1.0 / b, h = d;
    for (int i = 1; i < kMaxTerms; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < kEpsilon) break;
    }
    return std::exp(LogPrefactor(a, x)) * h;
}

}  // namespace

double ChiSquareProbability(double chi, double df) {
    if (std::isnan(chi) || !(df > 0.0)) return kNoProbability;
    if (chi <= 0.0) return 1.0;
    if (std::isinf(chi)) return 0.0;
    const double a = df / 2.0, x = chi / 2.0;
    if (x < a + 1.0) {
        const double p = 1.0 - LowerSeries(a, x);
        return p < 0.0 ? 0.0 : p;
    }
    return UpperFraction(a, x);
}

}  // namespace tb
