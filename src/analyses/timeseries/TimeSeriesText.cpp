#include "analyses/timeseries/TimeSeriesText.h"

#include "analyses/timeseries/TimeSeriesEstimate.h"
#include "platform/CNumber.h"
#include "stats/Probability.h"
#include "platform/FormatNumber.h"

namespace tb {
namespace {

const char* const kEnd = "\r\n";

std::string Num(double v, int d) {
    return FormatNumber(v, d, 10);
}

// The part of the text that depends on the ranges and the Cochrane-Orcutt pass.
std::string PeriodLines(const TimeSeriesRecord& r, int d) {
    std::string out;
    if (r.firstUsable != r.sampleFirst || r.estLast != r.sampleLast || r.fcLast > 0) {
        out += "Statistics based on period " + r.CaseName(r.firstUsable) + " through " +
               r.CaseName(r.estLast) + kEnd;
    }
    if (r.fcLast > 0) {
        out += CFormat(
            "%s forecast evaluation (%s through %s):", r.dynamicForecast ? "Dynamic" : "Static",
            r.CaseName(r.fcFirst).c_str(), r.CaseName(r.fcLast).c_str());
        out += kEnd;
        out += "Mean absolute error: " + Num(r.mae, d) + kEnd;
        out += "Root mean squared error: " + Num(r.rmse, d) + kEnd;
        out += "Mean absolute percentage error: " + Num(r.mape, d) + kEnd;
    }
    if (r.coIterations > 0) {
        out += CFormat("Iteration %d of Cochrane Orcutt procedure (r is %s)", r.coIterations,
                       Num(r.rho, d).c_str());
        out += kEnd;
    }
    return out;
}

}  // namespace

std::string TimeSeriesName(const TimeSeriesRecord& r, int j) {
    if (j < 0 || j >= kTsSlots) return {};
    std::string s = r.names[std::size_t(j)];
    const std::size_t nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void TimeSeriesAnovaF(TimeSeriesRecord& r) {
    r.F = 0;
    r.probF = kNoProbability;
    if (r.dfRegression <= 0 || r.dfResidual <= 0 || r.ssResidual <= 0) return;
    r.F = (r.ssRegression / r.dfRegression) / (r.ssResidual / r.dfResidual);
    r.probF = FProbability(r.F, float(r.dfRegression), float(r.dfResidual));
}

std::string TimeSeriesAnovaText(TimeSeriesRecord& r, const std::string& missingNames,
                                int presentation, int d) {
    const int k = r.Regressors();
    std::string out = "Analysis of Variance";
    out += kEnd;
    out += "Dependent Variable: " + TimeSeriesName(r, k + 1) + " \t" + kEnd;
    if (!missingNames.empty() && !presentation) out += missingNames + kEnd;
    out += "Sample:  " + r.sampleFirstText + "  " + r.sampleLastText + kEnd;
    out += CFormat("N: %d          Missing: %d", r.N, r.missingCount);
    out += kEnd;
    out += "Multiple R-Square = " + Num(r.rSquare, d);
    out += presentation ? kEnd : "     ";
    out += "Y-Intercept = " + Num(r.intercept, d) + kEnd;
    out += PeriodLines(r, d);
    out += "Durbin-Watson = " + Num(r.durbinWatson, d) + kEnd;
    if (r.durbinWatson > -1 && r.dwTable != nullptr && r.dwTable->IsOpen()) {
        const std::string sentence = r.dwTable->Judge(r.durbinWatson, r.N, k);
        if (!sentence.empty()) out += sentence + kEnd;
        out += "Tables of significance for Durbin-Watson used by permission from:";
        out += kEnd;
        out.append(kDwSourceLine).append(kEnd);
    }
    if (r.breuschGodfrey > -1) {
        const double p = ChiSquareTailProbability(r.breuschGodfrey, 1);
        out += CFormat("Breusch-Godfrey test: %.*f  df = %d  prob. %.*f", d, r.breuschGodfrey, 1, d,
                       p);
        out += kEnd;
    }
    return out;
}

std::string TimeSeriesCorreText(const TimeSeriesRecord& r, const std::string& subset,
                                const std::string& weightName, const std::string& missingNames,
                                int presentation) {
    std::string out = "Correlation Coefficients";
    out += kEnd;
    if (!subset.empty()) out += subset + kEnd;
    if (!weightName.empty()) out += "Weight Variable:    " + weightName + kEnd;
    if (!missingNames.empty() && !presentation) out += missingNames + kEnd;
    out += "Sample:  " + r.sampleFirstText + "  " + r.sampleLastText + kEnd;
    out += CFormat("N: %d     Missing: %d", r.N, r.missingCount);
    out += kEnd;
    out += "Significance Levels: ** =.01, * =.05";
    return out;
}

std::string TimeSeriesMeansText(const TimeSeriesRecord& r, const std::string& missingNames,
                                int presentation) {
    std::string out = "Means, Standard Deviations and Number of Cases for each Variable";
    out += kEnd;
    if (!missingNames.empty() && !presentation) out += missingNames + kEnd;
    out += "Sample:  " + r.sampleFirstText + "  " + r.sampleLastText + kEnd;
    return out;
}

std::string TimeSeriesSavedLabel(const TimeSeriesRecord& r, bool residual) {
    const int k = r.Regressors();
    const auto coefficient = [&r](int j) { return Num(r.b[std::size_t(j)], 3); };
    const std::string dep = TimeSeriesName(r, k + 1), first = TimeSeriesName(r, 1);
    const std::string b1 = k >= 1 ? coefficient(1) : std::string();
    std::string s = residual ? CFormat("Residual -- Dependent: %s;  Independent: %s (%s)",
                                       dep.c_str(), first.c_str(), b1.c_str())
                             : CFormat(" Fitted Values -- Dependent: %s;  Regressors: %s (%s)",
                                       dep.c_str(), first.c_str(), b1.c_str());
    for (int j = 2; j <= k; ++j)
        s += CFormat(",  %s (%s)", TimeSeriesName(r, j).c_str(), coefficient(j).c_str());
    s += ";  Constant = " + Num(r.intercept, 3);
    return s;
}

}  // namespace tb
