#!/usr/bin/env python3
"""Values of the recodes worked out over all cases (ranks, a percentile, z-scores, a trend, a
lag and a difference of A1) after a run of data entry, for tests/entry/EntryRecodesTest.cpp.

A1 (codes 1 to 5) holds 3, 5, missing, 3, 2 in its five cases. Runs of entry, one after the
other on the same file:
  typed    - a sixth case whose A1 is typed as 4 on the question form;
  deleted  - then the first case deleted in the grid;
  added    - then a case added after the last in the grid, its A1 left empty.
Each recode is a float with the decimals its wizard gives it: 2 for ranks and z-scores, 0 for
a trend, A1's 0 for a lag and a difference.

Output (all_cases_reference.csv): run, variable, case, value as "%.*f" with the decimals,
NA for missing.
Run from this folder: python3 all_cases_reference.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
import refmath  # noqa: E402

STORED = [3, 5, None, 3, 2]
RUNS = {
    "typed": STORED + [4],
    "deleted": (STORED + [4])[1:],
    "added": (STORED + [4])[1:] + [None],
}
RECODES = refmath.all_cases_recodes(0)

rows = []
for run, a1 in RUNS.items():
    for name, compute, decimals in RECODES:
        for case, value in enumerate(compute(a1), 1):
            rows.append([run, name, case, refmath.fixed(value, decimals)])
refmath.write_csv(os.path.join(HERE, "all_cases_reference.csv"), ["run", "variable", "case", "value"],
                  rows)
