#!/usr/bin/env python3
"""Expected values of the collapse tests, counted from the sample CSV files.

Run from this folder: python3 collapse_expected.py > collapse_expected.csv
Columns: what, key, value.
  titanic_class_count, v   cases of TITANIC with CLASS = v
  titanic_class_cumpct, v  percent of the cases with CLASS <= v
  titanic_collapsed, case  CLASS 1-3 -> 1, 4 -> 2 for each case (1-based)
  states_income_count, c   STATES cases with INCOME in 3000-3999 -> 1, 4000-4999 -> 2,
                           5000-6999 -> 3 (category c; NA for the rest)
  states_income_value, case the category of each case (NA outside every range)
"""
import csv
import os

here = os.path.dirname(os.path.abspath(__file__))
samples = os.path.join(here, "..", "..", "..", "..", "resources", "samples")
out = csv.writer(open(1, "w", newline="", closefd=False), lineterminator="\n")
out.writerow(["what", "key", "value"])

with open(os.path.join(samples, "titanic.csv"), newline="") as fh:
    rows = list(csv.DictReader(fh))
for v in (1, 2, 3, 4):
    out.writerow(["titanic_class_count", v, sum(1 for r in rows if int(r["CLASS"]) == v)])
for v in (1, 2, 3, 4):
    below = sum(1 for r in rows if int(r["CLASS"]) <= v)
    out.writerow(["titanic_class_cumpct", v, repr(100.0 * below / len(rows))])
for i, r in enumerate(rows, 1):
    c = int(r["CLASS"])
    out.writerow(["titanic_collapsed", i, 1 if 1 <= c <= 3 else 2 if c == 4 else "NA"])

with open(os.path.join(samples, "states.csv"), newline="") as fh:
    rows = list(csv.DictReader(fh))
ranges = [(1, 3000, 3999), (2, 4000, 4999), (3, 5000, 6999)]
values = []
for r in rows:
    x = float(r["INCOME"])
    values.append(next((c for c, lo, hi in ranges if lo <= x <= hi), "NA"))
for c in (1, 2, 3, "NA"):
    out.writerow(["states_income_count", c, sum(1 for v in values if v == c)])
for i, v in enumerate(values, 1):
    out.writerow(["states_income_value", i, v])
