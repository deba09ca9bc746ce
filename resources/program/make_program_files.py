#!/usr/bin/env python3
"""Writes the two settings files that ship with the program, beside this script.

progdefs     the defaults file: 1,124 reserved bytes (all zero); read at start-up, not used.
tabulor.cfg  the first-run configuration: each user's copy is made from it.

Configuration file layout (little-endian): four i32 section offsets, then
  section 1: the 708-byte configuration record
  section 2: the statistical defaults (record bytes 544..659)
  section 3: the codebook settings (record bytes 660..699)
  section 4: the graphics settings (record bytes 700..705)
Here the sections follow one another: offsets 16, 724, 840, 880; 886 bytes in all.

Run it again after changing a first-run value, and commit both files.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Record switches whose first-run value is not zero (offset: value).
SWITCHES = {
    292: 1,  # scatterplot caption shows the significance of r
    296: 1,  # cross-tabulation offers "Collapse"
    304: 1,  # File Settings information lists the missing-data category names
    312: 1,  # correlation: two-tailed test
    344: 1,  # univariate results open on the frequency bar chart
    528: 1,  # regression: listwise deletion
    532: 1,  # regression: two-tailed test
}
# Left at zero: 300 Cramer's V (the chi-square line shows), 308 correlation pairwise,
# 348 regression line off at first, 700-704 colour graphics, blended fills, no forced
# black-and-white printing.

# The statistical defaults: valid flag 1, then every field at its Reset value.
# (format, value) for the 29 four-byte fields in order; None = reserved, written as 0.
STAT_DEFAULTS = [
    ("i", 1),        # 0   valid
    ("i", 1),        # 4   decimals of percentages
    ("i", 3),        # 8   decimals of other results
    ("i", 1),        # 12  omit all-zero table entries
    ("i", 0),        # 16  reserved
    ("i", 0),        # 20  reserved
    ("i", 25),       # 24  logistic iterations
    ("f", 0.006),    # 28  logistic tolerance
    ("f", 0.5),      # 32  logistic prediction rule
    ("i", 0),        # 36  logistic one-tailed
    ("i", 0),        # 40  MANOVA experimental
    ("i", 2),        # 44  MANOVA three-way interactions
    ("i", 0),        # 48  reserved
    ("i", 0),        # 52  factor one-tailed
    ("i", 1),        # 56  factor listwise
    ("f", 0.001),    # 60  factor extraction convergence
    ("i", 50),       # 64  factor extraction iterations
    ("f", 1.0),      # 68  factor minimum eigenvalue
    ("i", 2),        # 72  factor number of factors
    ("f", 0.00001),  # 76  factor rotation convergence
    ("f", 0.0),      # 80  factor oblique delta
    ("i", 0),        # 84  factor criterion: eigenvalues
    ("i", 0),        # 88  factor rotation: varimax
    ("i", 50),       # 92  factor rotation iterations
    ("i", 0),        # 96  factor type: principal axis
    ("i", 0),        # 100 reserved
    ("i", 25),       # 104 Cochrane-Orcutt iterations
    ("f", 0.005),    # 108 Cochrane-Orcutt tolerance
    ("i", 0),        # 112 static forecasting
]

# The codebook settings at their defaults; the save switch (36) stays 0.
CODEBOOK = struct.pack("<16h", 1, 1, 1, 1, 1, 1, 1, 50, 1, 1, 1, 1, 1, 3, 0, 1) + \
    bytes([1, 1, 0, 0]) + struct.pack("<i", 0)

GRAPHICS = struct.pack("<3h", 0, 0, 0)


def stat_block():
    out = b"".join(struct.pack("<" + fmt, value) for fmt, value in STAT_DEFAULTS)
    assert len(out) == 116
    return out


def record():
    rec = bytearray(708)
    for off, value in SWITCHES.items():
        struct.pack_into("<i", rec, off, value)
    rec[544:660] = stat_block()
    rec[660:700] = CODEBOOK
    rec[700:706] = GRAPHICS
    return bytes(rec)


def config_file():
    rec = record()
    offsets = [16, 16 + 708, 16 + 708 + 116, 16 + 708 + 116 + 40]
    out = struct.pack("<4i", *offsets) + rec + rec[544:660] + rec[660:700] + rec[700:706]
    assert len(out) == 886
    return out


def main():
    with open(os.path.join(HERE, "progdefs"), "wb") as f:
        f.write(bytes(1124))
    with open(os.path.join(HERE, "tabulor.cfg"), "wb") as f:
        f.write(config_file())


if __name__ == "__main__":
    main()
