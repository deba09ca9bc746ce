#!/usr/bin/env python3
"""Byte fixtures of the ASCII import and the values a reader outside the program finds in them.

Comma-separated fixtures are read with Python's csv module (RFC 4180 quoting, line ends inside
quotes kept), fixed-column ones by slicing. A file that is valid UTF-8 is decoded as UTF-8 (its
byte-order mark dropped) and composed (Unicode NFC: a letter and an accent written apart are
one letter), any other as Windows-1252; texts are given as their Windows-1252 bytes, a
character without a Windows-1252 form becoming "?". Blank rows are skipped, a short
row leaves its last variables missing, surplus fields are dropped, a field equal to the missing
code is missing, and a field of a numeric variable that is no number is missing. A missing
mark, unquoted (R's NA, and the NaN and Inf spellings R, numpy, pandas, C and Java print: MARKS
below), is a missing value of a numeric variable, a missing (empty) text in a column whose other
texts are all quoted, and a text as written in other text columns. A column of unquoted fields
is a text when its texts (marks not counted) are at least as many as its numbers: the kinds
below say so.

Run: python3 import_reference.py > import_reference.txt
Lines (tab-separated):
  F name comma rows_before variables missing_code column_list hex_bytes
  K name var kind decimals_or_width
  V name case var (N value | T hex | M)
"""
import csv
import io
import math
import os
import unicodedata
from decimal import Decimal

M = None

MARKS = {"NA"} | {sign + m for sign in ("", "+", "-")
                  for m in ("NaN", "nan", "NAN", "Inf", "inf", "INF",
                            "Infinity", "infinity", "INFINITY")}

def is_mark(s):
    return s.strip(" \t") in MARKS

def num(s):
    """A number as written; None for a text, a blank or a mark (Python's float() would read
    "nan" and "inf" as numbers)."""
    try:
        x = float(s)
    except ValueError:
        return None
    return x if math.isfinite(x) else None

FIXTURES = []

def comma(name, data, kinds, rows_before=0, variables=0, missing=None):
    FIXTURES.append(dict(name=name, comma=1, data=data, kinds=kinds, rows_before=rows_before,
                         variables=variables, missing=missing, columns=None))

def fixed(name, data, columns, kinds, rows_before=0, missing=None, by_code_point=False):
    FIXTURES.append(dict(name=name, comma=0, data=data, kinds=kinds, rows_before=rows_before,
                         variables=0, missing=missing, columns=columns,
                         by_code_point=by_code_point))

# kinds: per variable (kind, decimals for numbers / width for texts), from the storage rule.
comma("quoted", b'"a, b",1\r\n"say ""hi""",2\r\n"two\r\nlines",3\r\n', [(8, 10), (0, 0)])
comma("crlf", b"1,2\r\n3,4\r\n", [(0, 0), (0, 0)])
comma("lf", b"1,2\n3,4\n", [(0, 0), (0, 0)])
comma("cr", b"1,2\r3,4\r", [(0, 0), (0, 0)])
comma("utf8", b'\xef\xbb\xbf"\xc3\xa9","\xc3\xbc"\r\n"\xe2\x82\xac","\xce\xa9"\r\n',
      [(8, 1), (8, 1)])
comma("cp1252", b'"\xe9t\xe9",1\r\n"\x80",2\r\n', [(8, 3), (0, 0)])
comma("blank", b"1,2\r\n\r\n3,4\r\n\r\n", [(0, 0), (0, 0)])
comma("ragged", b"1,2,3\r\n4,5\r\n6,7,8,9\r\n10,11,12\r\n", [(0, 0), (0, 0), (0, 0)])
comma("noend", b"1,2\r\n3,4", [(0, 0), (0, 0)])
comma("missing", b"1,-9\r\n-9,2\r\n5,3\r\n", [(0, 0), (0, 0)], missing=-9)
comma("kinds",
      b"1,1,0,1,12345678,1.123456,-123456789\r\n"
      b"2,100,1000,2.5,1,1,5\r\n"
      b"3,50,5,3,2,2,0\r\n"
      b"4,2,6,,3,3,1\r\n"
      b"5,3,7,,4,4,2\r\n",
      [(0, 0), (1, 0), (3, 0), (3, 1), (4, 0), (4, 6), (4, 0)])
