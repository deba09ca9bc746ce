// Significance of test statistics: the normal and F upper tails, the incomplete beta function
// behind them, and the significance of a correlation coefficient. Pure functions: no state,
// no allocation, no messages.
#pragma once

namespace tb {

// Returned where no probability can be computed (too few cases, no degrees of freedom).
// Callers test for it and show no significance instead of a number.
inline constexpr double kNoProbability = -1.0;

// Upper-tail probability of the standard normal distribution at |x|, in (0, 0.5]; absolute
// error below 1.5e-7 (the rational approximation of erfc it uses). Two-tailed callers double it.
double NormalTailProbability(double x);

// Natural logarithm of the gamma function, x > 0 (six-term series; absolute error about 5e-11).
double LogGamma(double x);

// Continued-fraction factor of the incomplete beta function. Stops at 100 iterations whether
// or not it has converged.
double BetaContinuedFraction(double a, double b, double x);

// Regularised incomplete beta function I_x(a, b); 0 <= x <= 1 (not checked).
double IncompleteBeta(double a, double b, double x);

// Probability that an F variate with df1 and df2 degrees of freedom exceeds F. Each df is
// truncated to a whole number and capped at 32000; an even df below 400 gets the exact finite
// sum (df1 tried first), otherwise the incomplete beta function. kNoProbability when df2 is
// below 1 or df1 below 0.
double FProbability(double F, float df1, float df2);

// Two-tailed significance of r over N (weighted) cases: kNoProbability when N < 4, else 0
// when |r| > 0.99999, else the F test of r with N - 3 degrees of freedom.
double CorrelationProbability(double r, double N);

// Half of CorrelationProbability; kNoProbability passes through unchanged.
double CorrelationProbabilityOneTailed(double r, double N);

}  // namespace tb
