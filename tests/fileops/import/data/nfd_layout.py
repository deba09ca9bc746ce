#!/usr/bin/env python3
"""Fixed-column files whose accents are written apart (decomposed UTF-8), padded the two ways
writers pad them, with rows that do not follow the others, for the import's choice of columns.

Writers pad by code points (Python's str.ljust and format, pandas' to_string, R's formatC) or
by the letters shown (tools that count what a terminal shows). The values are read as a reader
outside the program reads each row padded its way: decoded, sliced at the row's own columns
(code points, or letters of the composed text), composed (NFC), stripped of blanks as a fixed
text or number is, and given as Windows-1252 bytes ("?" for what the code page lacks).

Run in this folder: python3 nfd_layout.py > nfd_layout.txt
Lines (tab-separated):
  F name column_list hex_bytes
  W name way row...   rows (1-based lines) that line up only counted the other way than most:
                      way "own" (each accent a column of its own) or "letter" (with its letter)
  V name row var (N value | T hex)   the values of the rows a reader can tell, by file line
  S name rows record_length   rows of one length: the rows, and the characters of each with
                              its line end (columns counted as written)
"""
import unicodedata

PEOPLE = [("Jose\u0301 Nu\u0301n\u0303ez", "Malmo\u0308", 69, 71.5, "m\u00b2"),
          ("Zoe\u0308 Bronte\u0308", "Zu\u0308rich", 34, 80.2, "\u00bd l"),
          ("Ann Lee", "Oslo", 41, 66.0, "kg"),
          ("Dvor\u030ca\u0301k", "Tr\u030cebi\u0301c\u030c", 52, 59.9, "\u00b5g"),
          ("Bo Berg", "Bergen", 18, 70.0, "cm"),
          ("A\u030angstro\u0308m", "Ume\u00e5", 58, 90.1, "l"),
          ("Li Wu", "Lund", 27, 45.0, "kg"),
          ("Chloe\u0301", "Besanc\u0327on", 45, 77.3, "\u00b0C"),
          ("Eva Ek", "Ystad", 33, 61.2, "mm")]
# A letter with 40 accents written apart: more than the 30 the import keeps after a letter.
ODD = ("Ra" + "\u0301" * 40 + "s", "Oslo", 61, 50.5, "kg")
COLUMNS = [(1, 14, True), (15, 24, True), (25, 28, False), (29, 35, False), (37, 39, True)]

def shown(s):
    """Letters shown: a letter and the accents after it are one."""
    return sum(1 for ch in s if not unicodedata.combining(ch))

def row(p, by_code_point, unit_width=0):
    name, city, age, score, unit = p
    unit = unit.ljust(unit_width)
    pad = (lambda s, w: s + " " * (w - len(s))) if by_code_point else \
        (lambda s, w: s + " " * (w - shown(s)))
    return pad(name, 14) + pad(city, 10) + "%4d%7.1f " % (age, score) + unit

def cut(line, by_code_point):
    """The fields of a row read its own way."""
    if not by_code_point:
        # Letters shown: each letter with its accents is one column.
        letters = []
        for ch in line:
            if unicodedata.combining(ch) and letters:
                letters[-1] += ch
            else:
                letters.append(ch)
        line = letters
    fields = []
    for a, b, text in COLUMNS:
        f = unicodedata.normalize("NFC", "".join(line[a - 1:b]))
        f = f.rstrip(" ") if text else f.strip(" ")
        fields.append((text, f))
    return fields

def fixture(name, rows, ways, ends="\n", unit_width=0):
    """rows: (person, padded by code point?, told as counted otherwise?, readable?)."""
    data = "".join(row(p, cp, unit_width) + ends for p, cp, _, _ in rows).encode("utf-8")
    columns = ",".join(("A" if t else "") + "%d-%d" % (a, b) for a, b, t in COLUMNS)
    print("\t".join(["F", name, columns, data.hex()]))
    told = [str(k) for k, (_, _, t, _) in enumerate(rows, 1) if t]
    print("\t".join(["W", name, ways] + told))
    for k, (p, cp, _, readable) in enumerate(rows, 1):
        if not readable:
            continue
        for v, (text, f) in enumerate(cut(row(p, cp, unit_width), cp), 1):
            value = "T " + f.encode("cp1252", errors="replace").hex() if text else \
                "N " + repr(float(f))
            print("\t".join(["V", name, str(k), str(v), value]))