comma("many_decimals", b"0.12345678901234567,1\r\n1,2\r\n", [(4, 13), (0, 0)])
comma("long_text", b'"' + b"x" * 150 + b'",1\r\n"short",2\r\n', [(9, 0), (0, 0)])
comma("words", b"1\r\nabc\r\n3\r\n", [(0, 0)])
comma("header", b'"NAME","X"\r\n"a",1.5\r\n"b",2\r\n', [(8, 1), (3, 1)], rows_before=1)
# R's write.csv: texts quoted, a missing value (number or text) an unquoted NA, LF line ends.
comma("r_na", b'"name","score","team"\n"Zo\xc3\xab",3,"a"\nNA,NA,"b"\n"Ann",5,NA\n',
      [(8, 3), (0, 0), (8, 1)], rows_before=1)
# Python's csv writer quotes only where it must: an unquoted NA there is a text like the others.
comma("py_na", b'name,score\r\nNA,1\r\nNorth,2\r\n"a, b",3\r\n', [(8, 5), (0, 0)],
      rows_before=1)
fixed("fixed", b"  12.5abc  +0\r\n 12 -0de   .0\r\n  3  4fgh -12\r\n",
      [(1, 3, False), (4, 6, False), (7, 9, True), (10, 13, False)],
      [(0, 0), (3, 1), (8, 3), (3, 1)])
fixed("fixed_wide", b"A" * 150 + b"    7\r\n" + b"B" * 150 + b"    8\r\n",
      [(1, 150, True), (151, 155, False)], [(9, 0), (0, 0)])

# Files as R writes them (r_written.R): one variable of values of unequal length, with a names
# line (quoted, so comma-separated; taken as data when no row is omitted), with an unquoted one
# and without one (fixed-field: one column range over the widest row, "NA" no text), and R's
# logical columns beside a quoted "NA".
def read(name):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "rb") as f:
        return f.read()

comma("r_one_number", read("r_one_number.csv"), [(3, 1)], rows_before=1)
comma("r_one_number_names", read("r_one_number.csv"), [(8, 5)])
fixed("r_one_number_plain", read("r_one_number_plain.csv"), [(1, 5, False)], [(3, 1)],
      rows_before=1)
fixed("r_one_number_bare", read("r_one_number_bare.csv"), [(1, 5, False)], [(3, 1)])
comma("r_one_text", read("r_one_text.csv"), [(8, 8)], rows_before=1)
# The program's own comma export of one variable: a missing value is a blank.
fixed("export_one_number", b"7.0\r\n10.0\r\n100.0\r\n2.5\r\n \r\n12345.0\r\n",
      [(1, 7, False)], [(3, 1)])
comma("r_logical", read("r_logical.csv"), [(8, 5), (8, 5), (0, 0), (3, 1)], rows_before=1)
# A fixed-column file of one variable whose first row is its widest (10, 9, ..., 1 digits).
fixed("widest_first", b"".join(b"1234567890"[:n] + b"\r\n" for n in range(10, 0, -1)),
      [(1, 10, False)], [(4, 0)])

# Writers that quote no texts (pandas' to_csv, spreadsheets): a column whose unquoted fields
# are mostly not numbers (NA not counted) is a text, its number-like values kept as written;
# where the numbers are more, its texts are missing. The first rows of Cars93 (R's MASS), as
# pandas writes them.
comma("pandas_cars",
      b"Manufacturer,Model,Type,Price\n"
      b"Acura,Integra,Small,15.9\n"
      b"Acura,Legend,Midsize,33.9\n"
      b"Audi,90,Compact,29.1\n"
      b"Audi,100,Midsize,37.7\n"
      b"BMW,535i,Midsize,30.0\n"
      b"Buick,Century,Midsize,15.7\n"
      b"Volvo,850,Midsize,26.7\n",
      [(8, 5), (8, 7), (8, 7), (3, 1)], rows_before=1)
comma("numbers_win", b"id,score\n1,12\n2,15\n3,absent\n4,17\n5,NA\n", [(0, 0), (0, 0)],
      rows_before=1)
# R's NaN, Inf and -Inf beside numbers, and C's "-nan".
comma("r_nan_inf", b"x,y\n1,NaN\n2,Inf\n3,-Inf\n4,5.5\n5,-nan\n", [(0, 0), (3, 1)],
      rows_before=1)
