#include "analyses/curvefit/CurveFitCompute.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analyses/curvefit/CurveFitTerms.h"
#include "platform/Reporter.h"
#include "stats/Probability.h"

namespace tb {
namespace {

constexpr int kY = 1;
constexpr int kX = 2;
constexpr char kCaption[] = "Curve Fitting";

bool LoadAllCases(CaseBlockSource& data, CaseMatrix& setup) {
    const std::int32_t cases = data.CaseCount();
    if (cases <= 0) return false;
    if (setup.FloatColumnCount() < 3 || setup.ColumnRoom(kX) < std::size_t(cases) + 1)
        if (EnsureCaseBuffer(cases, setup, 2, 0) != 0) return false;
    setup.firstCase = 1;
    setup.lastCase = cases;
    return data.LoadBlock(setup) == cases;
}

// The summary of the loaded block; cases that cannot be used get X missing so that the sums,
// the fit and the residuals pass them by.
void Summarise(CurveFitRecord& rec, CaseMatrix& setup) {
    CurveScanSummary s;
    // The extremes start beyond any value, so data wholly below 0 get their true maximum.
    constexpr float kBig = std::numeric_limits<float>::max();
    s.yMin = s.xMin = kBig;
    s.yMax = s.xMax = -kBig;
    const float* w = setup.Col(0);
    const float* ys = setup.Col(kY);
    float* xs = setup.Col(kX);
    for (std::int32_t e = 1; e <= setup.Count(); ++e) {
        if (w[e] == 0) continue;
        const float y = ys[e], x = xs[e];
        if (IsMissing(y) || IsMissing(x) || (rec.drop == CurveDrop::Cases && x <= 0)) {
            if (!IsMissing(y) && !IsMissing(x)) s.nonPositiveX += 1;
            s.missing += w[e];
            xs[e] = kMissing;
            continue;
        }
        s.count += 1;
        s.weightedN += w[e];
        s.yMin = std::min(s.yMin, y);
        s.yMax = std::max(s.yMax, y);
        s.xMin = std::min(s.xMin, x);
        s.xMax = std::max(s.xMax, x);
    }
    if (s.count == 0) s.yMin = s.yMax = s.xMin = s.xMax = 0;
    rec.summary = s;
}

// The sums of the pairs of `codes` (bit 1 << code; Y is always in). A case where every function
// is defined (X above 0) adds to sums shared by all pairs (its weight, w t_j per code and the
// products): a third of the work of adding to every pair. The other cases add pair by pair
// where both terms are defined (for every code, which also finds the functions that are not
// available); the two parts are put together at the end.
void AccumulateSums(CurveFitRecord& rec, const CaseMatrix& setup, int codes) {
    codes |= 1 << kCurveYCode;
    rec.logUnavailable = rec.sqrtUnavailable = rec.recipUnavailable = false;
    CurveTermSums& t = rec.sums;
    t = CurveTermSums{};
    CurveTermSums::Table s2{};
    constexpr int kCodes = kCurveYCode;
    std::array<int, kCodes> used{};
    int count = 0;
    for (int code = 1; code <= kCodes; ++code)
        if (codes & (1 << code)) used[std::size_t(count++)] = code;
    const bool transcendental =
        (codes & ((1 << kCurveLog) | (1 << kCurveSqrt) | (1 << kCurveRecip))) != 0;
    double nAll = 0;
    std::array<double, kCodes + 1> sAll{};
    CurveTermSums::Table spAll{};  // [j][k], j <= k
    // Only X, X^2, X^3 and Y: their shared sums in plain locals.
    const bool polynomial = codes == ((1 << kCurveLinear) | (1 << kCurveSquare) |
                                      (1 << kCurveCube) | (1 << kCurveYCode));
    double s1 = 0, s2p = 0, s3 = 0, sy = 0;
    double p11 = 0, p12 = 0, p13 = 0, p1y = 0, p22 = 0, p23 = 0, p2y = 0, p33 = 0, p3y = 0, pyy = 0;
    bool partial = false;
    const float* w = setup.Col(0);
    const float* ys = setup.Col(kY);
    const float* xs = setup.Col(kX);
    for (std::int32_t e = 1; e <= setup.Count(); ++e) {
        if (w[e] == 0 || IsMissing(ys[e]) || IsMissing(xs[e])) continue;
        const double we = w[e];
        const double x = xs[e];
        t.totalN += we;
        std::array<double, kCodes + 1> v{};
        if (x > 0) {
            v[kCurveLinear] = x;
            v[kCurveSquare] = x * x;
            v[kCurveCube] = x * x * x;
            if (transcendental) {
                v[kCurveLog] = std::log(x);
                v[kCurveSqrt] = std::sqrt(x);
                v[kCurveRecip] = 1.0 / x;
            }
            v[kCurveYCode] = ys[e];
            nAll += we;
            if (polynomial) {
                // The same additions as below with the four codes spelled out.
                const double x1 = v[kCurveLinear], x2 = v[kCurveSquare], x3 = v[kCurveCube];
                const double y = v[kCurveYCode];
                const double w1 = we * x1, w2 = we * x2, w3 = we * x3, wy = we * y;
                s1 += w1, s2p += w2, s3 += w3, sy += wy;
                p11 += w1 * x1, p12 += w1 * x2, p13 += w1 * x3, p1y += w1 * y;
                p22 += w2 * x2, p23 += w2 * x3, p2y += w2 * y;
                p33 += w3 * x3, p3y += w3 * y, pyy += wy * y;
                continue;
            }
            for (int a = 0; a < count; ++a) {
                const std::size_t j = std::size_t(used[std::size_t(a)]);
                const double wv = we * v[j];
                sAll[j] += wv;
                for (int b = a; b < count; ++b) {
                    const std::size_t k = std::size_t(used[std::size_t(b)]);
                    spAll[j][k] += wv * v[k];
                }
            }
            continue;
        }
        partial = true;
        std::array<bool, kCodes + 1> has{};
        for (int code = 1; code <= kCurveFunctionCount; ++code)
            has[std::size_t(code)] = CurveTermValue(code, x, v[std::size_t(code)]);
        rec.logUnavailable |= !has[kCurveLog];
        rec.sqrtUnavailable |= !has[kCurveSqrt];
        rec.recipUnavailable |= !has[kCurveRecip];
        v[kCurveYCode] = ys[e];
        has[kCurveYCode] = true;
        for (int j = 1; j <= kCodes; ++j) {
            if (!has[std::size_t(j)]) continue;
            for (int k = j; k <= kCodes; ++k) {
                if (!has[std::size_t(k)]) continue;
                t.n[j][k] += we;
                t.s1[j][k] += we * v[std::size_t(j)];
                s2[j][k] += we * v[std::size_t(k)];
                t.sp[j][k] += we * v[std::size_t(j)] * v[std::size_t(k)];
            }
        }
    }
    if (polynomial) {
        constexpr int l = kCurveLinear, q = kCurveSquare, c = kCurveCube, y = kCurveYCode;
        sAll[l] = s1, sAll[q] = s2p, sAll[c] = s3, sAll[y] = sy;
        spAll[l][l] = p11, spAll[l][q] = p12, spAll[l][c] = p13, spAll[l][y] = p1y;
        spAll[q][q] = p22, spAll[q][c] = p23, spAll[q][y] = p2y;
        spAll[c][c] = p33, spAll[c][y] = p3y, spAll[y][y] = pyy;
    }
    rec.sumsCodes = codes;
    for (int j = 1; j <= kCodes; ++j) {
        for (int k = j; k <= kCodes; ++k) {
            // Without partial cases the pair sums are exactly the shared ones.
            t.n[j][k] = partial ? nAll + t.n[j][k] : nAll;
            t.s1[j][k] = partial ? sAll[std::size_t(j)] + t.s1[j][k] : sAll[std::size_t(j)];
            s2[j][k] = partial ? sAll[std::size_t(k)] + s2[j][k] : sAll[std::size_t(k)];
            const double sp = spAll[std::size_t(j)][std::size_t(k)];
            t.sp[j][k] = partial ? sp + t.sp[j][k] : sp;
        }
    }
    for (int j = 1; j <= kCodes; ++j) {
        for (int k = j; k <= kCodes; ++k) {
            t.c[j][k] = t.c[k][j] = t.n[j][k] * t.sp[j][k] - t.s1[j][k] * s2[j][k];
            t.n[k][j] = t.n[j][k];
            t.sp[k][j] = t.sp[j][k];
            t.s1[k][j] = s2[j][k];
        }
    }
}

void FillMatrix(CorrelationMatrix& cm, const CurveTermSums& t, const std::vector<int>& codes) {
    cm.deletion = kListwise;
    cm.oneTailed = 1;
    cm.missingCode = kMissing;
    cm.varCount = static_cast<std::int32_t>(codes.size());
    cm.n[0][0] = t.totalN;
    for (std::size_t p = 0; p < codes.size(); ++p) {
        for (std::size_t q = 0; q < codes.size(); ++q) {
            const auto a = std::size_t(codes[p]), b = std::size_t(codes[q]);
            cm.cov[p + 1][q + 1] = t.c[a][b];
            cm.sumRow[p + 1][q + 1] = t.s1[a][b];
            cm.sumXY[p + 1][q + 1] = t.sp[a][b];
            cm.n[p + 1][q + 1] = t.n[a][b];
        }
    }
}

void ResidualRange(CurveFitRecord& rec, const CaseMatrix& setup) {
    // The terms and coefficients read once; the fitted value as Fitted works it out.
    const int terms = static_cast<int>(rec.terms.size());
    const int* codes = rec.terms.data();
    const double* b = rec.result.b.data() + 1;
    const double intercept = rec.result.intercept;
    float lo = std::numeric_limits<float>::max();
    float hi = -std::numeric_limits<float>::max();
    const float* w = setup.Col(0);
    const float* ys = setup.Col(kY);
    const float* xs = setup.Col(kX);
    const std::int32_t count = setup.Count();
    for (std::int32_t e = 1; e <= count; ++e) {
        if (w[e] == 0 || IsMissing(ys[e]) || IsMissing(xs[e])) continue;
        double fitted = intercept;
        bool defined = true;
        for (int i = 0; i < terms && defined; ++i) {
            double t = 0;
            defined = CurveTermValue(codes[i], xs[e], t);
            fitted += b[i] * t;
        }
        if (!defined) continue;
        const auto residual = static_cast<float>(ys[e] - fitted);
        lo = std::min(lo, residual);
        hi = std::max(hi, residual);
    }
    rec.residualMin = lo;
    rec.residualMax = hi;
}

}  // namespace

CurveFitRecord::CurveFitRecord() : corr(std::make_unique<CorrelationMatrix>()) {
    corr->deletion = kListwise;
    corr->oneTailed = 1;
    result.corr = corr.get();
}

bool CurveFitRecord::Unavailable(int code) const {
    switch (code) {
        case kCurveLog:
            return logUnavailable;
        case kCurveSqrt:
            return sqrtUnavailable;
        case kCurveRecip:
            return recipUnavailable;
        default:
            return false;
    }
}

CurveFitModel CurveFitRecord::Model() const {
    CurveFitModel m;
    m.intercept = result.intercept;
    m.termCount = fitTerms;
    for (int i = 0; i < fitTerms && std::size_t(i) < terms.size(); ++i) {
        m.coefficients.push_back(result.b[std::size_t(i + 1)]);
        m.termTypes.push_back(static_cast<std::int16_t>(terms[std::size_t(i)]));
    }
    return m;
}

bool CurveFitRecord::Fitted(double x, double& out) const {
    double v = result.intercept;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        double t = 0;
        if (!CurveTermValue(terms[i], x, t)) return false;
        v += result.b[i + 1] * t;
    }
    out = v;
    return true;
}

