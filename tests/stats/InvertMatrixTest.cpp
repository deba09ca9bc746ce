/*
 * Checks a routine that inverts an n by n row-major matrix in place and returns a determinant-like
 * product, with 0 meaning failure. Small matrices are compared with inverses worked out by hand,
 * and a seeded random one is multiplied back to the identity. The remaining cases probe what the
 * returned 0 covers: singular, nearly singular, NaN and empty input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "stats/InvertMatrix.h"

namespace tb {
namespace {

TEST(InvertMatrix, TwoByTwoWithColumnExchange) {
    // Pivots on 7 (columns exchanged), then on -10/7; the sign of the product is not fixed up.
    double m[] = {4, 7, 2, 6};
    EXPECT_NEAR(InvertMatrix(m, 2), -10.0, 1e-12);
    const double want[] = {0.6, -0.7, -0.2, 0.4};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(m[i], want[i], 1e-15) << i;
}

TEST(InvertMatrix, ZeroOnTheDiagonalIsPivotedAway) {
    double m[] = {0, 2, 0,  //
                  1, 0, 0,  //
                  0, 0, 4};
    // The determinant is -8, but exchanges can flip the sign of the returned product, so its size
    // alone is compared.
    EXPECT_NEAR(std::fabs(InvertMatrix(m, 3)), 8.0, 1e-12);
    const double want[] = {0, 1, 0, 0.5, 0, 0, 0, 0, 0.25};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], want[i], 1e-15) << i;
}

TEST(InvertMatrix, ProductWithOriginalIsIdentity) {
    constexpr int n = 7;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    std::vector<double> a(n * n);
    for (double& v : a) v = u(rng);
    std::vector<double> inv = a;
    // The routine overwrites its input, so a copy is inverted and `a` stays intact for the product
    // below.
    ASSERT_NE(InvertMatrix(inv.data(), n), 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int l = 0; l < n; ++l) s += a[i * n + l] * inv[l * n + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-11) << i << "," << j;
        }
    }
}

TEST(InvertMatrix, SingularAndNearSingularGiveZero) {
    double equalRows[] = {1, 2, 3, 1, 2, 3, 4, 5, 7};
    EXPECT_EQ(InvertMatrix(equalRows, 3), 0.0);

    double zero[] = {0.0};
    EXPECT_EQ(InvertMatrix(zero, 1), 0.0);

    // The element is still inverted; only the answer says "singular".
    double tiny[] = {1e-11};
    EXPECT_EQ(InvertMatrix(tiny, 1), 0.0);
    EXPECT_DOUBLE_EQ(tiny[0], 1e11);

    // The determinant is about 1e-11, too small to count although the rows differ.
    double nearly[] = {1.0, 1.0, 1.0, 1.0 + 1e-11};
    EXPECT_EQ(InvertMatrix(nearly, 2), 0.0);

    // Just above the threshold still counts as invertible.
    double small[] = {1e-5, 0, 0, 1e-5 * 1.01};
    EXPECT_NE(InvertMatrix(small, 2), 0.0);
}

TEST(InvertMatrix, NotANumberIsFailureNotSuccess) {
    // NaN compares false with everything, so a plain "too small" test would not catch it.
    double m[] = {1.0, NAN, 2.0, 3.0};
    EXPECT_EQ(InvertMatrix(m, 2), 0.0);
    double nothing[] = {5.0};
    EXPECT_EQ(InvertMatrix(nothing, 0), 0.0);
    EXPECT_EQ(nothing[0], 5.0);
}

}  // namespace
}  // namespace tb
