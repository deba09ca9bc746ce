#!/usr/bin/env python3
"""Comma files of two columns, labels ending in a number then a count or a measure, where some
line holds more than a whole number after its comma: a missing count (NA as R and pandas write
it, n/a as typed in a sheet, or empty), a negative one, a measure mostly whole with a few
decimals, a title line above the names, a footnote below the data. As their writers write them,
texts unquoted: pandas' to_csv(index=False), Python's csv module, R's write.csv(quote = FALSE)
and write.table(sep = ",", quote = FALSE) (label_counts_odd.R, run by this script), and an
online sheet's download (CR LF between the lines, none after the last, each line as many fields
as the sheet has columns); with and without a names line, in UTF-8 and in Windows-1252.

Run in this folder: /usr/bin/python3 label_counts_odd.py (pandas and Rscript needed)
Writes label_counts_odd_<name>.csv and, in label_counts_odd.txt, per file a line
"#<name>|<file>|<lines before the data>|<lines after the data>" and then its data rows as
Python's csv module reads them back: one line a row, label and value joined by "|" (in UTF-8).
"""
import csv
import io
import random
import subprocess

import pandas as pd

rng = random.Random(134)
files = []  # (name, file, lines before the data, lines after it)


def counts(n, low, high):
    return [rng.randint(low, high) for _ in range(n)]


def write_text(name, data, encoding):
    path = "label_counts_odd_%s.csv" % name
    with open(path, "wb") as out:
        out.write(data.encode(encoding))
    return path


def add(name, path, encoding, before, after):
    files.append((name, path, encoding, before, after))


# pandas: docks over bikes, one count missing (NA as R writes it); towns of Windows-1252
# letters with NA, with and without a names line; weeks over a change in visits, negative
# and empty, no names line.
bikes = pd.array(counts(9, 0, 30), dtype="Int64")
bikes[5] = pd.NA
docks = pd.DataFrame({"station": ["Dock %d" % (i + 1) for i in range(9)], "bikes": bikes})
for name, header in (("pandas_docks_na", True), ("pandas_docks_na_bare", False)):
    add(name, write_text(name, docks.to_csv(index=False, header=header, na_rep="NA"), "utf-8"),
        "utf-8", 1 if header else 0, 0)
people = pd.array(counts(10, 5, 90), dtype="Int64")
people[3] = pd.NA
towns = pd.DataFrame({"ville": ["Orl\u00e9ans %d" % i for i in range(5)] +
                               ["B\u00e9ziers %d" % i for i in range(5)],
                      "habitants": people})
add("pandas_towns_na_cp1252",
    write_text("pandas_towns_na_cp1252", towns.to_csv(index=False, na_rep="NA"), "cp1252"),
    "cp1252", 1, 0)
add("pandas_towns_na_cp1252_bare",
    write_text("pandas_towns_na_cp1252_bare",
               towns.to_csv(index=False, header=False, na_rep="NA"), "cp1252"),
    "cp1252", 0, 0)
change = pd.array([rng.randint(-40, 40) for _ in range(12)], dtype="Int64")
change[7] = pd.NA
weeks = pd.DataFrame({"week": ["Week %d" % (i + 1) for i in range(12)], "change": change})
add("pandas_weeks_negative_bare",
    write_text("pandas_weeks_negative_bare", weeks.to_csv(index=False, header=False), "utf-8"),
    "utf-8", 0, 0)


# Python's csv module (QUOTE_MINIMAL): a title line of one cell above the names and a footnote
# below, plots with n/a typed; rooms over a change in seats with a negative one, no names line.
def csv_text(rows):
    out = io.StringIO()
    csv.writer(out).writerows(rows)
    return out.getvalue()


plots = [["Plot %d" % (i + 1), str(c)] for i, c in enumerate(counts(10, 0, 60))]
plots[4][1] = "n/a"
name = "csv_plots_title_footnote"
add(name, write_text(name, csv_text([["Seedlings per plot, spring"], ["plot", "seedlings"]] +
                                    plots + [["Source: school garden club"]]), "utf-8"),
    "utf-8", 2, 1)
rooms = [["Room %d" % n, str(c)] for n, c in zip([104, 7, 12, 215, 3, 110, 9, 301],
                                                 [rng.randint(-20, 20) for _ in range(8)])]
rooms[1][1] = "-18"
add("csv_rooms_negative_bare", write_text("csv_rooms_negative_bare", csv_text(rooms), "utf-8"),
    "utf-8", 0, 0)
name = "csv_towns_na_cp1252"
add(name, write_text(name, csv_text([["ville", "habitants"]] + [
    ["Orl\u00e9ans %d" % i, "NA" if i == 4 else str(c)]
    for i, c in enumerate(counts(8, 1, 60))]), "cp1252"), "cp1252", 1, 0)

# R: tanks over a measure mostly whole, a few with decimals, one NA; the same without a names
# line in Windows-1252 with towns; docks over whole counts with NA.
subprocess.run(["Rscript", "label_counts_odd.R"], check=True)
add("r_tanks_decimals", "label_counts_odd_r_tanks_decimals.csv", "utf-8", 1, 0)
add("r_towns_na_cp1252_bare", "label_counts_odd_r_towns_na_cp1252_bare.csv", "cp1252", 0, 0)
add("r_docks_na", "label_counts_odd_r_docks_na.csv", "utf-8", 1, 0)


# An online sheet's download: every line as many fields as the sheet's columns, CR LF between
# the lines, none after the last.
def sheet_text(rows):
    return "\r\n".join(",".join(r) for r in rows)


visits = [["Week %d" % (i + 1), str(c)] for i, c in enumerate(counts(12, 0, 1999))]
visits[3][1] = "n/a"
visits[8][1] = ""
name = "sheet_weeks_title_footnote"
add(name, write_text(name, sheet_text([["Library visits per week", ""], ["week", "visits"]] +
                                      visits + [["Source: school office", ""]]), "utf-8"),
    "utf-8", 2, 1)
levels = [["Tank %d" % (i + 1), "%g" % (rng.randint(20, 90) / (2 if i in (2, 7) else 1))]
          for i in range(10)]
levels[5][1] = "-3"
name = "sheet_tanks_decimals_bare"
add(name, write_text(name, sheet_text(levels), "utf-8"), "utf-8", 0, 0)
docks_typed = [["Dock %d" % (i + 1), str(c)] for i, c in enumerate(counts(8, 0, 25))]
docks_typed[2][1] = "n/a"
name = "sheet_docks_na"
add(name, write_text(name, sheet_text([["station", "bikes"]] + docks_typed), "utf-8"), "utf-8",
    1, 0)

with open("label_counts_odd.txt", "w", encoding="utf-8", newline="\n") as out:
    for name, path, encoding, before, after in files:
        with open(path, encoding=encoding, newline="") as f:
            rows = list(csv.reader(f))
        rows = rows[before:len(rows) - after]
        assert all(len(r) == 2 for r in rows), name
        out.write("#%s|%s|%d|%d\n" % (name, path, before, after))
        for row in rows:
            out.write("|".join(row) + "\n")
