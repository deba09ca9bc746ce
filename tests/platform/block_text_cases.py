#!/usr/bin/env python3
"""Pasted texts read as blocks, worked out apart with Python's regular expressions: a row ends
at CR LF, CR or LF (the pair once), a break at the very end closes the last row, and fields
are split at tabs. The texts are those spreadsheets and grids put on the clipboard: tab
separated, CR LF or LF line ends, with a trailing line break or without.
Writes block_text_cases.txt, one case a line (\\t \\r \\n \\\\ escaped):
name|text|rows|columns of the first row|block 0/1|first field|fields, ';' between, '/' between rows
"""
import os
import re

CASES = [
    ("3 rows x 2 columns, CR LF, trailing break", "Ann Lee\t2\r\nBob Ray\t1\r\nCy Dunn\t2\r\n"),
    ("3 rows x 2 columns, LF, trailing break", "Ann Lee\t2\nBob Ray\t1\nCy Dunn\t2\n"),
    ("3 rows x 2 columns, LF, no trailing break", "Ann Lee\t2\nBob Ray\t1\nCy Dunn\t2"),
    ("one line with a tab", "Ann Lee\t2"),
    ("one line with a tab and CR LF", "Ann Lee\t2\r\n"),
    ("one cell, CR LF", "Ann Lee\r\n"),
    ("one cell, LF", "Ann Lee\n"),
    ("one cell, CR", "Ann Lee\r"),
    ("one cell, no break", "Ann Lee"),
    ("a column of 4 labels, CR LF", "Very good\r\nGood\r\nFair\r\nPoor\r\n"),
    ("a column of 4 labels, CR alone", "Very good\rGood\rFair\rPoor\r"),
    ("an empty cell inside a row", "a\t\tb\r\nc\n"),
    ("an empty cell at the end of a row", "Ann Lee\t\r\nBob Ray\t1\r\n"),
    ("two breaks at the end", "Ann Lee\r\n\r\n"),
    ("LF CR is two breaks", "a\n\rb"),
    ("a tab and a break only", "\t\n"),
    ("nothing", ""),
]


def split(text):
    if not text:
        return []
    pieces = re.split(r"\r\n|\r|\n", text)
    if pieces[-1] == "":
        pieces.pop()
    return [p.split("\t") for p in pieces]


def esc(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def main():
    lines = []
    for name, text in CASES:
        rows = split(text)
        block = 1 if len(rows) > 1 or (rows and len(rows[0]) > 1) else 0
        first = rows[0][0] if rows else ""
        fields = "/".join(";".join(esc(f) for f in row) for row in rows)
        cols = len(rows[0]) if rows else 0
        lines.append(f"{name}|{esc(text)}|{len(rows)}|{cols}|{block}|{esc(first)}|{fields}")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "block_text_cases.txt"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
