// The extraction's and rotations' rules on small hand-made correlation matrices and on STATES:
// the eigenvalue solver, the refusals, the non-convergence question and what each answer
// does, rotation none, one-factor varimax and the oblique rotation's bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FactorFixture.h"
#include "analyses/factor/FactorRotate.h"
#include "platform/RecordingReporter.h"

namespace tb {
namespace {

using test::FactorRun;

struct JacobiCase {
    const char* name;
    int n;
    std::vector<double> a;
};

TEST(FactorJacobi, EigenpairsOfSymmetricMatrices) {
    const JacobiCase cases[] = {
        {"one", 1, {2.5}},
        {"pair", 2, {2, 1, 1, 2}},
        {"diagonal", 3, {3, 0, 0, 0, 1, 0, 0, 0, 2}},  // no rotation at all
        {"equal eigenvalues", 3, {1, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 1}},
        {"correlations", 4, {1, .6, .3, .1, .6, 1, .4, .2, .3, .4, 1, .5, .1, .2, .5, 1}},
    };
    for (const JacobiCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.n;
        FactorMatrix a = c.a, v;
        JacobiEigen(a, v, n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                double dot = 0, av = 0;
                for (int k = 0; k < n; ++k)
                    dot += v[std::size_t(k * n + i)] * v[std::size_t(k * n + j)];
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);  // orthonormal columns
                for (int k = 0; k < n; ++k)
                    av += c.a[std::size_t(j * n + k)] * v[std::size_t(k * n + i)];
                // The sweeps stop once no element reaches a millionth of the starting norm.
                EXPECT_NEAR(av, a[std::size_t(i * n + i)] * v[std::size_t(j * n + i)], 1e-6);
                if (i != j) {
                    EXPECT_NEAR(a[std::size_t(i * n + j)], 0.0, 1e-6);
                }
            }
        }
    }
    FactorMatrix a = {3, 0, 0, 0, 1, 0, 0, 0, 2}, v;
    JacobiEigen(a, v, 3);
    EXPECT_EQ(a, (FactorMatrix{3, 0, 0, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(v, (FactorMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// Three variables: two correlated, one apart.
const std::vector<double> kThree = {1, .7, .2, .7, 1, .3, .2, .3, 1};

TEST(FactorExtractRules, RefusalsBeforeAnyFactor) {
    struct Case {
        const char* name;
        std::function<void(FactorRun&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no case", [](FactorRun& r) { r.cm->n[2][2] = 0; }, kFactorNoCases},
        {"constant", [](FactorRun& r) { r.cm->sumRow[2][2] = 40, r.cm->sumXY[2][2] = 80; },
         kFactorNoVariation},
        {"one case", [](FactorRun& r) { r.cm->n[1][1] = 1, r.cm->sumXY[1][1] = 0; },
         kFactorNoVariation},
        {"as many factors as variables",
         [](FactorRun& r) {
             r.res.defaults.byNumberOfFactors = 1;
             r.res.defaults.numFactors = 3;
         },
         kFactorTooMany},
        {"no eigenvalue above the minimum", [](FactorRun& r) { r.res.defaults.minEigenvalue = 5; },
         kFactorNoneRetained},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReporter reporter;
        ScopedReporter scope{reporter};
        FactorRun run;
        run.Matrix(kThree, 3);
        c.change(run);
        EXPECT_EQ(ComputeFactorSolution(run.res), 0);
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(run.res.loadings.empty());
    }
}

// The non-convergence question as asked, answered from a script.
struct Asked {
    std::vector<std::string> captions;
    std::vector<std::pair<float, int>> offered;
};
FactorConvergeAsk Answer(Asked& asked, int answer, float tolerance = 0, int limit = 0) {
    return [&asked, answer, tolerance, limit](std::string_view caption, float& t, int& l) {
        asked.captions.emplace_back(caption);
        asked.offered.emplace_back(t, l);
        if (answer == 1) {
            if (tolerance > 0) t = tolerance;
            if (limit > 0) l = limit;
        }
        return answer;
    };
}

TEST(FactorExtractRules, PassLimitQuestionAndAnswers) {
    struct Case {
        const char* name;
        int components;
        int limit;
        int answer;
        float newTolerance;
        int newLimit;
        int passes;  // -1: the converged count of the unlimited run
        int notConverged;
    };
    const Case cases[] = {
        {"axis, limit 1, accept", 0, 1, 2, 0, 0, 1, 1},
        {"axis, limit 1, continue to 50", 0, 1, 1, 0, 50, -1, 0},
        {"axis, limit 1, only a larger tolerance", 0, 1, 1, 0.01f, 0, 1, 0},
        {"components, limit 0", 1, 0, 2, 0, 0, 0, 1},
    };
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    FactorRun free;
    ASSERT_TRUE(free.States());
    free.res.defaults.byNumberOfFactors = 1;
    ASSERT_EQ(ExtractFactors(free.res), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FactorRun run;
        ASSERT_TRUE(run.States());
        run.res.defaults.byNumberOfFactors = 1;
        run.res.defaults.principalComponents = c.components;
        run.res.defaults.extractionIterations = c.limit;
        run.res.defaults.rotation = kRotationNone;
        Asked asked;
        run.res.ask = Answer(asked, c.answer, c.newTolerance, c.newLimit);
        ASSERT_EQ(ExtractFactors(run.res), 1);
        EXPECT_EQ(asked.captions, std::vector<std::string>{kConvergeExtraction});
        EXPECT_EQ(asked.offered.front(), std::make_pair(0.001f, c.limit));
        EXPECT_EQ(run.res.extractionPasses, c.passes < 0 ? free.res.extractionPasses : c.passes);
        EXPECT_EQ(run.res.extractionNotConverged, c.notConverged);
    }
    // A converged principal-axis solution has at least two passes: the first always changes.
    EXPECT_GE(free.res.extractionPasses, 2);
}

TEST(FactorExtractRules, EigenvalueCriterionHoldsForLaterPasses) {
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    FactorRun run;
    ASSERT_TRUE(run.States());
    ASSERT_EQ(ComputeFactorSolution(run.res), 1);
    // Three eigenvalues of the correlations exceed 1; the reduced matrix's third is below 1,
    // and the factor stays.
    ASSERT_EQ(run.res.factors, 3);
    double smallest = 1e9;
    for (double e : run.res.finalEigen) smallest = std::min(smallest, e);
    EXPECT_LT(smallest, 1.0);
}

TEST(FactorRotation, NoneGivesLoadingsOverEigenvalues) {
    FactorRun run;
    run.Matrix(kThree, 3);
    run.res.defaults.principalComponents = kPrincipalComponents;
    run.res.defaults.rotation = kRotationNone;
    run.res.defaults.minEigenvalue = 0.5f;
    ASSERT_EQ(ComputeFactorSolution(run.res), 1);
    const FactorSolution& r = run.res;
    ASSERT_EQ(r.factors, 2);
    EXPECT_FALSE(r.HasRotation());
    EXPECT_TRUE(r.contribution.empty());
    for (int k = 0; k < 2; ++k)
        for (int v = 0; v < 3; ++v)
            EXPECT_NEAR(r.At(r.scoreCoefficients, k, v),
                        r.At(r.loadings, k, v) / r.finalEigen[std::size_t(k)], 1e-15);
    // Components: each communality is the sum of the squared loadings.
    for (int v = 0; v < 3; ++v)
        EXPECT_NEAR(r.finalCommunality[std::size_t(v)],
                    std::pow(r.At(r.loadings, 0, v), 2) + std::pow(r.At(r.loadings, 1, v), 2),
                    1e-12);
}

// One factor: every normalised loading is +1 or -1, the criterion is 0 from the start, and the
// first pass already finds it unchanged.
TEST(FactorRotation, VarimaxOfOneFactorStopsAtOnce) {
    FactorRun run;
    run.Matrix(kThree, 3);
    run.res.defaults.principalComponents = kPrincipalComponents;
    ASSERT_EQ(ComputeFactorSolution(run.res), 1);
    ASSERT_EQ(run.res.factors, 1);
    EXPECT_EQ(run.res.rotationPasses, 1);
    // Rotating one factor changes nothing; all of its loadings are positive here.
    for (int v = 0; v < 3; ++v)
        EXPECT_NEAR(run.res.At(run.res.rotated, 0, v),
                    std::fabs(run.res.At(run.res.loadings, 0, v)), 1e-12);
}

TEST(FactorRotation, VarimaxAsksAtTheLimitEvenWhenConverged) {
    FactorRun run;
    run.Matrix(kThree, 3);
    run.res.defaults.principalComponents = kPrincipalComponents;
    run.res.defaults.rotationIterations = 1;
    Asked asked;
    run.res.ask = Answer(asked, 2);
    ASSERT_EQ(ComputeFactorSolution(run.res), 1);
    EXPECT_EQ(asked.captions, std::vector<std::string>{kConvergeVarimax});
    EXPECT_EQ(run.res.rotationNotConverged, 1);
    EXPECT_EQ(run.res.rotationPasses, 1);
}

TEST(FactorRotation, ObliqueKeepsTheCommonVariance) {
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    FactorRun run;
    ASSERT_TRUE(run.States());
    run.res.defaults.principalComponents = kPrincipalComponents;
    run.res.defaults.rotation = kRotationOblique;
    ASSERT_EQ(ComputeFactorSolution(run.res), 1);
    const FactorSolution& r = run.res;
    const int m = r.factors, n = r.n;
    ASSERT_EQ(m, 3);
    EXPECT_TRUE(r.contribution.empty());
    EXPECT_GT(r.rotationPasses, 1);
    EXPECT_EQ(r.rotationNotConverged, 0);
    const auto phi = [&](int k, int l) { return r.factorCorrelations[std::size_t(k * m + l)]; };
    for (int k = 0; k < m; ++k) {
        EXPECT_NEAR(phi(k, k), 1.0, 1e-12);
        for (int l = 0; l < m; ++l) {
            EXPECT_NEAR(phi(k, l), phi(l, k), 1e-12);
            if (k != l) {
                EXPECT_LT(std::fabs(phi(k, l)), 1.0);
            }
        }
    }
    for (int v = 0; v < n; ++v) {
        double common = 0;
        for (int k = 0; k < m; ++k) {
            double s = 0;
            for (int l = 0; l < m; ++l) s += phi(k, l) * r.At(r.rotated, l, v);
            EXPECT_NEAR(r.At(r.structure, k, v), s, 1e-12);
            common += r.At(r.rotated, k, v) * s;
        }
        // Pattern x factor correlations x pattern' gives back each variable's communality.
        EXPECT_NEAR(common, r.finalCommunality[std::size_t(v)], 1e-6) << v;
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

}  // namespace
}  // namespace tb
