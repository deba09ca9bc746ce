// The correlation and regression views' texts and the regression run, on the STATES sample.
#include <gtest/gtest.h>

#include <memory>

#include "CorreStatesFixture.h"
#include "../../shell/DataSetMaker.h"
#include "support/ReferenceCsv.h"
#include "support/TestSupport.h"
#include "analyses/correlation/CorreText.h"
#include "analyses/correlation/RegressRun.h"
#include "analyses/correlation/RegressText.h"
#include "platform/CNumber.h"
#include "platform/RecordingReporter.h"
#include "stats/CorrelationStars.h"

namespace tb::test {
namespace {

class CorreTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(states.Open()); }
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    StatesData states;
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CorreTextTest, FiveVariablesListwiseAndPairwise) {
    CaseMatrix setup = states.Setup({kPop75, kIncome, kIlliteracy, kLifeExp, kMurder76});
    auto cm = std::make_unique<CorrelationMatrix>();
    for (std::int16_t deletion : {kListwise, kPairwise}) {
        SCOPED_TRACE(deletion);
        cm->deletion = deletion;
        cm->oneTailed = 0;
        ASSERT_EQ(RunCorrelation(*cm, states.file, setup), 1);
        EXPECT_STREQ(cm->names[2].data(), "INCOME");
        const std::string text = CorreViewText(states.file, setup, *cm, 0, 3, true);
        EXPECT_EQ(Has(text, "N: 50     Missing: 0\r\n"), deletion == kListwise) << text;
        EXPECT_EQ(Has(text, "Cronbach's alpha: "), deletion == kListwise) << text;
        EXPECT_TRUE(text.starts_with("Correlation Coefficients\r\n")) << text;
        EXPECT_TRUE(
            text.ends_with(" deletion (2-tailed test)     " + std::string(kSignificanceLevels)))
            << text;
        // Illiteracy and murder rate: r = .70 over 50 states, significant at .01.
        const CorreCell c = CorreCellAt(*cm, 3, 5);
        EXPECT_NEAR(c.value, 0.703, 0.001);
        EXPECT_EQ(c.stars, 2);
        EXPECT_EQ(c.count, deletion == kPairwise ? 50.0f : -1.0f);
        const CorreCell diagonal = CorreCellAt(*cm, 4, 4);
        EXPECT_EQ(diagonal.value, 1.0);
        EXPECT_EQ(diagonal.stars, 0);
        EXPECT_EQ(diagonal.count, deletion == kPairwise ? 50.0f : -1.0f);
    }
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(CorreTextTest, LinesOfTheSettings) {
    struct Case {
        const char* name;
        double alpha;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{
             {"value", 0.5, "Cronbach's alpha: 0.500"},
             {"negative", kAlphaNegative,
              "Cronbach's alpha: Not calculated--negative correlations"},
             {"no variance", kAlphaNoVariance, "Cronbach's alpha: Not calculated--no variance"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlphaLine(c.alpha, 3), c.line);
    }
    EXPECT_EQ(DeletionLine(kListwise, 1, 0, "S"), "LISTWISE deletion (1-tailed test)     S");
    EXPECT_EQ(DeletionLine(kPairwise, 0, 1, "S"), "PAIRWISE deletion (2-tailed test)\r\nS");
}

// One state leaves every variable constant: pairwise correlations cannot be computed, and the
// user is told so instead of seeing zeros.
TEST_F(CorreTextTest, PairwiseFailureIsReportedAndNotShown) {
    CaseMatrix setup = states.Setup({kIncome, kIlliteracy});
    states.AddRange(setup, kArea, 566432, 566432);
    auto cm = std::make_unique<CorrelationMatrix>();
    cm->deletion = kPairwise;
    EXPECT_EQ(RunCorrelation(*cm, states.file, setup), 0);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kCorreNotComputable});
    const std::string text = CorreViewText(states.file, setup, *cm, 0, 3, false);
    EXPECT_TRUE(Has(text, "Subset:  AREA")) << text;
    EXPECT_TRUE(Has(text, "\r\nNot computable\r\n")) << text;
}

class RegressRunTest : public CorreTextTest {
protected:
    RegressRun run;
    int switched = 0;
    int Compute(CaseMatrix& setup) {
        return run.Compute(states.file, setup, [this] { ++switched; });
    }
};

