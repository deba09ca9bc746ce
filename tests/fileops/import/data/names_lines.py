#!/usr/bin/env python3
"""Files whose first lines are, or are not, the names of the variables, as their writers write
them: pandas' to_csv() of pivot tables and frames, R's write.csv() and write.table()
(names_lines.R, run by this script), numpy's savetxt(), Python's csv module, and a spreadsheet
(LibreOffice Calc, saving the cells as they are shown, from the .fods sheets written here).

Run in this folder: python3 names_lines.py (needs pandas and numpy; R and LibreOffice for
their files, which are kept as they are when those programs are missing).
Writes names_<name>.csv (or .txt) and names_lines.txt: per file a line
"#<name>|<file>|<lines>|<kind>|<may>|<columns>" (the lines before the rows; kind: none, names,
title; may: 1 where the names are numbers like the data's, said in doubt; columns: the column
list of a fixed-column file, else -), then the rows after those lines as written: one line a
row, its fields as Python's csv module reads them (fixed columns: cut at the list), joined by
"|".
"""
import csv
import io
import os
import shutil
import subprocess

import numpy as np
import pandas as pd

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
NAMES = ["Ann", "Bob", "Carl", "Dan", "Eve", "Zo\u00eb", "Gus", "Hal", "Ida", "Jo"]
rng = np.random.default_rng(121)
files = []  # (name, file, lines, kind, may, columns)
UTF8 = set()  # the files written in UTF-8, the others in Windows-1252


def write(name, text, lines, kind, may, ext="csv", columns="-"):
    path = "names_%s.%s" % (name, ext)
    with open(path, "w", encoding="cp1252", newline="") as out:
        out.write(text)
    files.append((name, path, lines, kind, may, columns))


# pandas: a pivot of monthly passengers by year; every row grows year by year.
season = [1.0, 0.95, 1.1, 1.08, 1.12, 1.3, 1.45, 1.44, 1.2, 1.05, 0.9, 1.02]
long = pd.DataFrame([{"month": m, "year": y,
                      "passengers": int(round(112 * 1.12 ** (y - 1949) * season[i]))}
                     for i, m in enumerate(MONTHS) for y in range(1949, 1961)])
write("pandas_passengers",
      long.pivot_table(index="month", columns="year", values="passengers").to_csv(), 1,
      "names", 1)

# pandas: a population by decade, the states as an index without a name.
pop = pd.DataFrame({str(y): [int(500 * (1.05 + 0.03 * i) ** ((y - 1790) / 10) + 7 * i)
                             for i in range(8)] for y in range(1790, 1900, 10)},
                   index=NAMES[:8])
write("pandas_decades", pop.to_csv(), 1, "names", 1)

# pandas: deaths by month under sex and year, two levels of columns, with and without a
# name of the index; counts whose range spans the years.
deaths = pd.DataFrame([{"sex": s, "year": y, "month": m, "deaths": int(rng.integers(1300, 3900))}
                       for s in ["female", "male"] for y in range(1974, 1980)
                       for m in range(1, 13)])
levels = deaths.pivot_table(index="month", columns=["sex", "year"], values="deaths")
write("pandas_levels", levels.to_csv(), 3, "names", 1)
unnamed = levels.copy()
unnamed.index.name = None
write("pandas_levels_unnamed_index", unnamed.to_csv(), 2, "names", 1)

# pandas: concentrations over times after a dose, a pivot of subjects by time.
times = [0.25, 0.5, 1, 2, 3, 4, 6, 8, 12, 24]
conc = pd.DataFrame([{"Subject": "S%02d" % s, "time": t,
                      "conc": round((8 + s) * (np.exp(-0.15 * t) - np.exp(-1.8 * t)), 2)}
                     for s in range(1, 13) for t in times])
write("pandas_times", conc.pivot_table(index="Subject", columns="time", values="conc").to_csv(),
      1, "names", 1)

# pandas: scores out of 100 of students by test number.
scores = pd.DataFrame([{"Student": n, "test": t, "score": int(rng.integers(35, 100))}
                       for n in NAMES for t in range(1, 5)])
