#!/usr/bin/env python3
"""Wide numbers typed into a float and a double variable of each number of decimals, and the
text a cell prints for each: "%.*f" of the stored value with the variable's decimals.

Numbers of 1 to 16 digits: positive ones 1234567890123456 cut to the digits with the first
decimals of .987654321; negative ones minus a power of ten (a bound stored as a float lies
just under some of them).

Run: python3 wide_numbers.py > wide_numbers.csv
"""
import struct


def as_float32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


print("kind,decimals,digits,typed,shown")
for kind in ("float", "double"):
    for decimals in range(10):
        for digits in range(1, 17):
            for typed in ("1234567890123456"[:digits] + ("." + "987654321"[:decimals] if decimals else ""),
                          "-1" + "0" * (digits - 1)):
                value = float(typed)
                if kind == "float":
                    value = as_float32(value)
                print("%s,%d,%d,%s,%s" % (kind, decimals, digits, typed, "%.*f" % (decimals, value)))
