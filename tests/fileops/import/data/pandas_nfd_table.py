#!/usr/bin/env python3
"""A table as pandas' DataFrame.to_string() writes it, its names holding accents written apart
(decomposed UTF-8): every column padded by code points, texts right-aligned, the index on the
left. Some rows have no accent; one name, of three words, is longer than the rest (an odd row
among many).

Run in this folder: python3 pandas_nfd_table.py
Writes pandas_nfd_table.txt and, in pandas_nfd_table_values.txt, the values as a reader outside
the program cuts them (pandas' read_fwf over the columns as written, each ending where its name
ends, composed to NFC): one line a row, "name|weight|n" with the name in Windows-1252 hex.
"""
import io
import re
import unicodedata

import pandas as pd

NAMES = ["Zoë", "José", "Ann", "Dvořák", "Chloé", "Åsa", "Bo", "Renée", "Émile", "Umeå", "Li",
         "Mäkelä", "Ørsted", "Gaëlle Côté-Bérubé"]
WEIGHT = [3.385, 12.5, 45.0, 4.0, 7.25, 60.5, 81.0, 55.75, 70.0, 9.5, 66.0, 49.9, 72.25, 58.0]
N = [1, 22, 333, 4, 5, 16, 7, 18, 9, 10, 111, 12, 13, 140]

frame = pd.DataFrame({"name": [unicodedata.normalize("NFD", s) for s in NAMES],
                      "weight": WEIGHT, "n": N})
text = frame.to_string() + "\n"
with open("pandas_nfd_table.txt", "w", encoding="utf-8", newline="") as out:
    out.write(text)

# The columns as written: each ends where its right-aligned name ends in the first line.
header = text.splitlines()[0]
ends = [m.end() for m in re.finditer(r"\S+", header)]
index = len(str(len(NAMES) - 1))
spans = list(zip([0, index] + ends[:-1], [index] + ends))
back = pd.read_fwf(io.StringIO(text), colspecs=spans, index_col=0)
with open("pandas_nfd_table_values.txt", "w", encoding="ascii", newline="\n") as out:
    for _, r in back.iterrows():
        name = unicodedata.normalize("NFC", r["name"]).encode("cp1252", errors="replace").hex()
        out.write("%s|%r|%d\n" % (name, float(r["weight"]), int(r["n"])))
