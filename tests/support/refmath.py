"""Helpers shared by the reference-value scripts beside the test data (tests/*/data/*.py).

Standard library only. Decimal results follow the caller's working precision
(decimal.getcontext().prec), so each script sets its precision before using them.
Import with the scripts' own folder as the starting point:

    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(HERE, <up to tests>, "support"))
    import refmath
"""

import csv
import os
from decimal import Decimal, getcontext
from fractions import Fraction

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
STATES = os.path.join(ROOT, "resources", "samples", "states.csv")


def dec(q):
    """A Fraction (or int/str) as a Decimal at the working precision."""
    q = Fraction(q)
    return Decimal(q.numerator) / Decimal(q.denominator)


def pi():
    """pi by the recipe of the decimal module's documentation."""
    getcontext().prec += 2
    three = Decimal(3)
    lasts, t, s, n, na, d, da = 0, three, 3, 1, 0, 0, 24
    while s != lasts:
        lasts = s
        n, na = n + na, na + 8
        d, da = d + da, da + 32
        t = (t * n) / d
        s += t
    getcontext().prec -= 2
    return +s


def solve(matrix, rhs):
    """Solves matrix * s = rhs exactly by Gauss-Jordan elimination (Fractions in, Fractions
    out); returns (s, inverse)."""
    n = len(matrix)
    aug = [list(matrix[i]) + [rhs[i]] + [Fraction(int(i == j)) for j in range(n)]
           for i in range(n)]
    for c in range(n):
        p = next(r for r in range(c, n) if aug[r][c] != 0)
        aug[c], aug[p] = aug[p], aug[c]
        pv = aug[c][c]
        aug[c] = [v / pv for v in aug[c]]
        for r in range(n):
            if r != c and aug[r][c] != 0:
                f = aug[r][c]
                aug[r] = [v - f * w for v, w in zip(aug[r], aug[c])]
    return [aug[i][n] for i in range(n)], [aug[i][n + 1:] for i in range(n)]


def write_csv(path, header, rows):
    """Writes a CSV file with "\\n" line ends, whatever the platform."""
    with open(path, "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def read_states():
    """The rows of the states sample, as dictionaries keyed by column name."""
    with open(STATES, newline="") as f:
        return list(csv.DictReader(f))


def state_weight(number, row, missing_row, zero_row):
    """A state's case weight as text: POP75 / 10000 to two decimals; empty (missing) for case
    number missing_row, "0" for zero_row."""
    if number == missing_row:
        return ""
    if number == zero_row:
        return "0"
    return "%.2f" % (int(row["POP75"]) / 10000)


# Values that need every case at once, each computed from the whole column of a variable in
# case order, None standing for a missing value (which takes no rank and no part in the
# statistics). Results are Fractions, or floats where a square root enters; None is missing.

def rank_low_to_high(values):
    """Rank 1 for the smallest value; tied values share the average of the ranks they span."""
    present = [v for v in values if v is not None]
    out = []
    for v in values:
        if v is None:
            out.append(None)
            continue
        below = sum(1 for w in present if w < v)
        same = sum(1 for w in present if w == v)
        out.append(Fraction(2 * below + same + 1, 2))  # (lowest + highest) / 2
    return out


def percentile_high_to_low(values):
    """Rank 1 for the largest value, tied values all taking the highest rank they span,
    as a percentage of the values present."""
    present = [v for v in values if v is not None]
    return [None if v is None else Fraction(100 * sum(1 for w in present if w >= v), len(present))
            for v in values]


def z_scores(values):
    """(value - mean) / standard deviation, the deviation with divisor n."""
    present = [Fraction(v) for v in values if v is not None]
    mean = sum(present) / len(present)
    variance = sum((v - mean) ** 2 for v in present) / len(present)
    sd = float(variance) ** 0.5
    return [None if v is None else float(Fraction(v) - mean) / sd for v in values]


def trend(values):
    """The case's number."""
    return [Fraction(c) for c in range(1, len(values) + 1)]


def lag_one(values):
    """The value of the case before; missing for the first case."""
    return [None] + list(values[:-1])


def first_difference(values):
    """The value less that of the case before; missing where either is missing."""
    return [None] + [None if a is None or b is None else Fraction(b) - Fraction(a)
                     for a, b in zip(values, values[1:])]


def all_cases_recodes(source_decimals):
    """The recodes over all cases the tests of entry and Combine keep on one source (named as
    tests/recode/AllCasesRecodes.h names them): name, computation and the decimals its wizard
    gives it, the source's for a lag and a difference."""
    return [
        ("RANK", rank_low_to_high, 2),
        ("PCTILE", percentile_high_to_low, 2),
        ("Z", z_scores, 2),
        ("TREND", trend, 0),
        ("LAG", lag_one, source_decimals),
        ("DIFF", first_difference, source_decimals),
    ]


def fixed(value, decimals):
    """A value as printf's "%.*f" writes it; "NA" for missing."""
    return "NA" if value is None else "%.*f" % (decimals, float(value))