write("pandas_students",
      scores.pivot_table(index="Student", columns="test", values="score").to_csv(), 1, "names",
      1)

# pandas: two years across over decimals; counts without a names line.
two = pd.DataFrame({"2019": np.round(rng.uniform(10, 90, 6), 2),
                    "2020": np.round(rng.uniform(10, 90, 6), 2)}, index=NAMES[:6])
write("pandas_two_years", two.to_csv(), 1, "names", 0)
counts = pd.DataFrame(rng.integers(0, 40, size=(20, 5)))
write("pandas_counts", counts.to_csv(header=False, index=False), 0, "none", 0)

# numpy: fixed columns whose fields touch (negative numbers side by side), no names.
fixed = np.round(rng.uniform(-0.999, 1.999, size=(30, 3)), 3)
buf = io.StringIO()
np.savetxt(buf, fixed, fmt="%6.3f", delimiter="")
write("numpy_fixed", buf.getvalue(), 0, "none", 0, ext="txt", columns="1-6,7-12,13-18")
# numpy: a times table, and class boundaries across over counts under a header.
buf = io.StringIO()
np.savetxt(buf, np.outer(np.arange(1, 13), np.arange(1, 11)), fmt="%d", delimiter=",")
write("numpy_times_table", buf.getvalue(), 0, "none", 0)
bounds = [round(142.24 + 2.54 * k, 2) for k in range(8)]
table = np.column_stack([bounds, rng.integers(0, 30, size=(8, 8))])
buf = io.StringIO()
np.savetxt(buf, table, fmt=["%.2f"] + ["%d"] * 8, delimiter=",",
           header="," + ",".join("%.2f" % b for b in bounds), comments="")
write("numpy_class_bounds", buf.getvalue(), 1, "names", 1)

# Python's csv module: times as a spreadsheet writes them (1, not 1.0), class boundaries as
# Python writes floats, an ordinary file with names, rows that all grow beside a name, and
# identifiers 1..n.
def csv_text(rows):
    buf = io.StringIO()
    csv.writer(buf, lineterminator="\r\n").writerows(rows)
    return buf.getvalue()


label = lambda t: str(int(t)) if t == int(t) else str(t)
subjects = [["Subject"] + [label(t) for t in times]]
for s in range(1, 9):
    subjects.append(["S%d" % s] + [round((6 + s) * (np.exp(-0.2 * t) - np.exp(-2.1 * t)), 3)
                                   for t in times])
write("csv_times", csv_text(subjects), 1, "names", 1)
rows = [[""] + bounds]
for b in bounds:
    rows.append([b] + [int(v) for v in rng.integers(0, 25, size=8)])
write("csv_class_bounds", csv_text(rows), 1, "names", 1)
rows = [["id", "name", "weight", "count"]]
for i in range(1, 13):
    rows.append([i, NAMES[i % 10], round(float(rng.uniform(40, 90)), 1), int(rng.integers(0, 9))])
write("csv_ordinary", csv_text(rows), 1, "names", 0)
rows = []
for n in NAMES:
    steps = rng.integers(1, 40, size=6)
    rows.append([n] + [int(v) for v in np.cumsum(steps)])
write("csv_rows_grow", csv_text(rows), 0, "none", 0)
rows = [[i, round(float(rng.normal(50, 10)), 2), int(rng.integers(1, 6))] for i in range(1, 26)]
write("csv_identifiers", csv_text(rows), 0, "none", 0)

# R: write.csv() without quotation marks of a month-by-year table of counts, and write.table()
# files without names (see names_lines.R).
R_FILES = [("r_deaths_years", 1, "names", 1), ("r_times_table", 0, "none", 0),
           ("r_years_down", 0, "none", 0), ("r_identifiers", 0, "none", 0),
           ("r_named", 1, "names", 0)]
if shutil.which("Rscript"):
    subprocess.run(["Rscript", "names_lines.R"], check=True)
for name, lines, kind, may in R_FILES:
    files.append((name, "names_%s.csv" % name, lines, kind, may, "-"))

