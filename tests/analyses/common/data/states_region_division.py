#!/usr/bin/env python3
"""Counts of the STATES sample by REGION and DIVISION, with the category labels, for the
printed cross-tabulation and map tests: counted from the sample's CSV and its dictionary.

Run from this folder:
  python3 states_region_division.py > states_region_division.csv
Columns: what (cell, region, division, total), region, division, label, count. A region row
carries its label and its number of states; a division row likewise; every cell of the
4 x 9 table is listed, empty ones with 0.
"""
import csv
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
samples = os.path.join(here, "..", "..", "..", "..", "resources", "samples")


def read(name):
    with open(os.path.join(samples, name), newline="") as fh:
        return list(csv.DictReader(fh))


def labels(dictionary, name):
    for row in dictionary:
        if row["name"] == name:
            pairs = (item.split("=", 1) for item in row["labels"].split(";"))
            return {int(code): text for code, text in pairs}
    raise SystemExit("no variable " + name)


states = read("states.csv")
dictionary = read("states.dict.csv")
regions = labels(dictionary, "REGION")
divisions = labels(dictionary, "DIVISION")

out = csv.writer(sys.stdout, lineterminator="\n")
out.writerow(["what", "region", "division", "label", "count"])
for r in sorted(regions):
    for d in sorted(divisions):
        n = sum(1 for s in states if int(s["REGION"]) == r and int(s["DIVISION"]) == d)
        out.writerow(["cell", r, d, "", n])
for r in sorted(regions):
    out.writerow(["region", r, "", regions[r], sum(1 for s in states if int(s["REGION"]) == r)])
for d in sorted(divisions):
    out.writerow(
        ["division", "", d, divisions[d], sum(1 for s in states if int(s["DIVISION"]) == d)])
out.writerow(["total", "", "", "", len(states)])
