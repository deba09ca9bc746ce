#!/usr/bin/env python3
"""Reference values for the correlation-matrix tests, computed independently of the program.

Standard library only. Case values are taken as the 32-bit floats the program reads, then
every sum is exact (fractions); square roots and probabilities are taken at 40 digits.

Writes, beside this script:
  corr_cases.csv        the weighted fixture: 50 states (resources/samples/states.csv), weight
                        POP75 / 10000 to two decimals, seven variables, with holes
                        (empty = missing), one missing weight and one weight of 0
  corr_reference.csv    mode,a,b,quantity,value for listwise and pairwise deletion, weighted,
                        and pairwise on the same cases unweighted (mode pairwise_unweighted:
                        what R's cor(use = "pairwise.complete.obs") gives)
  alpha_cases_30.csv    30 cases of four 1-5 items
  alpha_reference.csv   name,alpha: the standard Cronbach's alpha (psych::alpha raw_alpha)
  regression_reference.csv  quantity,index,value: lm(LIFE_EXP ~ INCOME + ILLITERACY +
                        MURDER76 + HS_GRAD + FROST) on the complete, unweighted 50 states

Significance follows the program's test: F = (N - 3) r^2 / (1 - r^2) on 1 and trunc(N - 3)
degrees of freedom, computed here as the two-sided t tail (Abramowitz and Stegun 26.7.3-4),
not through the F distribution; -1 when N < 4, 0 when |r| > 0.99999.

Run: python3 tests/stats/data/correlation_reference.py
"""

import math
import os
import struct
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 40
HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
from refmath import read_states, solve, state_weight, write_csv  # noqa: E402

VARS = ["INCOME", "ILLITERACY", "LIFE_EXP", "MURDER76", "HS_GRAD", "FROST", "AREA"]
# (1-based row, variable) made missing; row 10 loses its weight, row 33 has weight 0.
HOLES = {(3, "INCOME"), (17, "INCOME"), (8, "ILLITERACY"), (22, "LIFE_EXP"),
         (23, "LIFE_EXP"), (30, "MURDER76"), (41, "HS_GRAD"), (12, "FROST"), (45, "FROST"),
         (45, "AREA"), (46, "AREA")}
MISSING_WEIGHT_ROW = 10
ZERO_WEIGHT_ROW = 33


def f32(text):
    return Fraction(struct.unpack("<f", struct.pack("<f", float(text)))[0])


def dsqrt(q):
    return Decimal(q.numerator).sqrt() / Decimal(q.denominator).sqrt()


def fmt(x):
    if isinstance(x, Fraction):
        x = Decimal(x.numerator) / Decimal(x.denominator)
    return format(x, ".17g") if isinstance(x, float) else format(+x, ".20g")


def t_two_tailed(t, df):
    """P(|T| > t) for Student's t with a whole number df >= 1."""
    theta = math.atan(abs(t) / math.sqrt(df))
    s, c = math.sin(theta), math.cos(theta)
    if df % 2 == 1:
        term, total = 1.0, 0.0
        if df > 1:
            total = c
            term = c
            for k in range(3, df - 1, 2):
                term *= (k - 1) / k * c * c
                total += term
        a = 2 / math.pi * (theta + s * total)
    else:
        term, total = 1.0, 1.0
        for k in range(2, df - 1, 2):
            term *= (k - 1) / k * c * c
            total += term
        a = s * total
    return max(0.0, 1 - a)


def corr_probability(r, n):
    if n < 4:
        return -1.0
    if abs(r) > 0.99999:
        return 0.0
    f = (n - 3) * r * r / (1 - r * r)
    df = int(struct.unpack("<f", struct.pack("<f", n - 3))[0])
    return t_two_tailed(math.sqrt(f), df)


def stars(p):
    if p < 0:
        return 0
    if abs(p - 0.01) < 1e-7 or abs(p - 0.05) < 1e-7:
        raise SystemExit("probability on a star boundary: choose other data")
    return 2 if p <= 0.01 else 1 if p <= 0.05 else 0


def load_cases():
    cases = []
    for i, row in enumerate(read_states(), start=1):
        weight = state_weight(i, row, MISSING_WEIGHT_ROW, ZERO_WEIGHT_ROW)
        cases.append([weight] + ["" if (i, v) in HOLES else row[v] for v in VARS])
    return cases


def as_numbers(cases, weighted):
    """(w, [x or None]) for every case that enters: a missing or zero weight leaves it out.
    Unweighted, every case has weight 1 (no weight variable)."""
    out = []
    for c in cases:
        w = (f32(c[0]) if c[0] else Fraction(0)) if weighted else Fraction(1)
        if w == 0:
            continue
        out.append((w, [f32(v) if v else None for v in c[1:]]))
    return out


def pair_stats(data, a, b):
    n = sa = sb = saa = sbb = sab = Fraction(0)
    for w, x in data:
        if x[a] is None or x[b] is None:
            continue
        n += w
        sa += w * x[a]
        sb += w * x[b]
        saa += w * x[a] * x[a]
        sbb += w * x[b] * x[b]
        sab += w * x[a] * x[b]
    num = n * sab - sa * sb
    da, db = n * saa - sa * sa, n * sbb - sb * sb
    r = Decimal(0) if num == 0 or da <= 0 or db <= 0 else (
        Decimal(num.numerator) / Decimal(num.denominator)) / (dsqrt(da) * dsqrt(db))
    return n, r, num, sa, sb


