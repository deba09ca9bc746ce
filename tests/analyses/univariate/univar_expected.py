#!/usr/bin/env python3
"""Z-scores of the univariate summary, computed independently of the program from the
samples' source tables: z = (category value - mean) / sample standard deviation (divisor
N - 1), shown with the 3 result decimals.

Run from the repository: python3 tests/analyses/univariate/univar_expected.py
"""
import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "..", "..", "resources", "samples")


def zscores(table, column, categories):
    with open(os.path.join(SAMPLES, table), newline="") as f:
        xs = [float(row[column]) for row in csv.DictReader(f) if row[column] != ""]
    n = len(xs)
    mean = sum(xs) / n
    sd = math.sqrt(sum((x - mean) ** 2 for x in xs) / (n - 1))
    return ["%.3f" % ((c - mean) / sd) for c in categories]


for table, column, categories in [("states.csv", "DIVISION", range(1, 10)),
                                  ("titanic.csv", "CLASS", range(1, 5))]:
    print(table, column, " ".join(zscores(table, column, categories)))
