#!/usr/bin/env python3
"""Which numbers a 32-bit float range can hold, by Python's own IEEE packing.

A variable's minimum and maximum are stored as 32-bit floats; a number that does not pack
into one would make the range infinite. Output: one line per number, the text as written in
the file, a tab, "fits" or "too-large", a tab, the 32-bit float's value (repr of the unpacked
float) or "-".
"""
import struct

NUMBERS = ["1234.5", "3.4e38", "-3.4e38", "3.4028235e38", "3.5e38", "1e39", "-1e39", "1e300"]


def packed(text):
    try:
        return struct.unpack("<f", struct.pack("<f", float(text)))[0]
    except OverflowError:
        return None


if __name__ == "__main__":
    for n in NUMBERS:
        f = packed(n)
        print(n + "\t" + ("fits\t" + repr(f) if f is not None else "too-large\t-"))
