// Upper-tail probability of the chi-square distribution.
#pragma once

namespace tb {

// P(X > chi) for X chi-square with df degrees of freedom (df > 0): the regularised upper
// incomplete gamma function Q(df / 2, chi / 2), relative error about 1e-13. 1 when chi <= 0;
// kNoProbability (-1) when df <= 0 or an argument is not a number.
double ChiSquareProbability(double chi, double df);

}  // namespace tb
