#!/usr/bin/env python3
"""Reference sums for passes whose blocks change between weights of 0/1 and other weights.

40,000 cases made by the formulas below (the test makes the same cases); each variant weighs
them differently: 0/1 weights throughout, 0/1 weights for the first half and weights of 0.5,
1.25, 2 and 2.75 for the second, and the other way round. Every value and weight is a multiple
of 1/4, so the exact fractions here are what the program's sums should reach to rounding.

  frequencies of g (categories 1..10; 12 is outside): the weighted counts, N, mean and the
  variance with N - 1;
  one-way ANOVA of y by g: total and missing weight, grand mean, between and within sums of
  squares;
  the two-way table of r (1..5, Missing row 6) by c (1..4, Missing column 5): every cell.

Standard library only. Run: python3 unit_blocks_reference.py > unit_blocks_reference.csv
"""

from fractions import Fraction as F

CASES = 40000
HALF = 20000


def case(j):
    g = None if j % 101 == 0 else 1 + (j * 7) % 10
    y = None if j % 97 == 0 else 100 + F((j * 13) % 41, 4)
    r = None if j % 89 == 0 else 1 + j % 5
    c = 1 + (j // 3) % 4
    return g, y, r, c


def unit(j):
    return F(0) if j % 7 == 0 else F(1)


def other(j):
    return F(1, 2) + (j % 4) * F(3, 4)


VARIANTS = {
    "unit": lambda j: unit(j),
    "unitThenWeighted": lambda j: unit(j) if j <= HALF else other(j),
    "weightedThenUnit": lambda j: other(j) if j <= HALF else unit(j),
}


def fmt(x):
    return repr(float(x))


def main():
    print("variant,quantity,value")
    for name, weight in VARIANTS.items():
        counts = [F(0)] * 11
        n = sx = sxx = F(0)
        gn, gs = {}, {}
        total = missing = sy = syy = F(0)
        cells = {}
        for j in range(1, CASES + 1):
            g, y, r, c = case(j)
            w = weight(j)
            if w == 0:
                continue
            k = g if g is not None else 0
            counts[k] += w
            if k:
                n += w
                sx += w * g
                sxx += w * g * g
            if g is None or y is None:
                missing += w
            else:
                gn[g] = gn.get(g, 0) + w
                gs[g] = gs.get(g, 0) + w * y
                total += w
                sy += w * y
                syy += w * y * y
            key = (r if r is not None else 6, c)
            cells[key] = cells.get(key, 0) + w
        for k in range(11):
            print(f"{name},count{k},{fmt(counts[k])}")
        print(f"{name},freqN,{fmt(n)}")
        print(f"{name},freqMean,{fmt(sx / n)}")
        print(f"{name},freqVariance,{fmt((sxx - sx * sx / n) / (n - 1))}")
        between = sum(gs[g] ** 2 / gn[g] for g in gn) - sy * sy / total
        within = syy - sum(gs[g] ** 2 / gn[g] for g in gn)
        print(f"{name},totalN,{fmt(total)}")
        print(f"{name},missingN,{fmt(missing)}")
        print(f"{name},grandMean,{fmt(sy / total)}")
        print(f"{name},ssBetween,{fmt(between)}")
        print(f"{name},ssWithin,{fmt(within)}")
        for r in range(1, 7):
            for c in range(1, 6):
                print(f"{name},cell{r}{c},{fmt(cells.get((r, c), 0))}")


if __name__ == "__main__":
    main()
