#!/usr/bin/env python3
"""Tables as pandas' DataFrame.to_csv() writes them, their column labels on one line or on
several (a pivot table whose columns have two or three levels, a crosstab with margins), and
a table with a title line above years across. Written in Windows-1252, one region's name
accented.

Run in this folder: python3 pandas_header_lines.py
Writes header_<name>.csv and, in pandas_header_lines.txt, per file a line "#<name>|<lines>|<may>"
(the lines before the rows; may: 1 where they are numbers like the data's, said in doubt) and
then the rows as pandas reads them back with those lines skipped
(read_csv, header=None): one line a row, its fields joined by "|", numbers as repr(float), a
missing value as NA.
"""
import io

import pandas as pd

REGIONS = ["East", "West", "North", "South", "Zo\u00eb", "Coast", "Hills", "Plain"]
rows = []
for i, region in enumerate(REGIONS):
    for j, kind in enumerate(["a", "b", "c"]):
        rows.append({"region": region, "kind": kind,
                     "x": round(1.25 + 0.75 * i + 2.5 * j + (i * j % 3) * 0.125, 3),
                     "y": 10 * (i + 1) + j})
df = pd.DataFrame(rows)

tables = {
    # One level of labels: the index name on the names line.
    "pivot_one_level": (df.pivot_table(index="region", columns="kind", values="x"), 1),
    # Two levels over a named index: the labels, then a line naming the index.
    "pivot_two_levels": (df.pivot_table(index="region", columns="kind", values=["x", "y"]), 3),
    # Three levels.
    "pivot_three_levels": (df.pivot_table(index="region", columns="kind", values=["x", "y"],
                                          aggfunc=["mean", "sum"]), 4),
    "crosstab_margins": (pd.crosstab(df.region, df.kind, margins=True), 1),
    # Numbers across over counts, as a data row may hold: they may be names.
    "crosstab_numbers_margins": (pd.crosstab(df.region, (df.x * 8).astype(int) % 3,
                                             margins=True), 1),
}
unnamed = df.pivot_table(index="region", columns="kind", values=["x", "y"])
unnamed.index.name = None
unnamed.columns.names = [None, None]
tables["pivot_two_levels_unnamed"] = (unnamed, 2)

MAY = {"crosstab_numbers_margins"}
texts = {name: table.to_csv() for name, (table, _) in tables.items()}
lines = {name: n for name, (_, n) in tables.items()}
# A title above years across.
years = pd.DataFrame({str(y): [round(20.5 + i * 1.75 + (y - 1940) / 10, 2) for i in range(8)]
                      for y in (1940, 1945, 1950, 1955)}, index=REGIONS)
texts["title_over_years"] = "Population by year\n" + years.to_csv()
lines["title_over_years"] = 2

with open("pandas_header_lines.txt", "w", encoding="cp1252", newline="\n") as ref:
    for name, text in texts.items():
        with open("header_%s.csv" % name, "w", encoding="cp1252", newline="") as out:
            out.write(text)
        ref.write("#%s|%d|%d\n" % (name, lines[name], name in MAY))
        back = pd.read_csv(io.StringIO(text), skiprows=lines[name], header=None)
        for _, r in back.iterrows():
            ref.write("|".join("NA" if pd.isna(v) else v if isinstance(v, str) else repr(float(v))
                               for v in r) + "\n")