TEST_F(RegressRunTest, FourIndependentsAndTheirTexts) {
    // Life expectancy on population, income, illiteracy and murder rate.
    CaseMatrix setup = states.Setup({kPop75, kIncome, kIlliteracy, kMurder76, kLifeExp});
    run.corr->deletion = kPairwise;
    ASSERT_EQ(Compute(setup), 1);
    EXPECT_EQ(run.failed, 0);
    EXPECT_EQ(run.Independents(), 4);
    EXPECT_EQ(run.result.dfResidual, 45.0);
    const std::string corre = RegressCorreText(states.file, setup, run, 0, 3);
    // The pairwise count is the smallest pair's N, and says so.
    EXPECT_TRUE(Has(corre, "Smallest pairwise N: 50\r\n")) << corre;
    EXPECT_FALSE(Has(corre, "Listwise N")) << corre;
    const std::string anova = RegressAnovaText(states.file, setup, run, 0, 3);
    EXPECT_TRUE(Has(anova, "Dependent Variable: LIFE_EXP \t\r\nN: 50          Missing: 0\r\n"))
        << anova;
    EXPECT_TRUE(Has(anova, "Multiple R-Square = 0.")) << anova;
    EXPECT_TRUE(anova.ends_with("PAIRWISE deletion (2-tailed test)     " +
                                std::string(kRegressSignificance)));
    EXPECT_EQ(switched, 0);
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(RegressRunTest, SingularChoiceFailsWithTheSolversMessage) {
    CaseMatrix setup = states.Setup({kIncome, kIncome, kLifeExp});
    for (int inDialog : {1, 0}) {
        SCOPED_TRACE(inDialog);
        reporter.Clear();
        run.inDialog = inDialog;
        run.corr->deletion = kPairwise;
        EXPECT_EQ(Compute(setup), 0);
        EXPECT_EQ(run.failed, 1);
        // From the dialog nothing more is tried; from a button listwise is tried once.
        EXPECT_EQ(run.corr->deletion, inDialog ? kPairwise : kListwise);
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>(inDialog ? 1 : 2, kRegressNoInverse));
        const std::string anova = RegressAnovaText(states.file, setup, run, 0, 3);
        EXPECT_TRUE(Has(anova, "Not computable")) << anova;
        EXPECT_FALSE(Has(anova, "R-Square")) << anova;
    }
    EXPECT_EQ(switched, 1);
}

// Twelve cases missing values in different variables (data/regress_missing_cases.csv): N and
// Missing add up to the twelve in both modes, and R-square is R's (data/regress_missing.R:
// lm listwise, the pairwise correlation matrix pairwise).
TEST(RegressMissing, NAndMissingAddUpToTheCasesInBothModes) {
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    const ReferenceCsv cases("analyses/correlation", "regress_missing_cases.csv");
    const ReferenceCsv expected("analyses/correlation", "regress_missing_expected.csv");
    ScratchDir dir;
    DataSetShape shape;
    shape.cases = cases.Rows();
    shape.vars = {{"X1"}, {"X2"}, {"Y"}};
    MakeDataSet(dir / "missing.tb4", shape);
    DataSetFile f;
    ASSERT_TRUE(f.file.Open(dir / "missing.tb4", BinFile::Mode::ReadWrite));
    ASSERT_EQ(f.ReadHeader(), 0);
    for (int v = 1; v <= 3; ++v)
        for (int p = 1; p <= cases.Rows(); ++p)
            WriteFloat(f, v, p, cases.CaseValue(p - 1, shape.vars[std::size_t(v - 1)].name));
    for (int row = 0; row < expected.Rows(); ++row) {
        const std::string mode = expected.Text(row, "mode");
        SCOPED_TRACE(mode);
        CaseMatrix setup;
        for (int v = 1; v <= 3; ++v) ASSERT_EQ(GetVarInfo(f, setup.vars[std::size_t(v)], v), 0);
        setup.listed = 3;
        RegressRun run;
        run.corr->deletion = mode == "pairwise" ? kPairwise : kListwise;
        ASSERT_EQ(run.Compute(f, setup, nullptr), 1);
        EXPECT_NEAR(run.result.rSquare, expected.Number(row, "R2"), 1e-6);
        const std::string anova = RegressAnovaText(f, setup, run, 0, 3);
        EXPECT_TRUE(Has(anova, CFormat("N: %.0f          Missing: %.0f\r\n",
                                       expected.Number(row, "N"), expected.Number(row, "Missing"))))
            << anova;
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST(RegressPanels, DiagramUpToEightIndependentsSixInPresentation) {
    struct Case {
        int k, presentation, panel;
    };
    for (const Case& c : std::vector<Case>{{1, 0, kRegressBetaPanel},
                                           {8, 0, kRegressBetaPanel},
                                           {9, 0, kRegressAnovaPanel},
                                           {6, 1, kRegressBetaPanel},
                                           {7, 1, kRegressAnovaPanel}}) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(RegressFirstPanel(c.k, c.presentation), c.panel);
    }
}

}  // namespace
}  // namespace tb::test
