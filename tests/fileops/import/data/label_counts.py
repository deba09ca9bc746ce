#!/usr/bin/env python3
"""Comma files of two columns whose labels end in a number, then a whole count ("Week 1,852"),
as their writers write them, text unquoted: pandas' to_csv(index=False), Python's csv module
and a spreadsheet's export as an online sheet downloads it (CR LF between the lines, none after
the last); with and without a names line, in UTF-8 and in Windows-1252.

Run in this folder: /usr/bin/python3 label_counts.py (pandas needed)
Writes label_counts_<name>.csv and, in label_counts.txt, per file a line
"#<name>|<file>|<lines before the data>" and then its rows as Python's csv module reads them
back: one line a row, label and count joined by "|" (in UTF-8).
"""
import csv
import io
import random

import pandas as pd

rng = random.Random(128)
files = []  # (name, file, lines before the data, rows)


def counts(n, low, high):
    return [rng.randint(low, high) for _ in range(n)]


def write(name, data, encoding, names):
    path = "label_counts_%s.csv" % name
    with open(path, "wb") as out:
        out.write(data.encode(encoding))
    rows = list(csv.reader(io.StringIO(data)))
    files.append((name, path, 1 if names else 0, rows[1:] if names else rows))


# pandas: weeks and pupils, with and without a names line; towns of Windows-1252 letters.
weeks = pd.DataFrame({"Week": ["Week %d" % (i + 1) for i in range(14)],
                      "Visits": counts(14, 100, 1999)})
write("pandas_weeks", weeks.to_csv(index=False), "utf-8", True)
write("pandas_weeks_bare", weeks.to_csv(index=False, header=False), "utf-8", False)
pupils = pd.DataFrame({"name": ["Student %d" % i for i in range(12)],
                       "score": counts(12, 0, 100)})
write("pandas_pupils", pupils.to_csv(index=False), "utf-8", True)
towns = pd.DataFrame({"ville": ["Gen\u00e8ve %d" % i for i in range(6)] +
                               ["Z\u00fcrich %d" % i for i in range(6)],
                      "habitants": counts(12, 5, 90)})
write("pandas_towns_cp1252", towns.to_csv(index=False), "cp1252", True)
write("pandas_towns_utf8_bare", towns.to_csv(index=False, header=False), "utf-8", False)


# Python's csv module (QUOTE_MINIMAL): quarters with years, rooms, classes.
def csv_text(header, rows):
    out = io.StringIO()
    w = csv.writer(out)
    if header:
        w.writerow(header)
    w.writerows(rows)
    return out.getvalue()


quarters = [("Q%d %d" % (q, y), c)
            for (y, q), c in zip([(y, q) for y in range(2018, 2021) for q in range(1, 5)],
                                 counts(12, 20, 99))]
write("csv_quarters", csv_text(["quarter", "sales"], quarters), "utf-8", True)
write("csv_quarters_bare", csv_text(None, quarters), "utf-8", False)
rooms = [("Room %d" % n, c) for n, c in zip([104, 7, 12, 215, 3, 110, 9, 301],
                                           counts(8, 8, 40))]
write("csv_rooms", csv_text(["room", "seats"], rooms), "utf-8", True)
classes = [("Class %d" % (n % 6 + 7), c) for n, c in zip(range(10), counts(10, 18, 32))]
write("csv_classes_cp1252", csv_text(["classe", "\u00e9l\u00e8ves"], classes), "cp1252", True)


# An online sheet's download: CR LF between the lines, none after the last.
def sheet_text(header, rows):
    lines = ([",".join(header)] if header else []) + ["%s,%d" % r for r in rows]
    return "\r\n".join(lines)


months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
month_rows = [("%s %d" % (m, y), c) for y in (2019, 2020) for m, c in zip(months,
                                                                          counts(12, 0, 2500))]
write("sheet_months", sheet_text(["Month", "Orders"], month_rows), "utf-8", True)
write("sheet_months_bare", sheet_text(None, month_rows), "utf-8", False)
town_rows = [("Town %d" % (i + 1), c) for i, c in enumerate(counts(15, 1, 999))]
write("sheet_towns", sheet_text(["Town", "Pupils"], town_rows), "utf-8", True)

with open("label_counts.txt", "w", encoding="utf-8", newline="\n") as out:
    for name, path, before, rows in files:
        out.write("#%s|%s|%d\n" % (name, path, before))
        for row in rows:
            out.write("|".join(row) + "\n")