# A column truly of texts that holds "nan" (a pinyin answer: nan, nv) stays a text and keeps
# it; the numbers beside it lose their nan. A tie of texts and numbers, marks not counted, is
# a text keeping both; more numbers than texts make numbers, the mark and the text missing.
comma("marks_in_texts", b"pinyin,score\nnan,1\nnv,2\nnan,nan\nnv,4\n", [(8, 3), (0, 0)],
      rows_before=1)
comma("marks_tie", b"x\n1\nnan\nabc\n", [(8, 3)], rows_before=1)
comma("marks_numbers_win", b"x\n1\n2\nnan\nabc\n", [(0, 0)], rows_before=1)
# As many texts as numbers: a text, so that no value is lost.
comma("texts_tie", b"x\n1\nabc\n", [(8, 3)], rows_before=1)

def storage_kinds(rows):
    """(kind, decimals) of numeric columns by the storage rule, the decimals a number needs
    in full: the digits after its point less its exponent (2.5e-1 needs 2, 1.25e2 none)."""
    kinds = []
    for column in zip(*rows):
        numbers = [Decimal(f.strip()) for f in column if f.strip() and not is_mark(f)]
        decimals = max(max(0, -n.as_tuple().exponent) for n in numbers)
        low, high = min(numbers), max(numbers)
        categories = high - low + 1
        top = max(abs(low), abs(high))
        digits = decimals + 1 if top <= 1 else int(math.floor(math.log10(top))) + decimals + 1
        if digits > 7 or decimals > 5:
            kinds.append((4, min(decimals, 13)))
        elif categories > 254 or decimals > 0:
            kinds.append((3, decimals))
        elif categories > 15:
            kinds.append((1, 0))
        else:
            kinds.append((0, 0))
    return kinds

# Numbers with an exponent, in the first row and in a later one.
EXPONENT_ROWS = [["2.5e-1", "1.25e2", "1.25E1", "4"], ["1", "3", "2", "2.5E-1"]]
comma("exponents", "".join(",".join(r) + "\r\n" for r in EXPONENT_ROWS).encode(),
      storage_kinds(EXPONENT_ROWS))
FIXED_EXPONENT_ROWS = [["1.25E1", "2.5e-1"], ["     7", "     1"]]
fixed("fixed_exponents", "".join(" ".join(r) + "\r\n" for r in FIXED_EXPONENT_ROWS).encode(),
      [(1, 6, False), (8, 13, False)], storage_kinds(FIXED_EXPONENT_ROWS))

# numpy's savetxt (numpy_written.py): numbers in "%.18e", a missing value nan, infinities inf
# and -inf. Column b holds 5 numbers and 7 nan: numbers, the marks missing.
NUMPY_NAN = read("numpy_nan.csv")
comma("numpy_nan", NUMPY_NAN,
      storage_kinds(list(csv.reader(io.StringIO(NUMPY_NAN.decode("ascii"))))[1:]),
      rows_before=1)

# Identifiers of more digits than a double keeps (15 significant digits; Python's int holds
# them all): a column of numbers written as digits alone, one of which has 16 or more, is a
# text of the numbers as written; a column holding any other number stays numeric. IDS_ROWS:
# 18-digit transaction numbers, 20 of which a double cannot tell apart, negative ones, beside an
# amount; the boundary at 15 and 16 digits, positive and negative; and measures of 17 digits.
def significant(field):
    digits = field.strip().lstrip("+-").split("e")[0].split("E")[0]
    whole, _, fraction = digits.partition(".")
    return len((whole + fraction.rstrip("0")).lstrip("0"))

def is_whole(field):
    f = field.strip().lstrip("+-")
    return f.isdigit()

def id_kinds(rows, widths=None):
    """Kinds by the storage rule, a column of identifiers a text as wide as its widest field
    (comma-separated) or as its columns (fixed-column: `widths`)."""
    kinds = []
    for v, column in enumerate(zip(*rows)):
        numbers = [f for f in column if num(f) is not None]
        if numbers and all(is_whole(f) for f in numbers) and \
                any(significant(f) > 15 for f in numbers):
            kinds.append((8, widths[v] if widths else max(len(f.strip()) for f in column)))
        else:
            kinds.append(storage_kinds([[f] for f in column])[0])
    return kinds

