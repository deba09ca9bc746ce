// The logistic regression's texts and the checks of its two small dialogs.
#include <gtest/gtest.h>

#include <algorithm>

#include "analyses/logistic/LogisticText.h"

namespace tb::test {
namespace {

LogisticResult Named(int independents) {
    LogisticResult r;
    r.failed = 0;
    r.n = independents + 1;
    r.listCount = r.n + 1;
    r.names[1] = "SURVIVED";
    r.names[2] = "CONSTANT";
    const char* names[] = {"CLASS", "SEX", "AGE"};
    for (int i = 0; i < independents; ++i) r.names[std::size_t(i + 3)] = names[i];
    const double b[] = {-1.5056, -0.27834, 2.058, -0.5114};
    for (int j = 1; j <= r.n; ++j) r.b[std::size_t(j)] = b[j - 1];
    return r;
}

TEST(LogisticText, IterationAndCountLines) {
    LogisticResult r = Named(1);
    r.iterationResult = 6;
    r.tolerance = double(0.006f);
    EXPECT_EQ(LogisticIterationLine(r), "6 iterations performed at 0.006000 tolerance");
    r.iterationResult = -25;
    EXPECT_EQ(LogisticIterationLine(r),
              "CONVERGENCE NOT ACHIEVED for 25 iterations performed at 0.006000 tolerance");
}

// Whole numbers of the texts show every value, 0 included: no missing case reads "Missing: 0",
// and a model of the constant alone has 0 degrees of freedom.
TEST(LogisticText, CountsShowZero) {
    struct Row {
        int independents;
        std::int32_t missing;
        const char* count;
        const char* chiSquare;
    };
    const Row rows[] = {
        {3, 0, "N: 2201          Missing: 0",
         "CHI-SQUARE = 470.246         DF = 3        PROB. = 0.000"},
        {1, 1, "N: 2201          Missing: 1",
         "CHI-SQUARE = 470.246         DF = 1        PROB. = 0.000"},
        {0, 12, "N: 2201          Missing: 12",
         "CHI-SQUARE = 470.246         DF = 0        PROB. = 0.000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        LogisticResult r = Named(row.independents);
        r.N = 2201;
        r.missingWeight = row.missing;
        r.chiSquare = 470.2456;
        r.chiProb = 0;
        LogisticTextSource source;
        source.decimals = 3;
        EXPECT_EQ(LogisticCountLine(r), row.count);
        const LogisticLines model = LogisticModelLines(source, r);
        ASSERT_GE(model.size(), 8u);
        EXPECT_EQ(model[3], row.count);
        EXPECT_EQ(model[7], row.chiSquare);
        for (const LogisticLines& lines :
             {LogisticRegressLines(source, r), LogisticCovarLines(source, r)})
            EXPECT_NE(std::find(lines.begin(), lines.end(), row.count), lines.end());
    }
}

TEST(LogisticText, SavedDescriptionNamesEveryTerm) {
    EXPECT_EQ(LogisticSavedDescription(Named(1)),
              "Residual -- Dependent: SURVIVED;  Independent: CLASS (-0.278);  Constant = -1.506");
    EXPECT_EQ(LogisticSavedDescription(Named(3)),
              "Residual -- Dependent: SURVIVED;  Independent: CLASS (-0.278),  SEX (2.058),  AGE "
              "(-0.511);  Constant = -1.506");
}

TEST(LogisticText, ModelLinesWithoutSubsetOrWeight) {
    LogisticResult r = Named(3);
    r.N = 2201;
    r.minus2LL = 2299.2112f;
    r.chiSquare = 470.2456;
    r.chiProb = 0;
    r.rule = 0.5f;
    const LogisticLines lines = LogisticModelLines({}, r);
    const LogisticLines want = {"Logistic Regression",
                                "PREDICTIONS/CHI-SQUARE",
                                "",
                                "N: 2201          Missing: 0",
                                "",
                                "-2 LOG LIKELIHOOD = 2299.211",
                                "",
                                "CHI-SQUARE = 470.246         DF = 3        PROB. = 0.000",
                                "",
                                "PREDICTIONS USING 0.50 RULE",
                                "Column = PREDICTED, Row = OBSERVED",
                                "",
                                "Dependent Variable: SURVIVED \t"};
    EXPECT_EQ(lines, want);
    r.oneTailed = 0;
    const LogisticLines regress = LogisticRegressLines({}, r);
    ASSERT_GE(regress.size(), 3u);
    EXPECT_EQ(regress[regress.size() - 2], "(2-tailed test)");
}

struct ConvergeCase {
    const char* tolerance;
    const char* limit;
    const char* message;  // empty: taken
};

// The current values are 0.006 (as the defaults keep it, in single precision) and 25.
TEST(LogisticText, ConvergeDialogChecks) {
    const ConvergeCase cases[] = {
        {"0.006000", "25", ""},
        {"0.01", "40", ""},
        {"0.005", "40", "Tolerance level cannot be set lower than 0.006000"},
        {"1.0", "40", "Tolerance level must be lower than .999999"},
        {"0.01", "24", "Number of Iterations cannot be set lower than 25"},
        {"0.01", "2000", ""},
        {"0.01", "2001", "Number of Iterations cannot be set greater than 2000"},
    };
    for (const ConvergeCase& c : cases) {
        SCOPED_TRACE(std::string(c.tolerance) + " " + c.limit);
        double tolerance = double(0.006f);
        std::int32_t limit = 25;
        EXPECT_EQ(LogisticConvergeCheck(c.tolerance, c.limit, tolerance, limit), c.message);
        if (*c.message == 0) {
            EXPECT_FLOAT_EQ(float(tolerance), std::stof(c.tolerance));
            EXPECT_EQ(limit, std::stoi(c.limit));
        }
    }
}

TEST(LogisticText, NewRuleRange) {
    for (const char* ok : {"0.001", ".999", "0.3"}) {
        float rule = 0.5f;
        EXPECT_EQ(LogisticRuleCheck(ok, rule), "") << ok;
        EXPECT_FLOAT_EQ(rule, std::stof(ok));
    }
    for (const char* bad : {"0.0005", "0.9995", "", "x"}) {
        float rule = 0.5f;
        EXPECT_EQ(LogisticRuleCheck(bad, rule), "Value out of range.") << bad;
        EXPECT_EQ(rule, 0.5f);
    }
}

}  // namespace
}  // namespace tb::test
