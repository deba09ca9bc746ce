#!/usr/bin/env python3
"""A file as numpy.savetxt writes a table with missing and infinite values, for the import
tests: numpy prints a missing value as nan and infinities as inf and -inf, every number in its
default "%.18e" form, the names line from `header` (comments="" leaves it bare).

Column a: 12 case numbers; b: 5 numbers and 7 nan; c: 10 numbers, an inf and a -inf.
Run in this folder (needs numpy, e.g. the python3-numpy package): python3 numpy_written.py
The tests read numpy_nan.csv; they do not need numpy.
"""
import numpy as np

nan, inf = np.nan, np.inf
a = np.arange(1, 13, dtype=float)
b = np.array([0.5, nan, nan, 2.25, nan, nan, 3.0, nan, 4.75, nan, nan, 6.5])
c = np.array([1, 2, inf, 4, 5, -inf, 7, 8, 9, 10, 11, 12], dtype=float)
np.savetxt("numpy_nan.csv", np.column_stack([a, b, c]), delimiter=",", header="a,b,c",
           comments="")