# A spreadsheet: cells saved as they are shown (thousands separators, brackets, percents), and a
# title padded with commas above years across, over decimals and over counts.
FODS_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
<number:number-style style:name="N1"><number:number number:decimal-places="2"
 number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<number:number-style style:name="N2P"><number:number number:decimal-places="2"
 number:min-integer-digits="1"/></number:number-style>
<number:number-style style:name="N2"><number:text>(</number:text><number:number
 number:decimal-places="2" number:min-integer-digits="1"/><number:text>)</number:text>
<style:map style:condition="value()&gt;=0" style:apply-style-name="N2P"/></number:number-style>
<number:percentage-style style:name="N3"><number:number number:decimal-places="2"
 number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
</office:styles>
<office:automatic-styles>
<style:style style:name="c1" style:family="table-cell" style:data-style-name="N1"/>
<style:style style:name="c2" style:family="table-cell" style:data-style-name="N2"/>
<style:style style:name="c3" style:family="table-cell" style:data-style-name="N3"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Sheet1">
"""
FODS_TAIL = "</table:table></office:spreadsheet></office:body></office:document>\n"


def cell(v, style=None):
    if v is None:
        return "<table:table-cell/>"
    if isinstance(v, str):
        return ('<table:table-cell office:value-type="string"><text:p>%s</text:p>'
                "</table:table-cell>" % v.replace("&", "&amp;"))
    kind = "percentage" if style == "c3" else "float"
    return '<table:table-cell%s office:value-type="%s" office:value="%r"/>' % (
        ' table:style-name="%s"' % style if style else "", kind, v)


def sheet(name, rows, lines, kind, may):
    fods = "names_%s.fods" % name
    with open(fods, "w", encoding="utf-8") as out:
        out.write(FODS_HEAD)
        for r in rows:
            out.write("<table:table-row>%s</table:table-row>\n" % "".join(cell(*c) for c in r))
        out.write(FODS_TAIL)
    if shutil.which("soffice"):
        subprocess.run(["soffice", "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", fods],
                       check=True, stdout=subprocess.DEVNULL)
    os.remove(fods)
    files.append((name, "names_%s.csv" % name, lines, kind, may, "-"))
    UTF8.add(name)


items = ["Lamp", "Desk", "Chair", "Sofa", "Shelf", "Rug", "Bed", "Stool"]
shown = [[("Item",), ("Price",), ("Change",), ("Share",)]]
for k, item in enumerate(items):
    price = round(float(rng.uniform(1000, 9000)), 2)
    change = {2: -1.05, 5: 0.75}.get(k, round(float(rng.uniform(-3, -0.1)), 2))
    shown.append([(item,), (price, "c1"), (change, "c2"),
                  (round(float(rng.uniform(0, 0.3)), 4), "c3")])
sheet("calc_shown", shown, 1, "names", 0)
years = [2019, 2020, 2021, 2022]
title = [[("Sales by region",)] + [(None,)] * len(years), [(None,)] + [(y,) for y in years]]
for region in ["North", "South", "East", "West", "Zo\u00eb Park"]:
    title.append([(region,)] + [(round(float(rng.uniform(10, 99)), 2),) for _ in years])
sheet("calc_title_years", title, 2, "title", 0)
title = title[:2]
for region in ["North", "South", "East", "West", "Coast", "Hills"]:
    title.append([(region,)] + [(int(rng.integers(1500, 2600)),) for _ in years])
sheet("calc_title_years_counts", title, 2, "title", 1)

with open("names_lines.txt", "w", encoding="cp1252", newline="\n") as ref:
    for name, path, lines, kind, may, columns in files:
        ref.write("#%s|%s|%d|%s|%d|%s\n" % (name, path, lines, kind, may, columns))
        with open(path, encoding="utf-8" if name in UTF8 else "cp1252", newline="") as f:
            text = f.read()
        if columns == "-":
            body = list(csv.reader(io.StringIO(text)))[lines:]
        else:
            spans = [tuple(int(x) for x in item.split("-")) for item in columns.split(",")]
            body = [[line[a - 1:b].strip() for a, b in spans]
                    for line in text.splitlines()[lines:]]
        for r in body:
            if r:
                ref.write("|".join(v.strip() for v in r) + "\n")