bool CurveFitScan(CurveFitRecord& rec, CaseBlockSource& data, CaseMatrix& setup) {
    rec.sumsValid = false;
    if (!rec.dataLoaded) {
        if (!LoadAllCases(data, setup)) {
            rec.summary = CurveScanSummary{};
            return false;
        }
        rec.dataLoaded = true;
    }
    MarkRemovedCases(setup, rec.removed.Cases(), kY);
    Summarise(rec, setup);
    if (rec.summary.NoVariance()) return true;
    // The sums of the polynomial terms and of the functions chosen; the others' when first chosen.
    int codes = (1 << kCurveLinear) | (1 << kCurveSquare) | (1 << kCurveCube);
    for (int code : CurveTermList(rec.mask)) codes |= 1 << code;
    AccumulateSums(rec, setup, codes);
    rec.sumsValid = true;
    return true;
}

int CurveFitCompute(CurveFitRecord& rec, const CaseMatrix& setup) {
    const std::vector<int> list = CurveTermList(rec.mask);
    if (!rec.sumsValid || list.empty()) return 0;
    int needed = rec.sumsCodes;
    for (int code : list) needed |= 1 << code;
    if (needed != rec.sumsCodes) AccumulateSums(rec, setup, (1 << (kCurveYCode + 1)) - 2);
    const int n = static_cast<int>(list.size()) + 1;
    const double N = rec.sums.totalN;
    if (N - 2 - n <= 0) {
        ReportMessage(kCurveNotEnoughCases, kCaption, MsgIcon::Warning);
        return 0;
    }
    std::vector<int> codes = list;
    codes.push_back(kCurveYCode);
    FillMatrix(*rec.corr, rec.sums, codes);
    // The gain is measured against the fit shown before this one, in full precision.
    const double previous = rec.fitTerms > 0 ? rec.result.ssRegression : 0.0;
    RegressResult trial = rec.result;
    trial.corr = rec.corr.get();
    if (!RegressFromCovariance(trial)) return 0;
    rec.result = trial;
    rec.terms = list;
    rec.fitTerms = static_cast<int>(list.size());
    rec.incrementalF = rec.incrementalProb = 0;
    if (rec.lastAdded != 0) {
        const double terms = n - 1;
        rec.incrementalF = (trial.ssRegression - previous) / trial.msResidual;
        rec.incrementalProb = FProbability(rec.incrementalF, 1.0f, float(N - 1 - terms));
    }
    ResidualRange(rec, setup);
    return 1;
}

bool CurveFitSwitch(CurveFitRecord& rec, const CaseMatrix& setup, int code, bool on) {
    const CurveFunction* f = CurveFunctionOf(code);
    if (f == nullptr) return false;
    if (on) {
        if ((rec.mask & f->bit) != 0) return true;
        if (!rec.sumsValid || !rec.Available(code)) return false;
        if (rec.mask != 0) rec.lastAdded = code;
        rec.mask |= f->bit;
    } else {
        rec.mask &= ~f->bit;
        rec.lastAdded = 0;
    }
    if (rec.mask == 0) {
        rec.fitTerms = 0;
        return true;
    }
    if (CurveFitCompute(rec, setup)) return true;
    rec.mask &= ~f->bit;
    rec.lastAdded = 0;
    if (rec.mask == 0 || !CurveFitCompute(rec, setup)) rec.fitTerms = 0;
    return !on;
}

void CurveFitClearFunctions(CurveFitRecord& rec) {
    rec.mask = 0;
    rec.lastAdded = 0;
    rec.fitTerms = 0;
    rec.incrementalF = rec.incrementalProb = 0;
}

}  // namespace tb
