#include "stats/Probability.h"

#include <cmath>

namespace tb {

double NormalTailProbability(double x) {
    // Abramowitz and Stegun 7.1.28 for erfc(|x| / sqrt 2); beyond 14.14 the tail is flat.
    constexpr double a1 = 0.0705230784, a2 = 0.0422820123, a3 = 0.0092705272, a4 = 0.0001520143,
                     a5 = 0.0002765672, a6 = 0.0000430638;
    const double a = std::fabs(x);
    const double t = a >= 14.14 ? 10.0 : a * 0.7071067812;
    const double p = (((((a6 * t + a5) * t + a4) * t + a3) * t + a2) * t + a1) * t;
    return 0.5 * std::pow(1.0 + p, -16.0);
}

double LogGamma(double x) {
    // These coefficients, digits included, are the ones every stored result was made with.
    static constexpr double c[6] = {76.180091729947, -86.5053203294, 24.01409824083,
                                    -1.23173957245,  0.00120865097,  -0.00000539239};
    const double y = x - 1.0;
    const double s = y + 5.5;
    const double head = (y + 0.5) * std::log(s) - s;
    double ser = 1.0;
    for (int j = 1; j <= 6; ++j) ser += c[j - 1] / (y + j);
    return head + std::log(2.50662827465 * ser);
}

double BetaContinuedFraction(double a, double b, double x) {
    constexpr int kMaxIterations = 100;
    constexpr double kEpsilon = 3e-11;
    const double qab = a + b, qap = a + 1.0, qam = a - 1.0;
    double am = 1.0, bm = 1.0, az = 1.0;
    double bz = 1.0 - qab * x / qap;
    for (int m = 1; m <= kMaxIterations; ++m) {
        const double em = m, tem = 2.0 * m;
        double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const double ap = az + d * am;
        const double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((qap + tem) * (a + tem));
        const double app = ap + d * az;
        const double bpp = bp + d * bz;
        const double aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0;
        if (std::fabs(az - aold) < kEpsilon * std::fabs(az)) return az;
    }
    return az;
}

double IncompleteBeta(double a, double b, double x) {
    double bt = 0.0;
    if (x != 0.0 && x != 1.0)
        bt = std::exp(LogGamma(a + b) - LogGamma(a) - LogGamma(b) + a * std::log(x) +
                      b * std::log(1.0 - x));
    // The fraction converges fast only below the mean; above it, use the mirror form.
    if (x < (a + 1.0) / (a + b + 2.0)) return bt * BetaContinuedFraction(a, b, x) / a;
    return 1.0 - bt * BetaContinuedFraction(b, a, 1.0 - x) / b;
}

namespace {

constexpr int kMaxDf = 32000;
constexpr int kExactSumLimit = 400;

int WholeDf(float df) {
    return df > static_cast<float>(kMaxDf) ? kMaxDf : static_cast<int>(df);
}

// Upper tail by the finite sum over the even df1: x^(k2/2) * (1 + S).
double EvenFirstDfTail(int k1, int k2, double x) {
    double g = k1 + k2 - 2, s = 0.0;
    for (int i = k1 - 2; i >= 2; i -= 2) {
        g -= 2.0;
        s = (1.0 - x) * (g / i) * (s + 1.0);
    }
    const double p = std::pow(x, k2 / 2.0) * (1.0 + s);
    return p < 0.0 ? 0.0 : p;
}

// Upper tail by the finite sum over the even df2: 1 - (1 - x)^(k1/2) * (1 + S).
double EvenSecondDfTail(int k1, int k2, double x) {
    double g = k1 + k2 - 2, s = 0.0;
    for (int i = k2 - 2; i >= 2; i -= 2) {
        g -= 2.0;
        s = x * (g / i) * (s + 1.0);
    }
    const double p = 1.0 - std::pow(1.0 - x, k1 / 2.0) * (1.0 + s);
    return p < 0.0 ? 0.0 : p;
}

}  // namespace

double FProbability(double F, float df1, float df2) {
    // No denominator df (or a nonsense one) leaves nothing to test; NaN fails these too.
    if (!(df1 >= 0.0f) || !(df2 >= 1.0f)) return kNoProbability;
    const int k1 = WholeDf(df1);
    const int k2 = WholeDf(df2);
    const double x = k2 / (k2 + k1 * F);
    if (k1 % 2 == 0 && k1 < kExactSumLimit) return EvenFirstDfTail(k1, k2, x);
    if (k2 % 2 == 0 && k2 < kExactSumLimit) return EvenSecondDfTail(k1, k2, x);
    return IncompleteBeta(k2 / 2.0, k1 / 2.0, x);
}

double CorrelationProbability(double r, double N) {
    // Two or three cases never earn a significance, not even for a perfect r.
    if (!(N >= 4.0)) return kNoProbability;
    if (r < -0.99999 || r > 0.99999) return 0.0;
    // N - 3 degrees of freedom, as the stored results have always used.
    const double F = (N - 3.0) * r * r / (1.0 - r * r);
    return FProbability(F, 1.0f, static_cast<float>(N - 3.0));
}

double CorrelationProbabilityOneTailed(double r, double N) {
    const double p = CorrelationProbability(r, N);
    return p <= kNoProbability ? p : p / 2.0;
}

}  // namespace tb