IDS_ROWS = [["id", "amount", "ref"]]
for k in range(20):
    IDS_ROWS.append([str(123456789012345670 + k), "%d.%02d" % (10 + k, k), str(k + 1)])
IDS_ROWS += [["-987654321098765432", "-3.50", "21"], ["42", "0.05", "22"]]
IDS_TEXT = "".join(",".join(r) + "\r\n" for r in IDS_ROWS)
comma("ids", IDS_TEXT.encode(), id_kinds(IDS_ROWS[1:]), rows_before=1)

BOUNDARY_ROWS = [["999999999999999", "1000000000000000", "-999999999999999",
                  "-1000000000000000"],
                 ["123456789012345", "1234567890123456", "-123456789012345",
                  "-9007199254740993"],
                 ["1", "2", "-5", "-9"]]
comma("ids_boundary", "".join(",".join(r) + "\n" for r in BOUNDARY_ROWS).encode(),
      id_kinds(BOUNDARY_ROWS), missing=-9)

# A column of whole numbers beside one of measures: the 17-digit measures stay numbers (told).
MEASURE_ROWS = [["1234567890123456789", "0.12345678901234567"],
                ["2", "123456.78901234567"],
                ["3", "2.5"]]
comma("long_measures", "".join(",".join(r) + "\n" for r in MEASURE_ROWS).encode(),
      id_kinds(MEASURE_ROWS))

# A 17-digit whole number among measures, which a double does not keep: the column holds
# numbers with a full stop, so it stays numeric (the long number told), in both kinds of file.
LONG_WHOLE_ROWS = [["2.5", "1"], ["12345678901234567", "2"], ["-3.75", "3"]]
comma("long_whole_measure", "".join(",".join(r) + "\r\n" for r in LONG_WHOLE_ROWS).encode(),
      id_kinds(LONG_WHOLE_ROWS))
FIXED_LONG_WHOLE = [("%17s%2s" % (r[0], r[1])) for r in LONG_WHOLE_ROWS]
fixed("long_whole_measure_fixed", "".join(l + "\n" for l in FIXED_LONG_WHOLE).encode(),
      [(1, 17, False), (18, 19, False)],
      id_kinds([[l[:17], l[17:]] for l in FIXED_LONG_WHOLE]))

# A spreadsheet set for decimal commas writes its numbers quoted in a comma file: each quoted
# field is a text as written. Column 4 mixes such a number with a word.
QUOTED_COMMA_ROWS = [["Arctic fox", "3,385", "44,5", "3,5"],
                     ["Lynx", "12,5", "3", "n/a"],
                     ["Wolf", "45", "120,25", "7"]]
comma("quoted_decimal_commas",
      "".join(",".join('"%s"' % f for f in r) + "\r\n" for r in QUOTED_COMMA_ROWS).encode(),
      [(8, max(len(f) for f in column)) for column in zip(*QUOTED_COMMA_ROWS)])

# The same identifiers in a fixed-column file, right-aligned, beside the amounts.
FIXED_IDS = [("%20s%8s" % (r[0], r[1])) for r in IDS_ROWS[1:]]
fixed("ids_fixed", "".join(l + "\r\n" for l in FIXED_IDS).encode(),
      [(1, 20, False), (21, 28, False)],
      id_kinds([[l[:20], l[20:]] for l in FIXED_IDS], widths=[20, 8]))

# Letters written as a letter and an accent apart (decomposed UTF-8, as some systems write file
# names and texts) beside ASCII and the code page's own letters; letters the code page lacks,
# composed or not; and a mark that composes with nothing. Comma-separated and fixed-column, the
# fixed one lined up as the letters show.
NFD_NAMES = ["Zoe\u0308", "Jose\u0301 Nun\u0303ez", "Ann", "Dvor\u030ca\u0301k",
             "a\u0328b", "\u00e9te\u0301", "q\u0308"]
comma("nfd_comma",
      "".join('"%s",%d\r\n' % (n, i + 1) for i, n in enumerate(NFD_NAMES)).encode("utf-8"),
      [(8, max(len(unicodedata.normalize("NFC", n)) for n in NFD_NAMES)), (0, 0)])