def matrix_rows(mode, data, listwise):
    k = len(VARS)
    rows = []
    if listwise:
        data = [(w, x) for w, x in data if all(v is not None for v in x)]
    rows.append((mode, 0, 0, "caseCount", len(data)))
    nmin = None
    diag_var = {}
    r_of = {}
    for a in range(k):
        for b in range(a, k):
            n, r, num, sa, sb = pair_stats(data, a, b)
            if n > 0:
                nmin = n if nmin is None else min(nmin, n)
            rows.append((mode, a + 1, b + 1, "n", fmt(n)))
            if a == b:
                rows.append((mode, a + 1, a + 1, "sum", fmt(sa)))
                diag_var[a] = (n, num)
                if listwise:
                    rows.append((mode, a + 1, a + 1, "cov", fmt(num)))
                continue
            r_of[(a, b)] = r
            p = corr_probability(float(r), float(n))
            rows.append((mode, a + 1, b + 1, "r", fmt(r)))
            rows.append((mode, a + 1, b + 1, "stars2", stars(p)))
            rows.append((mode, a + 1, b + 1, "stars1", stars(p / 2 if p > 0 else p)))
            if listwise:
                rows.append((mode, a + 1, b + 1, "cov", fmt(num)))
    if listwise:
        rows.append((mode, 0, 0, "n", fmt(sum((w for w, _ in data), Fraction(0)))))
        return rows
    rows.append((mode, 0, 0, "n", fmt(nmin)))
    # Each variable's variance over all its cases, scaled to N_min - 1; pairs by their r.
    cov = {}
    for a, (n, num) in diag_var.items():
        cov[a] = (num / n) / (n - 1) * (nmin - 1)
        rows.append((mode, a + 1, a + 1, "cov", fmt(cov[a])))
        _, _, _, sa, _ = pair_stats(data, a, a)
        rows.append((mode, a + 1, a + 1, "mean", fmt(sa / n)))
    for (a, b), r in r_of.items():
        rows.append((mode, a + 1, b + 1, "cov", fmt(r * dsqrt(cov[a] * cov[b]))))
    return rows


def cronbach_alpha(items):
    """k/(k - 1) (1 - sum of item variances / variance of the total), unweighted."""
    k, n = len(items[0]), len(items)

    def ss(values):
        m = sum(values) / n
        return sum((v - m) ** 2 for v in values)

    item_ss = sum(ss([Fraction(c[i]) for c in items]) for i in range(k))
    total_ss = ss([Fraction(sum(c)) for c in items])
    return Fraction(k, k - 1) * (1 - item_ss / total_ss)


def alpha_cases_30():
    state, out = 20240607, []
    for _ in range(30):
        state = (state * 1103515245 + 12345) % 2**31
        trait = state % 5
        row = []
        for _ in range(4):
            state = (state * 1103515245 + 12345) % 2**31
            noise = (state >> 16) % 3 - 1
            row.append(min(5, max(1, trait + 1 + noise)))
        out.append(row)
    return out


def regression_rows():
    rows = read_states()
    xs = ["INCOME", "ILLITERACY", "MURDER76", "HS_GRAD", "FROST"]
    x = [[f32(r[v]) for v in xs] for r in rows]
    y = [f32(r["LIFE_EXP"]) for r in rows]
    n, k = len(rows), len(xs)
    mx = [sum(c[i] for c in x) / n for i in range(k)]
    my = sum(y) / n
    sp = [[sum((c[i] - mx[i]) * (c[j] - mx[j]) for c in x) for j in range(k)] for i in range(k)]
    spy = [sum((c[i] - mx[i]) * (yy - my) for c, yy in zip(x, y)) for i in range(k)]
    inv = invert(sp)
    b = [sum(inv[i][j] * spy[j] for j in range(k)) for i in range(k)]
    a = my - sum(b[i] * mx[i] for i in range(k))
    ss_total = sum((yy - my) ** 2 for yy in y)
    ss_reg = sum(b[i] * spy[i] for i in range(k))
    ss_res = ss_total - ss_reg
    s2 = ss_res / (n - 1 - k)
    out = [("intercept", 0, fmt(a)), ("rSquare", 0, fmt(ss_reg / ss_total)),
           ("ssResidual", 0, fmt(ss_res)), ("F", 0, fmt((ss_reg / k) / s2))]
    for i in range(k):
        se = dsqrt(s2 * inv[i][i])
        out += [("b", i + 1, fmt(b[i])), ("seB", i + 1, fmt(se)),
                ("t", i + 1, fmt(Decimal(b[i].numerator) / Decimal(b[i].denominator) / se))]
    return out


def invert(m):
    return solve(m, [Fraction(0)] * len(m))[1]


def write(name, header, rows):
    write_csv(os.path.join(HERE, name), header, rows)


def main():
    cases = load_cases()
    write("corr_cases.csv", ["weight"] + VARS, cases)
    weighted = as_numbers(cases, True)
    rows = matrix_rows("listwise", weighted, True)
    complete = [(w, x) for w, x in weighted if all(v is not None for v in x)]
    dropped = sum(w for w, x in weighted if any(v is None for v in x))
    rows.append(("listwise", 0, 0, "missingWeight", fmt(dropped)))
    assert complete
    rows += matrix_rows("pairwise", weighted, False)
    rows += matrix_rows("pairwise_unweighted", as_numbers(cases, False), False)
    write("corr_reference.csv", ["mode", "a", "b", "quantity", "value"], rows)

    five = [(1, 2, 1), (2, 2, 3), (3, 3, 3), (4, 5, 4), (5, 4, 5)]
    thirty = alpha_cases_30()
    write("alpha_cases_30.csv", ["item1", "item2", "item3", "item4"], thirty)
    write("alpha_reference.csv", ["name", "alpha"],
          [("five", fmt(cronbach_alpha(five))), ("thirty", fmt(cronbach_alpha(thirty)))])
    write("regression_reference.csv", ["quantity", "index", "value"], regression_rows())


if __name__ == "__main__":
    main()
