#!/usr/bin/env python3
"""Values of the collapse of MURDER73 that the form's Edit Recode test stores and then edits,
from resources/samples/states.csv. A case takes the category of the first range (in row
order) that holds its value, as 32-bit floats compare, and is missing ("NA") otherwise.

Stored ranges: 1 = 0-4.9, 2 = 5-9.9, 3 = 10-15.
Edited ranges: 1 = 0-4.9, 2 = 5-7.9, 3 = 10-15, 4 = 8-9.9.

Run from this folder: python3 collapse_edit_reference.py > collapse_edit_reference.csv
Columns: case (1-based), stored, edited.
"""
import csv
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
samples = os.path.join(here, "..", "..", "..", "resources", "samples")


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def category(ranges, x):
    for c, low, high in ranges:
        if f32(low) <= x <= f32(high):
            return str(c)
    return "NA"


stored = [(1, 0, 4.9), (2, 5, 9.9), (3, 10, 15)]
edited = [(1, 0, 4.9), (2, 5, 7.9), (3, 10, 15), (4, 8, 9.9)]
out = csv.writer(open(1, "w", newline="", closefd=False), lineterminator="\n")
out.writerow(["case", "stored", "edited"])
with open(os.path.join(samples, "states.csv"), newline="") as fh:
    for i, r in enumerate(csv.DictReader(fh), 1):
        m = f32(float(r["MURDER73"]))
        out.writerow([i, category(stored, m), category(edited, m)])