fixed("nfd_fixed",
      "".join(n + " " * (12 - len(unicodedata.normalize("NFC", n))) + "%3d\r\n" % (i + 1)
              for i, n in enumerate(NFD_NAMES)).encode("utf-8"),
      [(1, 12, True), (13, 15, False)], [(8, 12), (0, 0)])

# The same letters padded as the letters show, with a note of any length after the numbers: no
# reading gives rows of one length, and only the letters shown line up the blanks between the
# fields, so the fields are cut as the letters show (as the whole file composed first).
# A blank line among the rows lines up nothing.
NFD_NOTES = ["seen twice", "x", "", "near the lake", "?", "a, b", "ok"]
fixed("nfd_fixed_ragged",
      "".join((n + " " * (12 - len(unicodedata.normalize("NFC", n))) + "%3d %s" % (i + 1, t))
              .rstrip(" ") + ("\n\n" if i == 2 else "\n")
              for i, (n, t) in enumerate(zip(NFD_NAMES, NFD_NOTES))).encode("utf-8"),
      [(1, 12, True), (13, 15, False), (17, 29, True)], [(8, 12), (0, 0), (8, 13)])

# The same letters padded by code points, as Python's str.ljust and format, pandas' to_string
# and R's formatC write them: the columns are the writer's code points. pandas' read_fwf cuts
# each field at those columns (Python slices code points) and strips its blanks; each field is
# then composed on its own. Texts are left-aligned here, so stripping them on the right only
# (as the import keeps a fixed text's leading blanks) gives the same values. The units column
# holds compatibility characters the code page has (they stay as written: no NFKC), and a
# letter the code page lacks, composed or not, becomes "?".
NFD_PEOPLE = [("Jose\u0301 Nu\u0301n\u0303ez", "Malmo\u0308", 69, 71.5, "m\u00b2"),
              ("Zoe\u0308 Bronte\u0308", "Zu\u0308rich", 34, 80.2, "\u00bd l"),
              ("Ann Lee", "Oslo", 41, 66.0, "\u2122"),
              ("Dvor\u030ca\u0301k", "Tr\u030cebi\u0301c\u030c", 52, 59.9, "\u00b5g"),
              ("A\u030angstro\u0308m", "Ume\u00e5", 58, 90.1, "\u2026"),
              ("\u0141o\u0301dz\u0301", "Krako\u0301w", 27, 45.0, "kg"),
              ("Chloe\u0301", "Besanc\u0327on", 45, 77.3, "\u00b0C")]
NFD_HEADER = "%-14s%-10s%4s%7s %-5s" % ("name", "city", "age", "score", "unit")
NFD_BY_CODE_POINT = [NFD_HEADER] + ["%-14s%-10s%4d%7.1f %-5s" % p for p in NFD_PEOPLE]
fixed("nfd_fixed_code_points",
      "".join(l + "\n" for l in NFD_BY_CODE_POINT).encode("utf-8"),
      [(1, 14, True), (15, 24, True), (25, 28, False), (29, 35, False), (37, 41, True)],
      [(8, 14), (8, 10)] + storage_kinds([[l[24:28], l[28:35]] for l in NFD_BY_CODE_POINT[1:]])
      + [(8, 5)], rows_before=1, by_code_point=True)

# Units as pandas' to_csv writes them beside names whose accents are written apart: composing
# the file keeps the compatibility characters the code page holds as written (NFC, not NFKC).
comma("compat_comma",
      ("unit,name\n" + "".join("%s,%s\n" % (u, n) for u, n in [
          ("m\u00b2", "Zoe\u0308"), ("\u00bd l", "Jose\u0301"), ("\u2122", "Ann"),
          ("\u00b5g", "Chloe\u0301"), ("\u2026", "Ren\u00e9e")])).encode("utf-8"),
      [(8, 3), (8, 5)], rows_before=1)

def text_bytes(data):
    try:
        text = data.decode("utf-8")
        if text.startswith("\ufeff"):
            text = text[1:]
        text = unicodedata.normalize("NFC", text)
    except UnicodeDecodeError:
        text = data.decode("cp1252")
    return text

