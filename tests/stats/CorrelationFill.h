// Fills a CorrelationMatrix from weighted cases the way the correlation routine leaves it,
// so that the regression solver can be tested on known data.
#pragma once

#include <memory>
#include <vector>

#include "stats/CorrelationMatrix.h"

namespace tb::test {

struct WeightedCase {
    double weight;
    std::vector<double> values;  // variables 1..k; kMissingD marks a missing value
};

// Listwise: cases with a missing value are dropped; cov = N x deviation products.
std::unique_ptr<CorrelationMatrix> FillListwise(const std::vector<WeightedCase>& cases);

// Pairwise: every pair from the cases where both are present; cov = deviation products scaled
// to N - 1 of the smallest pair N; sumCol[i][i] becomes the mean of i.
std::unique_ptr<CorrelationMatrix> FillPairwise(const std::vector<WeightedCase>& cases);

}  // namespace tb::test
