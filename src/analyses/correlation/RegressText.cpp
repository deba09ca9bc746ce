#include "analyses/correlation/RegressText.h"

#include <cmath>

#include "analyses/correlation/CorreText.h"
#include "platform/CNumber.h"
#include "stats/CorrelationStars.h"
#include "platform/FormatNumber.h"

namespace tb {

namespace {

std::string NameOf(const CorrelationMatrix& cm, int i) {
    return cm.names[static_cast<std::size_t>(i)].data();
}

}  // namespace

std::string RegressAnovaText(DataSetFile& f, const CaseMatrix& setup, const RegressRun& run,
                             int presentation, int decimals) {
    const CorrelationMatrix& cm = *run.corr;
    const RegressResult& r = run.result;
    std::string out = "Analysis of Variance\r\n";
    out += "Dependent Variable: " + NameOf(cm, cm.varCount) + " \t\r\n";
    if (!run.failed)
        out += CFormat("N: %.0f          Missing: %.0f\r\n", cm.n[0][0], RegressMissingWeight(cm));
    out += SettingLines(f, setup, presentation);
    if (run.failed) {
        out.append(kNotComputableLine).append("\r\n");
    } else {
        out += "Multiple R-Square = " + FormatResult(r.rSquare, decimals, 10);
        out += presentation ? "\r\n" : "     ";
        out += "Y-Intercept = " + FormatResult(r.intercept, decimals, 10) + "\r\n";
        out += "Standard error of the estimate = " +
               FormatResult(std::sqrt(r.msResidual), decimals, 10) + "\r\n";
    }
    out += DeletionLine(cm.deletion, cm.oneTailed, presentation, kRegressSignificance);
    return out;
}

std::string RegressCorreText(DataSetFile& f, const CaseMatrix& setup, const RegressRun& run,
                             int presentation, int decimals) {
    const CorrelationMatrix& cm = *run.corr;
    std::string out = "Correlation Coefficients\r\n";
    out += SettingLines(f, setup, presentation);
    if (run.failed) {
        out.append(kNotComputableLine).append("\r\n");
    } else if (cm.deletion != kPairwise) {
        out += CFormat("N: %.0f     Missing: %.0f\r\n", cm.n[0][0], cm.missingWeight);
        out += AlphaLine(cm.alpha, decimals) + "\r\n";
    } else {
        out += CFormat("Smallest pairwise N: %.0f\r\n", cm.n[0][0]);
    }
    out += DeletionLine(cm.deletion, cm.oneTailed, presentation, kSignificanceLevels);
    return out;
}

std::string RegressMeansText(DataSetFile& f, const CaseMatrix& setup, const RegressRun& run,
                             int presentation) {
    std::string out = "Means, Standard Deviations and Number of Cases for each Variable\r\n";
    out += SettingLines(f, setup, presentation);
    if (run.failed) out.append(kNotComputableLine).append("\r\n");
    return out;
}

double RegressMissingWeight(const CorrelationMatrix& cm) {
    // Pairwise, N is the smallest pair's: the cases outside it are the ones it misses, so
    // that N and Missing add up to the sample as they do listwise.
    return cm.deletion == kPairwise ? cm.sampleWeight - cm.n[0][0] : cm.missingWeight;
}

int CoefficientStars(double probT) {
    return SignificanceStars(probT);
}

}  // namespace tb
