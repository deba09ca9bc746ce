#!/usr/bin/env python3
"""Values of the recodes worked out over all cases of a class's results file (ranks, a
percentile, z-scores, a trend, a lag and a difference of "% Correct") after a second Combine
adds or replaces pupils, for tests/survey/CombineRecodesTest.cpp.

The first week's pupils P01 ... P05 stand in the results file in that order; "% Correct" is
worked out as tests/survey/combine_band_reference.py does. Second runs of Combine:
  late        - the late pupil P06 alone: a sixth case;
  retry       - P03 answering again (P03b) and P06, keeping the last answer: P03 replaced,
                P06 a sixth case;
  lastRetried - P05 answering again (P05b below), keeping the last answer: the last case
                replaced.
Each recode is a float with the decimals its wizard gives it: 2 for ranks and z-scores, 0 for
a trend, the 1 of "% Correct" for a lag and a difference.

Output: one line per run and recode: run, variable, then the value of each case in case order
as "%.*f" with the decimals, "." for missing; tab-separated.
Run: python3 combine_all_cases_reference.py > combine_all_cases_reference.txt
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import refmath  # noqa: E402
from combine_band_reference import PUPILS, percent  # noqa: E402

ANSWERS = {pid: (score, colors, height, word) for pid, score, colors, height, word in PUPILS}
ANSWERS["P05b"] = (3, (1, 0, 0), 2.5, "apple")  # P05 again: the third colour wrong


def percents(pupils):
    return [percent(*ANSWERS[p]) for p in pupils]


RUNS = {
    "late": ["P01", "P02", "P03", "P04", "P05", "P06"],
    "retry": ["P01", "P02", "P03b", "P04", "P05", "P06"],
    "lastRetried": ["P01", "P02", "P03", "P04", "P05b"],
}
RECODES = refmath.all_cases_recodes(1)

for run, pupils in RUNS.items():
    column = percents(pupils)
    for name, compute, decimals in RECODES:
        values = [refmath.fixed(v, decimals) for v in compute(column)]
        print("\t".join([run, name] + ["." if v == "NA" else v for v in values]))