# Padded as the letters show, one row a letter of 40 accents: the other rows are read as the
# letters show, each whole.
fixture("shown_odd_row", [(p, False, False, True) for p in PEOPLE[:4]] +
        [(ODD, False, False, False)] + [(p, False, False, True) for p in PEOPLE[4:]], "own")
# Padded as the letters show, two rows added by a writer padding by code points: those two
# are told.
fixture("shown_two_by_code_point",
        [(p, k in (3, 7), k in (3, 7), k not in (3, 7)) for k, p in enumerate(PEOPLE)], "own")
# Padded by code points, one row as the letters show, one row longer (a unit of 3): the row
# padded otherwise is told.
LONG = PEOPLE[4][:4] + ("cm\u00b3",)
fixture("code_points_one_shown",
        [(p, k != 1, k == 1, k != 1) for k, p in enumerate(PEOPLE[:4] + [LONG] + PEOPLE[5:])],
        "letter")

# Padded by code points, rows of unequal length: two rows whose only accent written apart ends
# the row (the unit \u00c5, an A and its ring) and one whose accent stands in its first field,
# before its city. An accent that ends a row moves no field: those rows line up as well either
# way with the rows without such accents (all of them: the first alone, whose unit has a blank
# inside, would take them for rows padded by the letters shown) and do not vote, so they do not
# outvote the row whose city the other counting would cut ("Oslo" read as "slo").
ANGSTROM = "A\u030a"
LAST_FIELD = [("Ann Lee", "Oslo", 41, 66.0, "\u00bd l"), ("Bo Berg", "Bergen", 18, 70.0, "kg"),
              ("Kim Ng", "Lund", 29, 55.5, ANGSTROM), ("Li Wu", "Lund", 27, 45.0, "g"),
              ("Eva Ek", "Ystad", 33, 61.2, "l"), ("Per Moe", "Ume\u00e5", 61, 80.0, ANGSTROM),
              ("Zoe\u0308", "Oslo", 34, 80.2, "m"), ("Al Dahl", "Malmo", 45, 77.3, "m")]
fixture("last_field_accents", [(p, True, False, True) for p in LAST_FIELD], "letter")
# The same without the one unit of two letters ("kg"): the column after each unit's first
# letter is blank in every row without such accents, and only the rows ending in an \u00c5 reach
# it, by its ring alone.
fixture("last_field_accents_narrow_units",
        [(p, True, False, True) for p in LAST_FIELD if p[4] != "kg"], "letter")

# Padded by code points, CR LF line ends, an accent in the first row: every row is as long as
# the first counted as written.
written = [row(p, True, 6) for p in PEOPLE]
assert len(set(map(len, written))) == 1 and written[0] != unicodedata.normalize("NFC", written[0])
fixture("code_points_crlf", [(p, True, False, True) for p in PEOPLE], "letter", ends="\r\n",
        unit_width=6)
print("\t".join(["S", "code_points_crlf", str(len(PEOPLE)), str(len(written[0]) + 2)]))

# Every row holds an accent written apart, padded by code points, the notes after the numbers
# of any length: no row reads alike both ways, and the columns blank in every row are as many
# either way. Cut as written (the writers most files come from), as pandas' read_fwf cuts them.
TIE = [("Dvor\u030ca\u0301k", 10, ""), ("Rene\u0301e", 11, "a"), ("Ume\u0301a\u0300", 12, "twice")]
TIE_COLUMNS = [(1, 8, True), (13, 14, False), (16, 15 + max(len(t) for _, _, t in TIE), True)]

def blank_columns(rows):
    width = min(len(r) for r in rows)
    return sum(1 for c in range(width) if all(r[c] == " " for r in rows))

tie = [("%-11s%3d" % (n, v) + (" " + t if t else "")) for n, v, t in TIE]
composed = [unicodedata.normalize("NFC", r) for r in tie]
assert blank_columns(tie) == blank_columns(composed)
assert len(set(map(len, tie))) > 1 and len(set(map(len, composed))) > 1
print("\t".join(["F", "tie", ",".join(("A" if t else "") + "%d-%d" % (a, b)
                                       for a, b, t in TIE_COLUMNS),
                  "".join(r + "\n" for r in tie).encode("utf-8").hex()]))
print("\t".join(["W", "tie", "letter"]))
for k, r in enumerate(tie, 1):
    for v, (a, b, text) in enumerate(TIE_COLUMNS, 1):
        f = unicodedata.normalize("NFC", r[a - 1:b])
        value = "T " + f.rstrip(" ").encode("cp1252", errors="replace").hex() if text else \
            "N " + repr(float(f))
        print("\t".join(["V", "tie", str(k), str(v), value]))
