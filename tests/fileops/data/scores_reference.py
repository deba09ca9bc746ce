#!/usr/bin/env python3
"""Two classes' scores, read with Python's csv module: class A writes SCORE as whole numbers,
class B with one decimal, both lowest at the same score. Per file: the pupils, the decimals
as written, the lowest and highest score and the empty fields; for class B, how many scores
have a part after the point (those a whole-number SCORE cannot hold); and SCORE of every
pupil, class A first, as a whole-number variable holds it (halves rounded up).

Run from this folder: python3 scores_reference.py > scores_reference.txt"""
import csv
from decimal import Decimal, ROUND_HALF_UP


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    return [r[1] for r in rows[1:]]


merged = []
for tag, path in (("A", "scores_a.csv"), ("B", "scores_b.csv")):
    scores = read(path)
    present = [Decimal(x) for x in scores if x != ""]
    decimals = max(len(x.split(".")[1]) if "." in x else 0 for x in scores if x != "")
    fractional = sum(1 for x in present if x != x.to_integral_value())
    print("F\t%s\t%d\t%d\t%s\t%s\t%d\t%d" % (tag, len(scores), decimals, min(present),
                                             max(present), len(present), fractional))
    for x in scores:
        merged.append("M" if x == "" else
                      str(Decimal(x).quantize(Decimal(1), rounding=ROUND_HALF_UP)))
print("W\t" + "\t".join(merged))
