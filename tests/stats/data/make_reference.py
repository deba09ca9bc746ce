#!/usr/bin/env python3
"""Makes the reference tables for the statistics core tests (the CSV files beside this script).

Standard library only. High-precision values come from decimal arithmetic at 60 digits:
  - log gamma: Stirling's series with exact Bernoulli numbers, after shifting the argument
    above 40 with the recurrence;
  - regularised incomplete beta: I_x(a, b) = x^a (1-x)^b / (a B(a, b)) * 2F1(a+b, 1; a+1; x),
    summed on the side where the series converges (the mirror 1 - I_(1-x)(b, a) otherwise);
  - upper tail of F: I_(d2 / (d2 + d1 F))(d2 / 2, d1 / 2) with the degrees of freedom
    truncated to whole numbers and capped at 32000, as the program counts them;
  - standard normal upper tail: 0.5 * math.erfc(x / sqrt 2) in double precision (its error is
    far below the tolerance of the approximation under test).
The weighted regression reference solves the normal equations of the row-expanded data (each
row repeated `weight` times) in exact fractions; only square roots and tail probabilities are
taken in decimal arithmetic.

Run: python3 make_reference.py   (rewrites the CSV files in this folder)
"""

import math
import os
import random
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 60
HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
from refmath import dec, pi, solve, write_csv  # noqa: E402


def bernoulli_numbers(count):
    """B_0 .. B_count as exact fractions (B_1 = -1/2)."""
    b = [Fraction(1)] + [Fraction(0)] * count
    for m in range(1, count + 1):
        b[m] = -sum(Fraction(math.comb(m + 1, k)) * b[k] for k in range(m)) / (m + 1)
    return b


BERNOULLI = bernoulli_numbers(60)
PI = pi()
HALF_LN_2PI = (2 * PI).ln() / 2


def ln_gamma(z):
    """log Gamma(z) for z > 0 (z a Fraction)."""
    z = Fraction(z)
    shift = Decimal(0)
    while z < 40:
        shift += dec(z).ln()
        z += 1
    zd = dec(z)
    s = (zd - Decimal("0.5")) * zd.ln() - zd + HALF_LN_2PI
    for k in range(1, 31):
        s += dec(BERNOULLI[2 * k]) / (Decimal(2 * k) * (2 * k - 1) * zd ** (2 * k - 1))
    return s - shift


def ln_beta(a, b):
    return ln_gamma(a) + ln_gamma(b) - ln_gamma(Fraction(a) + Fraction(b))


def incomplete_beta(a, b, x):
    """Regularised I_x(a, b); a, b, x Fractions, 0 <= x <= 1."""
    a, b, x = Fraction(a), Fraction(b), Fraction(x)
    if x == 0:
        return Decimal(0)
    if x == 1:
        return Decimal(1)
    if x > (a + 1) / (a + b + 2):
        return 1 - incomplete_beta(b, a, 1 - x)
    xd = dec(x)
    front = (dec(a) * xd.ln() + dec(b) * (1 - xd).ln() - dec(a).ln() - ln_beta(a, b)).exp()
    total, term, n = Decimal(1), Decimal(1), 0
    ad, bd = dec(a), dec(b)
    while True:
        term = term * (ad + bd + n) / (ad + 1 + n) * xd
        total += term
        n += 1
        if term < total * Decimal("1e-65"):
            break
    return front * total


def whole_df(df):
    """Degrees of freedom as the program counts them: truncated, capped at 32000."""
    return 32000 if df > 32000 else int(df)


def f_tail(F, k1, k2):
    F = Fraction(F)
    x = Fraction(k2) / (k2 + k1 * F)
    return incomplete_beta(Fraction(k2, 2), Fraction(k1, 2), x)


def f_branch(k1, k2):
    if k1 % 2 == 0 and k1 < 400:
        return "exact-df1"
    if k2 % 2 == 0 and k2 < 400:
        return "exact-df2"
    return "beta"


def fmt(v):
    """A number with 17 significant digits (round-trips a double); residues of the 60-digit
    arithmetic below 1e-50 (where the exact value is 0) are written as 0."""
    v = float(v)
    return "0" if abs(v) < 1e-50 else "%.17g" % v


def write(name, header, rows):
    write_csv(os.path.join(HERE, name), header, rows)


def normal_tail_table():
    xs = ["0", "0.1", "0.5", "1", "-1", "1.645", "1.96", "-1.96", "2.326", "2.5", "3", "3.5",
          "4", "5", "6", "8", "10", "14.14", "20", "-30"]
    # The function answers for |x|.
    rows = [[x, fmt(0.5 * math.erfc(abs(float(x)) / math.sqrt(2.0)))] for x in xs]
    write("normal_tail.csv", ["x", "upper_tail_at_abs_x"], rows)


def log_gamma_table():
    xs = ["0.01", "0.1", "0.5", "1", "1.5", "2", "2.5", "3", "3.7", "5", "10", "15.5", "50",
          "100.25", "1000", "16000.5"]
    rows = []
    for x in xs:
        v = ln_gamma(Fraction(x))
        # Cross-check the series against the C library.
        assert abs(float(v) - math.lgamma(float(x))) <= 1e-13 * max(1.0, abs(float(v))), x
        rows.append([x, fmt(v)])
    write("log_gamma.csv", ["x", "log_gamma"], rows)


