"""Recodes made in STATES, recomputed over the cases of its South with INCOME from 3500 to 4500:
  custom   V3+V5 (REGION + POP75)
  sum      LIFE_EXP + MURDER76 reversed, reversed as min + max - x with the minimum and maximum
           of MURDER76 among the kept cases (its range is an open one, taken from the data)
  rank     of INCOME, lowest first, ties sharing their average rank
  zscore   of INCOME: (x - mean) / standard deviation with divisor n
Run from the repository root:
    python3 tests/fileops/subset/data/states_recodes_expected.py > tests/fileops/subset/data/states_recodes_expected.csv
"""
import csv
import math
import sys

with open("resources/samples/states.csv", newline="") as f:
    rows = [r for r in csv.DictReader(f)
            if r["REGION"] and r["INCOME"] and int(r["REGION"]) == 2
            and 3500 <= float(r["INCOME"]) <= 4500]

income = [float(r["INCOME"]) for r in rows]
murder = [float(r["MURDER76"]) for r in rows]
low, high = min(murder), max(murder)
n = len(income)
mean = sum(income) / n
sd = math.sqrt(sum((x - mean) ** 2 for x in income) / n)


def rank(x):
    below = sum(1 for y in income if y < x)
    ties = sum(1 for y in income if y == x)
    return below + (ties + 1) / 2


out = csv.writer(sys.stdout, lineterminator="\n")
out.writerow(["NAME", "custom", "sum", "rank", "zscore"])
for r, x, m in zip(rows, income, murder):
    out.writerow([r["NAME"], float(r["REGION"]) + float(r["POP75"]),
                  round(float(r["LIFE_EXP"]) + (low + high - m), 6), rank(x),
                  round((x - mean) / sd, 8)])
