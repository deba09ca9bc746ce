#!/usr/bin/env python3
"""Files that most lines fit in more than one reading, as their writers write them, for the
import's Step 1 and the notes after the import:

- numpy.savetxt() with a fixed format, a text of two words then a number written with a
  decimal comma ("Upland Female  9,3"), under a names line and without one, and with one row's
  text running past its column;
- fixed column widths as a spreadsheet set for decimal commas saves them, a number first
  ("18,42 Grey heron   2,5"), and with one row's number running past its column;
- money after a currency sign, a million or more among smaller sums, written line by line with
  thousands separators and no quotation marks (dollars under names and without them; euros
  without names, every sum a million or more);
- one column of decimal commas holding one range ("1,2-1,5"), as a spreadsheet saves it;
- Python's csv module (QUOTE_MINIMAL) writing a column of numbers with full stops and one text
  holding a comma ("<0,05"), which it quotes: a decimal-comma file saved again as Step 1 asks.

Run in this folder: python3 readings_writers.py (numpy needed)
Writes readings_<name>.txt or .csv and, in readings_values.txt, per file a line "#<name>|<lines
before the data>" and then its rows as written: one line a row, its values joined by "|"
(numbers as written with a full stop, texts as written).
"""
import csv
import io

import numpy as np

GROUPS = ["Upland Female", "Upland Male", "Lowland Female", "Lowland Male", "Coast Female",
          "Coast Male", "Zo\u00eb Valley F", "Zo\u00eb Valley M", "Heath Female", "Heath Male",
          "Moor Female", "Moor Male"]
WEIGHTS = [9.3, 12.5, 8.75, 11.0, 7.25, 10.5, 9.0, 13.25, 6.5, 10.75, 8.0, 12.0]
BIRDS = ["Grey heron", "Mute swan", "Coot", "Mallard", "Teal", "Great egret", "Moorhen",
         "Wigeon", "Gadwall", "Shoveler", "Pochard", "Goosander"]
LENGTHS = [18.42, 25.1, 7.05, 12.6, 4.9, 20.33, 6.75, 9.8, 10.25, 8.4, 9.15, 15.5]
COUNTS = [2.5, 1.25, 14.0, 22.5, 3.75, 1.0, 6.5, 9.25, 4.0, 2.75, 5.5, 3.0]

def dec(x):
    """A number as written with its shortest digits, a decimal comma for the full stop."""
    return repr(x).replace(".", ",")

files = {}   # name -> (text, lines before the data, rows of values as written)

def savetxt(rows, fmt, header=None):
    out = io.StringIO()
    np.savetxt(out, np.array(rows, dtype=object), fmt=fmt, header=header or "", comments="")
    text = out.getvalue()
    return text if header else text.lstrip("\n")

# numpy: a text of two words, then a decimal comma.
rows = [(g, dec(w)) for g, w in zip(GROUPS, WEIGHTS)]
values = [[g, repr(w)] for g, w in zip(GROUPS, WEIGHTS)]
files["numpy_text_dec"] = (savetxt(rows, "%-14s%6s", "Group         Weight"), 1, values)
files["numpy_text_dec_bare"] = (savetxt(rows, "%-14s%6s"), 0, values)
# One row's text runs past its column and moves the number along.
long_rows = list(rows)
long_rows[7] = ("Zo\u00eb Valley Juvenile", rows[7][1])
long_values = [list(v) for v in values]
long_values[7][0] = "Zo\u00eb Valley Juvenile"
files["numpy_text_dec_long_text"] = (savetxt(long_rows, "%-14s%6s", "Group         Weight"), 1,
                                     long_values)

# A spreadsheet's fixed column widths with decimal commas: a number first.
def fixed_widths(lengths):
    return "".join("%5s %-12s%5s\n" % (dec(l), b, dec(c))
                   for l, b, c in zip(lengths, BIRDS, COUNTS))
bird_values = [[repr(l), b, repr(c)] for l, b, c in zip(LENGTHS, BIRDS, COUNTS)]
files["sheet_fixed_dec"] = (fixed_widths(LENGTHS), 0, bird_values)
wide = list(LENGTHS)
wide[4] = 104.95
wide_values = [list(v) for v in bird_values]
wide_values[4][0] = repr(104.95)
files["sheet_fixed_dec_long_number"] = (fixed_widths(wide), 0, wide_values)

# Money after a currency sign, written line by line without quotation marks.
COMPANIES = ["Acme", "Borealis", "Cobalt", "Zo\u00eb & Co", "Delta", "Ember", "Fjord", "Granite",
             "Harbor", "Iris"]
DOLLARS = [4512733.50, 912400.00, 850.00, 12493617.25, 1250.75, 2300000.00, 75.50, 18250.00,
           1000000.00, 640.25]
STAFF = [120, 15, 3, 410, 8, 52, 2, 11, 33, 4]
text = "company,revenue,staff\n" + "".join(
    "%s,$%s,%d\n" % (c, format(d, ",.2f"), s) for c, d, s in zip(COMPANIES, DOLLARS, STAFF))
files["money_dollars"] = (text, 1, [[c, repr(d), repr(float(s))]
                                    for c, d, s in zip(COMPANIES, DOLLARS, STAFF)])
# The same rows without the names line.
files["money_dollars_bare"] = (text[text.index("\n") + 1:], 0, files["money_dollars"][2])
EUROS = [12493617, 4512733, 2750000, 1003412, 98765432, 5000001, 1234567, 30000000]
YEARS = [2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026]
text = "".join("%d,\u20ac%s,%d\n" % (y, format(e, ","), k)
               for y, e, k in zip(YEARS, EUROS, range(31, 39)))
files["money_euros_bare"] = (text, 0, [[repr(float(y)), repr(float(e)), repr(float(k))]
                                        for y, e, k in zip(YEARS, EUROS, range(31, 39))])

# One column of decimal commas, one of its values a range.
DOSES = ["0,5", "1,25", "2", "0,75", "1,2-1,5", "3,5", "1", "2,25", "0,25", "4", "1,5", "2,75"]
files["sheet_dose_range"] = ("Dosis\n" + "".join(d + "\n" for d in DOSES), 1,
                             [[d] for d in DOSES])

# Python's csv module: full stops, one text holding a comma, which it quotes.
SITES = ["North", "South", "East", "West", "Zo\u00eb", "Ridge", "Bay", "Moor", "Fen", "Dale"]
CONC = [4.125, 12.5, 3.385, "<0,05", 0.75, 7.25, 18.5, 2.1, 9.95, 11.0]
out = io.StringIO()
w = csv.writer(out, lineterminator="\r\n")
w.writerow(["site", "conc", "n"])
for i, (s, c) in enumerate(zip(SITES, CONC)):
    w.writerow([s, c, i + 3])
files["csv_quoted_limit"] = (out.getvalue(), 1, [[s, repr(c) if isinstance(c, float) else c,
                                                  repr(float(i + 3))]
                                                 for i, (s, c) in enumerate(zip(SITES, CONC))])

with open("readings_values.txt", "w", encoding="utf-8", newline="\n") as ref:
    for name, (text, before, rows) in files.items():
        ext = "csv" if name.startswith(("money", "csv")) else "txt"
        with open("readings_%s.%s" % (name, ext), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        ref.write("#%s.%s|%d\n" % (name, ext, before))
        for r in rows:
            ref.write("|".join(r) + "\n")