def incomplete_beta_table():
    cases = [("0.5", "0.5", "0.3"), ("1", "1", "0.42"), ("2", "3", "0.4"), ("2.5", "0.5", "0.9"),
             ("0.5", "15", "0.02"), ("10", "10", "0.5"), ("10", "10", "0.3"),
             ("50", "0.5", "0.97"), ("1.5", "2.5", "0.999"), ("7", "3", "0.05"),
             ("150", "200", "0.43"), ("3.5", "12.5", "0.0"), ("3.5", "12.5", "1"),
             ("200", "0.5", "0.9999"), ("0.5", "200", "0.0001")]
    rows = [[a, b, x, fmt(incomplete_beta(Fraction(a), Fraction(b), Fraction(x)))]
            for a, b, x in cases]
    write("incomplete_beta.csv", ["a", "b", "x", "value"], rows)


def f_probability_table():
    # df as the callers pass them (single-precision floats), including truncated and capped.
    cases = [("3.5", "2", "10"), ("2.1", "4", "20"), ("1.5", "10", "7"), ("0.8", "398", "5"),
             ("2.5", "2.9", "12"), ("1.2", "1", "2"), ("4.0", "3", "8"), ("2.2", "5", "30"),
             ("1.1", "7", "398"), ("5.0", "1", "1"), ("3.0", "3", "5"), ("2.0", "5", "11"),
             ("1.3", "9", "401"), ("1.05", "400", "400"), ("3.84", "1", "40000"),
             ("3.0", "2", "40000"), ("0.5", "1", "3.7"), ("10", "1", "25.9"),
             ("6.63", "1", "1000.5"), ("0", "3", "7"), ("0", "1", "1"), ("0", "4", "5"),
             ("45", "6", "3"), ("0.02", "3", "9"), ("1.02", "40000", "40000"),
             ("1.5", "32000.5", "7")]
    rows = []
    for F, d1, d2 in cases:
        k1, k2 = whole_df(float(d1)), whole_df(float(d2))
        rows.append([F, d1, d2, k1, k2, f_branch(k1, k2), fmt(f_tail(F, k1, k2))])
    write("f_probability.csv", ["F", "df1", "df2", "k1", "k2", "branch", "upper_tail"], rows)


# ---- weighted least squares -------------------------------------------------------------

def regression_data():
    """Weighted cases: weight, x1, x2, x3, y (two decimals; weights 1..3)."""
    rng = random.Random(11)
    rows = []
    for _ in range(16):
        x1 = round(rng.uniform(0, 10), 2)
        x2 = round(rng.uniform(-5, 5), 2)
        x3 = round(rng.uniform(20, 40), 2)
        y = round(3.0 + 1.5 * x1 - 0.8 * x2 + 0.25 * x3 + rng.gauss(0, 2.5), 2)
        rows.append([rng.randint(1, 3), x1, x2, x3, y])
    return rows


def expand(rows):
    """Each row repeated `weight` times, as exact fractions (weight dropped)."""
    out = []
    for row in rows:
        vals = [Fraction(str(v)) for v in row[1:]]
        out.extend([vals] * int(row[0]))
    return out


def weighted_least_squares(rows, k):
    """Least squares of the last column on the first k columns of the expanded data."""
    data = expand(rows)
    X = [[Fraction(1)] + r[:k] for r in data]
    y = [r[-1] for r in data]
    p = k + 1
    xtx = [[sum(row[i] * row[j] for row in X) for j in range(p)] for i in range(p)]
    xty = [sum(row[i] * yy for row, yy in zip(X, y)) for i in range(p)]
    coef, inv = solve(xtx, xty)
    N = len(data)
    ybar = sum(y) / N
    rss = sum((yy - sum(c * v for c, v in zip(coef, row))) ** 2 for row, yy in zip(X, y))
    tss = sum((yy - ybar) ** 2 for yy in y)
    df = N - k - 1
    s2 = rss / df
    out = {"N": N, "intercept": coef[0], "r_square": 1 - rss / tss, "ss_total": tss,
           "ss_residual": rss, "ss_regression": tss - rss, "df_regression": k,
           "df_residual": df, "std_err_estimate": dec(s2).sqrt()}
    F = ((tss - rss) / k) / s2
    out["F"] = F
    out["prob_F"] = f_tail(F, k, df)
    for j in range(1, p):
        xs = [row[j] for row in X]
        xbar = sum(xs) / N
        ssx = sum((v - xbar) ** 2 for v in xs)
        t2 = coef[j] ** 2 / (s2 * inv[j][j])
        out["b%d" % j] = coef[j]
        out["beta%d" % j] = dec(coef[j]) * dec(ssx / tss).sqrt()
        out["se%d" % j] = dec(s2 * inv[j][j]).sqrt()
        out["t%d" % j] = dec(t2).sqrt() * (1 if coef[j] >= 0 else -1)
        out["prob_t%d" % j] = f_tail(t2, 1, df)
        out["mean%d" % j] = xbar
        out["sd%d" % j] = dec(ssx / (N - 1)).sqrt()
    out["mean_y"] = ybar
    out["sd_y"] = dec(tss / (N - 1)).sqrt()
    return out


def regression_tables():
    rows = regression_data()
    write("regression_data.csv", ["weight", "x1", "x2", "x3", "y"],
          [[w, "%.2f" % a, "%.2f" % b, "%.2f" % c, "%.2f" % d] for w, a, b, c, d in rows])
    ref = weighted_least_squares([[w, Fraction("%.2f" % a), Fraction("%.2f" % b), Fraction("%.2f" % c),
               Fraction("%.2f" % d)] for w, a, b, c, d in rows], 3)
    write("regression_lm.csv", ["quantity", "value"], [[k, fmt(v)] for k, v in ref.items()])


if __name__ == "__main__":
    normal_tail_table()
    log_gamma_table()
    incomplete_beta_table()
    f_probability_table()
    regression_tables()
