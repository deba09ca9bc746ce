#include "analyses/anova/AnovaReport.h"

#include <algorithm>
#include <cmath>

#include "datastore/DataSetFile.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "grid/OutputTable.h"
#include "platform/CNumber.h"

namespace tb {

std::string AnovaTitle(int variant, std::string_view panel) {
    return std::string(variant == kTTestVariant ? "t Test:  " : "ANOVA:  ") + std::string(panel);
}

const char* AnovaCaption(int variant) {
    return variant == kTTestVariant ? "t Test" : "ANOVA";
}

AnovaCheck CheckAnovaResults(const AnovaResults& r, int variant) {
    if (r.totalN == 0) return AnovaCheck::NoData;
    if (r.groupCount <= 1) return AnovaCheck::OneGroup;
    if (r.depMin == r.depMax) return AnovaCheck::ConstantDependent;
    if (variant == kTTestVariant && r.groupCount != 2) return AnovaCheck::NotTwoGroups;
    return AnovaCheck::Ok;
}

const char* AnovaCheckMessage(AnovaCheck check) {
    switch (check) {
        case AnovaCheck::NoData:
            return kAnovaNoDataMessage;
        case AnovaCheck::OneGroup:
            return kAnovaOneGroupMessage;
        case AnovaCheck::ConstantDependent:
            return kAnovaConstantMessage;
        case AnovaCheck::NotTwoGroups:
            return kAnovaSwitchQuestion;
        case AnovaCheck::Ok:
            break;
    }
    return "";
}

std::string AnovaIndependentProblem(const VarInfo& info) {
    if (info.width > 0) return kAnovaDecimalMessage;
    const double range = double(info.maximum) - double(info.minimum) + 1;
    if (range > kAnovaMaxCategories) return kAnovaRangeMessage;
    return {};
}

std::string AnovaCell::Shown() const {
    return number ? OutputNumberText(value, decimals, flags, 10) : text;
}

std::vector<std::string> AnovaSetupLines(DataSetFile& f, const CaseMatrix& setup,
                                         bool presentation) {
    std::vector<std::string> lines;
    if (setup.conditions > 0) {
        std::string subset;
        GetSubsetText(f, setup, subset, presentation);
        if (!subset.empty()) lines.push_back(subset);
    }
    if (const int w = f.header.WeightVar(); w > 0) {
        std::string name;
        if (GetVarName(f, w, name) == 0) lines.push_back("Weight Variable:    " + name);
    }
    if (!presentation) {
        std::string missing;
        GetMissingNamesText(f, missing, true);
        if (!missing.empty()) lines.push_back(missing);
    }
    return lines;
}

namespace {

void AddHead(AnovaTable& t, const AnovaTableInput& in) {
    for (const std::string& s : in.setupLines) t.lines.push_back(s);
}

std::string NonLinearityLine(const AnovaResults& r, int d) {
    if (r.dfBetween == 1) return "Not appropriate when only 2 categories for Independent Variable.";
    if (!r.nonlinComputed)
        return CFormat("R Square  =  %.*f     F  =  %s     Prob.  =  %s", d, r.rSquare,
                       kAnovaNotComputable, kAnovaNotComputable);
    return CFormat("R Square  =  %.*f     F  =  %.*f     Prob.  =  %.*f", d, r.rSquare, d,
                   r.nonlinF, d, r.nonlinProb);
}

AnovaCell MaybeNumber(bool computed, double v, int d) {
    return computed ? AnovaCell::Number(v, d) : AnovaCell::Text(kAnovaNotComputable);
}

}  // namespace

AnovaTable BuildAnovaTable(const AnovaTableInput& in) {
    const AnovaResults& r = *in.results;
    const int d = in.decimals;
    const bool t = in.variant == kTTestVariant;
    AnovaTable out;
    out.title = AnovaTitle(in.variant, "ANOVA");
    out.lines = {"Analysis Of Variance", "Dependent Variable: " + in.dependentName + " \t",
                 "Independent Variable: " + in.independentName + " \t",
                 CFormat("N: %.0f          Missing: %.0f", r.totalN, r.missingN)};
    AddHead(out, in);
    out.lines.push_back(" ");
    out.lines.push_back(CFormat("ETA Square  =  %.*f", d, r.etaSquare));
    if (!(in.presentation && in.weighted && in.subset)) out.lines.push_back(" ");
    if (!t) {
        out.lines.push_back("TEST FOR NON-LINEARITY:");
        out.lines.push_back(NonLinearityLine(r, d));
    }
    out.corner = "Source";
    // The t is shown unsigned, so its probability is the two-tailed one of F.
    out.columnHeadings = {"Sum of Squares", "DF", "Mean Square", t ? "t" : "F",
                          t ? "Prob. (2-tailed)" : "Prob."};
    out.rowHeadings = {"Between", "Within", "TOTAL"};
    const AnovaCell blank = AnovaCell::Text("");
    const double f = t ? std::sqrt(r.fValue) : r.fValue;
    out.rows.push_back({AnovaCell::Number(r.ssBetween, d), AnovaCell::Number(r.dfBetween, 0),
                        MaybeNumber(r.msBetweenComputed, r.msBetween, d),
                        MaybeNumber(r.fComputed, f, d),
                        r.fComputed ? AnovaCell::Fixed(r.fProb, d)
                                    : AnovaCell::Text(kAnovaNotComputable)});
    out.rows.push_back({AnovaCell::Number(r.ssWithin, d), AnovaCell::Number(r.dfWithin, 0),
                        MaybeNumber(r.msWithinComputed, r.msWithin, d), blank, blank});
    out.rows.push_back(
        {AnovaCell::Number(r.ssTotal, d), AnovaCell::Number(r.dfTotal, 0), blank, blank, blank});
    return out;
}

std::string SignificanceSentence(double prob, int decimals) {
    const char* fmt =
        prob >= 0.05
            ? "Difference of means across groups is NOT statistically significant (Prob. = %.*f)"
            : "Difference of means across groups is statistically significant (Prob. = %.*f)";
    return CFormat(fmt, decimals, prob);
}

AnovaTable BuildMeansTable(const AnovaTableInput& in) {
    const AnovaResults& r = *in.results;
    const int d = in.decimals;
    AnovaTable out;
    out.title = AnovaTitle(in.variant, "Means");
    out.lines = {"Means, Standard Deviations and Number of Cases of Dependent Var: " +
                     in.dependentName + " \t",
                 "by Categories of Independent Var: " + in.independentName + " \t"};
    AddHead(out, in);
    out.lines.push_back(r.fComputed ? SignificanceSentence(r.fProb, d)
                                    : "Difference of means across groups: Prob. " +
                                          std::string(kAnovaNotComputable));
    out.columnHeadings = {"N", "Mean", "Std.Dev."};
    const AnovaCell na = AnovaCell::Text("N/A");
    for (int v = in.groupMinimum; v <= r.lastGroupValue; ++v) {
        const std::size_t k = std::size_t(v - in.groupMinimum);
        if (k >= r.groupN.size()) break;
        const std::size_t label = k + 1;
        out.rowHeadings.push_back(in.labelsPresent && label < in.groupLabels.size()
                                      ? in.groupLabels[label]
                                      : CFormat("%2d", v));
        const double n = r.groupN[k];
        out.rows.push_back({AnovaCell::Number(n, 0),
                            n != 0 ? AnovaCell::Number(r.groupMean[k], d) : na,
                            n > 1 ? AnovaCell::Number(r.groupSD[k], d) : na});
    }
    return out;
}

AnovaYRange AnovaGraphRange(const AnovaResults& r) {
    AnovaYRange y{r.depMin, r.depMax};
    for (std::size_t k = 0; k < r.groupN.size(); ++k) {
        if (r.groupN[k] == 0) continue;
        y.low = std::min(y.low, r.groupMean[k] - r.groupSD[k]);
        y.high = std::max(y.high, r.groupMean[k] + r.groupSD[k]);
    }
    return y;
}

}  // namespace tb
