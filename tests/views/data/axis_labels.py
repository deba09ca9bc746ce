#!/usr/bin/env python3
"""Expected value-axis labels of bar charts, worked out apart from the program.

The scale: unit = 10^trunc(log10(maximum)), a tenth of that when it equals the maximum;
ticks = ceil(maximum / unit); ticks 0 ... ticks, each labelled k x unit with as many
decimals as the unit has (a unit of 0.1 gives one). Writes axis_labels.txt:
maximum|label label ... per line. Run from this folder: python3 axis_labels.py
"""
import math
from decimal import Decimal

MAXIMA = ["1", "2", "3", "7", "9", "10", "12", "37", "40", "100", "250", "0.35", "0.05"]

with open("axis_labels.txt", "w") as out:
    for text in MAXIMA:
        m = Decimal(text)
        e = math.trunc(math.log10(float(m)))
        unit = Decimal(10) ** e
        if unit == m:
            unit = unit / 10
        ticks = math.ceil(m / unit)
        decimals = max(0, -unit.adjusted())
        labels = ["%.*f" % (decimals, k * unit) for k in range(ticks + 1)]
        out.write("%s|%s\n" % (text, " ".join(labels)))