def quoting(text):
    """Per record, whether each field was quoted (RFC 4180 tokens; the csv module drops it)."""
    records, row, quoted, inside, i = [], [], False, False, 0
    while i < len(text):
        ch = text[i]
        if inside:
            if ch == '"' and text[i + 1:i + 2] == '"':
                i += 1
            elif ch == '"':
                inside = False
        elif ch == '"':
            inside = quoted = True
        elif ch == ",":
            row.append(quoted)
            quoted = False
        elif ch in "\r\n":
            row.append(quoted)
            records.append(row)
            row, quoted = [], False
            if ch == "\r" and text[i + 1:i + 2] == "\n":
                i += 1
        i += 1
    if row or quoted:
        row.append(quoted)
        records.append(row)
    return records

def na_as_missing(lines, quotes):
    """An unquoted NA is a missing text in a column whose other texts are all quoted (some
    writers quote every text and write a missing one as NA), and missing in a column of
    unquoted TRUE, FALSE and NA alone (R's logical columns, and R's columns of NA only)."""
    columns = {}
    for r, q in zip(lines, quotes):
        for v, (field, quoted) in enumerate(zip(r, q)):
            c = columns.setdefault(v, {"quoted": False, "na": False, "other": False,
                                       "logical_only": True, "number": False})
            if quoted and field:
                c["quoted"] = True
            elif not quoted and is_mark(field):
                c["na"] = True
            elif not quoted and field.strip() and num(field) is None:
                c["other"] = True
                if field.strip() not in ("TRUE", "FALSE"):
                    c["logical_only"] = False
            elif not quoted and num(field) is not None:
                c["number"] = True
    missing = {v for v, c in columns.items()
               if c["na"] and ((c["quoted"] and not c["other"]) or
                               (not c["quoted"] and not c["number"] and c["logical_only"]))}
    out = []
    for r, q in zip(lines, quotes):
        out.append([("" if v in missing and not quoted and is_mark(field) else field)
                    for v, (field, quoted) in enumerate(zip(r, q))])
    return out

def rows_of(f):
    text = text_bytes(f["data"])
    if f["comma"]:
        lines = list(csv.reader(io.StringIO(text, newline="")))
        quotes = quoting(text)
        pairs = [(r, q) for r, q in zip(lines, quotes)][f["rows_before"]:]
        pairs = [(r, q) for r, q in pairs if r]
        rows = na_as_missing([r for r, _ in pairs], [q for _, q in pairs])
        n = f["variables"] or len(rows[0])
        out = []
        for r in rows:
            r = (r + [""] * n)[:n]
            out.append(r)
        return out
    if f.get("by_code_point"):
        lines = [l for l in f["data"].decode("utf-8").splitlines()[f["rows_before"]:] if l]
        return [[unicodedata.normalize("NFC", l[a - 1:b]) for (a, b, _) in f["columns"]]
                for l in lines]
    lines = [l for l in text.splitlines()[f["rows_before"]:] if l]
    return [[l[a - 1:b] for (a, b, _) in f["columns"]] for l in lines]

def main():
    for f in FIXTURES:
        rows = rows_of(f)
        cols = "-"
        if f["columns"]:
            cols = ",".join(("A" if t else "") + (f"{a}-{b}" if a != b else f"{a}")
                            for (a, b, t) in f["columns"])
        miss = "-" if f["missing"] is None else repr(f["missing"])
        print("\t".join(["F", f["name"], str(f["comma"]), str(f["rows_before"]),
                         str(f["variables"]), miss, cols, f["data"].hex()]))
        for v, (kind, dec) in enumerate(f["kinds"], 1):
            print("\t".join(["K", f["name"], str(v), str(kind), str(dec)]))
        for c, row in enumerate(rows, 1):
            for v, field in enumerate(row, 1):
                kind = f["kinds"][v - 1][0]
                if kind >= 7:
                    value = field
                    if not f["comma"]:
                        # A column the list gave as numbers is a text of numbers as written.
                        numbers = not f["columns"][v - 1][2]
                        value = field.strip(" ") if numbers else field.rstrip(" ")
                    if f["missing"] is not None and num(value) == f["missing"]:
                        value = ""
                    out = "T " + value.encode("cp1252", errors="replace").hex()
                else:
                    x = num(field)
                    if x is None or (f["missing"] is not None and x == f["missing"]):
                        out = "M"
                    else:
                        out = "N " + repr(x)
                print("\t".join(["V", f["name"], str(c), str(v), out]))

main()
