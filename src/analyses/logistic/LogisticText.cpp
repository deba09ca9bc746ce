#include "analyses/logistic/LogisticText.h"

#include <cmath>

#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "platform/CNumber.h"
#include "platform/FormatNumber.h"

namespace tb {

namespace {

constexpr double kToleranceCeiling = 0.999999;

std::string SubsetLine(const LogisticTextSource& s) {
    std::string out;
    if (s.file && s.setup && s.setup->conditions > 0)
        GetSubsetText(*s.file, *s.setup, out, s.presentation != 0);
    return out;
}

std::string WeightLine(const LogisticTextSource& s) {
    if (!s.file) return {};
    const int weight = s.file->header.WeightVar();
    std::string name;
    if (weight <= 0 || GetVarName(*s.file, weight, name) != 0) return {};
    return "Weight Variable:    " + name;
}

std::string MissingNamesLine(const LogisticTextSource& s) {
    std::string out;
    if (s.file && !s.presentation) GetMissingNamesText(*s.file, out, true);
    return out;
}

// The optional lines: subset, weight, missing names, each only when it has something.
void AddSettingLines(const LogisticTextSource& s, LogisticLines& lines) {
    for (const std::string& line : {SubsetLine(s), WeightLine(s), MissingNamesLine(s)})
        if (!line.empty()) lines.push_back(line);
}

std::string DependentLine(const LogisticResult& r) {
    return "Dependent Variable: " + r.names[1] + " \t";
}

}  // namespace

std::string LogisticIterationLine(const LogisticResult& r) {
    if (r.iterationResult > 0)
        return CFormat("%d iterations performed at %.6f tolerance", r.iterationResult, r.tolerance);
    return CFormat("CONVERGENCE NOT ACHIEVED for %d iterations performed at %.6f tolerance",
                   -r.iterationResult, r.tolerance);
}

// "%d", not "%.d": a precision of zero prints nothing for 0, and no missing case shows 0.
std::string LogisticCountLine(const LogisticResult& r) {
    return CFormat("N: %.0f          Missing: %d", r.N, r.missingWeight);
}

LogisticLines LogisticRegressLines(const LogisticTextSource& s, const LogisticResult& r) {
    LogisticLines lines = {"Logistic Regression", "LOGISTIC REGRESSION COEFFICIENTS"};
    AddSettingLines(s, lines);
    lines.insert(lines.end(),
                 {"", LogisticCountLine(r), "", LogisticIterationLine(r), "", DependentLine(r),
                  r.oneTailed ? "(1-tailed test)" : "(2-tailed test)", ""});
    return lines;
}

LogisticLines LogisticCovarLines(const LogisticTextSource& s, const LogisticResult& r) {
    LogisticLines lines = {"Logistic Regression",
                           "ESTIMATED APPROXIMATE COVARIANCE-VARIANCE MATRIX", "",
                           LogisticCountLine(r), ""};
    AddSettingLines(s, lines);
    return lines;
}

LogisticLines LogisticModelLines(const LogisticTextSource& s, const LogisticResult& r) {
    const int d = s.decimals;
    LogisticLines lines = {"Logistic Regression",
                           "PREDICTIONS/CHI-SQUARE",
                           "",
                           LogisticCountLine(r),
                           "",
                           CFormat("-2 LOG LIKELIHOOD = %.*f", d, double(r.minus2LL)),
                           "",
                           CFormat("CHI-SQUARE = %.*f         DF = %d        PROB. = %.*f", d,
                                   r.chiSquare, r.Df(), d, r.chiProb),
                           "",
                           CFormat("PREDICTIONS USING %.2f RULE", double(r.rule)),
                           "Column = PREDICTED, Row = OBSERVED",
                           ""};
    if (s.setup && s.file && s.setup->conditions > 0) {
        std::string names;
        for (int i = 1; i <= s.setup->conditions; ++i) {
            std::string name;
            const int entry = s.setup->firstCondition + i - 1;
            GetVarName(*s.file, s.setup->vars[std::size_t(entry)].number, name);
            names += (i > 1 ? ",\t" : "") + name;
        }
        lines.insert(lines.end(), {"Subset:    " + names, ""});
    }
    const std::string weight = WeightLine(s);
    if (!weight.empty()) lines.insert(lines.end(), {weight, ""});
    lines.push_back(DependentLine(r));
    return lines;
}

std::string LogisticSavedDescription(const LogisticResult& r) {
    const auto coef = [&r](int j) { return FormatNumber(r.b[std::size_t(j)], 3, 10); };
    std::string out = "Residual -- Dependent: " + r.names[1] + ";  Independent: " + r.names[3] +
                      " (" + coef(2) + ")";
    for (int j = 3; j <= r.n; ++j)
        out += ",  " + r.names[std::size_t(j + 1)] + " (" + coef(j) + ")";
    return out + ";  Constant = " + coef(1);
}

std::string LogisticConvergeCheck(std::string_view toleranceText, std::string_view limitText,
                                  double& tolerance, std::int32_t& limit) {
    // The dialog holds single precision: the shown current value reads back as itself.
    const float t = static_cast<float>(ParseDoublePrefix(toleranceText, nullptr));
    if (t < static_cast<float>(tolerance))
        return CFormat("Tolerance level cannot be set lower than %.6f", tolerance);
    if (t > kToleranceCeiling) return "Tolerance level must be lower than .999999";
    tolerance = t;
    const double m = std::trunc(ParseDoublePrefix(limitText, nullptr));
    if (m < limit) return CFormat("Number of Iterations cannot be set lower than %d", limit);
    if (m > kLogisticMaxIterations) return "Number of Iterations cannot be set greater than 2000";
    limit = static_cast<std::int32_t>(m);
    return {};
}

std::string LogisticRuleCheck(std::string_view text, float& rule) {
    const double x = ParseDoublePrefix(text, nullptr);
    if (x < 0.001 || x > 0.999) return kLogisticRuleOutOfRange;
    rule = static_cast<float>(x);
    return {};
}

}  // namespace tb
