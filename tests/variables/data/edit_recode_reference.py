#!/usr/bin/env python3
"""Values of the custom recodes the form's Edit Recode test stores and then edits, from
resources/samples/states.csv.

Run from this folder: python3 edit_recode_reference.py > edit_recode_reference.csv
Columns: case (1-based), sum (MURDER73 + ASSAULT73), double (MURDER73 * 2), both as the
32-bit floats the data set stores.
"""
import csv
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
samples = os.path.join(here, "..", "..", "..", "resources", "samples")


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


out = csv.writer(open(1, "w", newline="", closefd=False), lineterminator="\n")
out.writerow(["case", "sum", "double"])
with open(os.path.join(samples, "states.csv"), newline="") as fh:
    for i, r in enumerate(csv.DictReader(fh), 1):
        m, a = f32(float(r["MURDER73"])), f32(float(r["ASSAULT73"]))
        out.writerow([i, repr(f32(m + a)), repr(f32(m * 2))])
