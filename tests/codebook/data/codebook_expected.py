#!/usr/bin/env python3
"""Expected values of the codebook tests, counted from the sample CSV files and from the
small fixture defined again here (the test builds the same data set).

Run from this folder:
  python3 codebook_expected.py > codebook_expected.csv
  python3 codebook_expected.py --golden > states_two_variables.txt
Columns of the CSV: what, key, value (numbers already written with the decimals shown).
The golden file is the saved codebook of STATES variables 3 (REGION) and 6 (INCOME) with the
default settings, the data file named "STATES.tb4".
"""
import csv
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
samples = os.path.join(here, "..", "..", "..", "resources", "samples")


def read(name):
    with open(os.path.join(samples, name), newline="") as fh:
        return list(csv.DictReader(fh))


def summary(xs):
    n = len(xs)
    mean = sum(xs) / n
    sd = math.sqrt(sum((x - mean) ** 2 for x in xs) / (n - 1))
    return n, mean, sd


def letters(p):
    s = ""
    while True:
        s = chr(ord("a") + p % 26) + s
        p //= 26
        if p == 0:
            return s


states = read("states.csv")
history = read("history.csv")
region_labels = {1: "Northeast", 2: "South", 3: "N Central", 4: "West"}

# The fixture: six cases; None is a missing value.
GROUP = [1, 1, 3, 3, 3, 1]
ANSWER = [1, 2, 4, 4, 1, None]


def rows():
    out = []
    region = [int(r["REGION"]) for r in states]
    for c in (1, 2, 3, 4):
        k = region.count(c)
        out.append(("region_count", c, k))
        out.append(("region_percent", c, "%.1f" % (100.0 * k / len(region))))
    out.append(("region_total", "N", len(region)))
    n, mean, sd = summary([float(r["INCOME"]) for r in states])
    out += [("income", "N", n), ("income", "mean", "%.3f" % mean), ("income", "sd", "%.3f" % sd)]
    huron = [float(r["HURON"]) for r in history if r["HURON"] != ""]
    n, mean, sd = summary(huron)
    out += [("huron", "N", n), ("huron", "mean", "%.3f" % mean), ("huron", "sd", "%.3f" % sd),
            ("huron", "missing", len(history) - n)]
    # INCOME by REGION: one row per region, then the total.
    for c in (1, 2, 3, 4):
        xs = [float(r["INCOME"]) for r in states if int(r["REGION"]) == c]
        n, mean, sd = summary(xs)
        out += [("income_by_region_n", c, n), ("income_by_region_mean", c, "%.3f" % mean)]
    # DIVISION among the Northeast and West states (a subset on REGION).
    kept = [int(r["DIVISION"]) for r in states if int(r["REGION"]) in (1, 4)]
    for c in sorted(set(kept)):
        out.append(("division_in_ne_west", c, kept.count(c)))
    out.append(("division_in_ne_west", "N", len(kept)))
    valid = [a for a in ANSWER if a is not None]
    for c in (1, 2, 3, 4):
        k = valid.count(c)
        out.append(("answer_count", c, k))
        out.append(("answer_percent", c, "%.1f" % (100.0 * k / len(valid))))
    out.append(("answer_missing", "all", ANSWER.count(None)))
    out.append(("answer_total", "all", len(valid)))
    for g in (1, 2, 3):
        xs = [a for a, gg in zip(ANSWER, GROUP) if gg == g]
        v = [a for a in xs if a is not None]
        out.append(("answer_by_group_n", g, len(v)))
        out.append(("answer_by_group_missing", g, len(xs) - len(v)))
        for c in (1, 2, 3, 4):
            out.append(("answer_by_group_count", "%d.%d" % (g, c), v.count(c)))
    for p in (0, 25, 26, 27, 52):
        out.append(("letters", p, letters(p)))
    return out


def golden():
    dictionary = {r["name"]: r for r in read("states.dict.csv")}
    region = [int(r["REGION"]) for r in states]
    income = [float(r["INCOME"]) for r in states]
    text = "Data File:  STATES.tb4\r\n\r\n"
    text += "3) REGION\r\n" + dictionary["REGION"]["description"] + "\r\n"
    # A coded variable: its range is fixed, so no "(open)".
    text += "RANGE: %d to %d\r\n" % (min(region), max(region))
    text += "\tFreq.\t%\r\n"
    for c in (1, 2, 3, 4):
        k = region.count(c)
        text += "%2d) %s\t%d\t%.1f\r\n" % (c, region_labels[c], k, 100.0 * k / len(region))
    text += "TOTAL\t%d\t100.0\r\n" % len(region)
    text += "\r\n \r\n \r\n \r\n"
    text += "6) INCOME\r\n" + dictionary["INCOME"]["description"] + "\r\n"
    text += "RANGE: %d to %d  (open)\r\n" % (min(income), max(income))
    n, mean, sd = summary(income)
    text += "\tN\tMean\tStd. Deviation\r\n"
    text += "TOTAL\t%d\t%.3f\t%.3f\r\n" % (n, mean, sd)
    return text


if len(sys.argv) > 1 and sys.argv[1] == "--golden":
    sys.stdout.buffer.write(golden().encode("cp1252"))
else:
    w = csv.writer(sys.stdout, lineterminator="\n")
    w.writerow(["what", "key", "value"])
    for r in rows():
        w.writerow(r)
