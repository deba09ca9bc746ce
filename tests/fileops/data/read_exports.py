#!/usr/bin/env python3
"""Reads exported .dbf, .xls, .csv and .dat files with Python's readers and dumps every value.

Usage: read_exports.py DUMP FILE...   (the test OtherReadersTest runs it once for all files)
A .dat file is read twice through its .col file: its columns counted in characters ("codecs")
and in bytes ("bytes").
Dump lines: "#FILE name reader", "#NAMES" and the names (tab-separated), then one line per case
of tab-separated values: "NA" (missing or empty), "N:" and the number, "S:" and the text's
UTF-8 bytes in hex. "#SKIP reader why" when a reader cannot be loaded.
"""
import datetime
import os
import sys


def value(v):
    if v is None or v == "":
        return "NA"
    if isinstance(v, bool):
        return "N:%d" % v
    if isinstance(v, (int, float)):
        return "N:%r" % float(v)
    if isinstance(v, datetime.date):
        return "S:" + v.strftime("%m/%d/%Y").encode("utf-8").hex()
    return "S:" + str(v).encode("utf-8").hex()


def dump_dbf(out, path):
    import dbfread
    # The texts decoded as the file's language driver (byte 29) says, as spreadsheets do.
    table = dbfread.DBF(path, char_decode_errors="strict")
    out.write("#NAMES\t" + "\t".join(table.field_names) + "\n")
    for rec in table:
        row = []
        for name in table.field_names:
            v = rec[name]
            row.append(value(v.rstrip() if isinstance(v, str) else v))
        out.write("\t".join(row) + "\n")


def dump_xls(out, path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    out.write("#NAMES\t" + "\t".join(str(v) for v in sheet.row_values(0)) + "\n")
    for r in range(1, sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_DATE:
                if cell.value < 61:  # 1 January 1900 is day 1 (xlrd calls these ambiguous)
                    day = datetime.date(1899, 12, 31) + datetime.timedelta(days=int(cell.value))
                else:
                    day = datetime.date(*xlrd.xldate_as_tuple(cell.value, book.datemode)[:3])
                row.append(value(day))
            else:
                row.append(value(cell.value))
        out.write("\t".join(row) + "\n")


def csv_records(text):
    """RFC 4180 records as lists of (field, quoted)."""
    records, field, row, quoted, in_quotes, i = [], "", [], False, False, 0
    while i < len(text):
        ch = text[i]
        if in_quotes:
            if ch == '"' and text[i + 1:i + 2] == '"':
                field += '"'
                i += 1
            elif ch == '"':
                in_quotes = False
            else:
                field += ch
        elif ch == '"':
            in_quotes = quoted = True
        elif ch == ",":
            row.append((field, quoted))
            field, quoted = "", False
        elif ch == "\r" and text[i + 1:i + 2] == "\n":
            row.append((field, quoted))
            records.append(row)
            field, row, quoted = "", [], False
            i += 1
        else:
            field += ch
        i += 1
    if field or row:
        row.append((field, quoted))
        records.append(row)
    return records


def read_text(path, encoding="utf-8"):
    # The comma-separated file is UTF-8, the fixed-field pair Windows-1252: a byte that does
    # not decode stops the reader.
    with open(path, newline="", encoding=encoding, errors="strict") as f:
        return f.read()


def text_field(v, text):
    """A field of a text export: blank is missing, else a text or a number."""
    if v.strip() == "":
        return "NA"
    if text:
        return value(v.rstrip())
    return "N:%r" % float(v)


def dump_csv(out, path):
    out.write("#NAMES\n")
    for rec in csv_records(read_text(path)):
        out.write("\t".join(text_field(v, quoted) for v, quoted in rec) + "\n")


def dat_columns(path):
    """The fields the .col file beside a fixed-field file gives: (name, text, first, last)."""
    lines = read_text(os.path.splitext(path)[0] + ".col", "cp1252").split("\r\n")[2:]
    columns = []
    for line in lines:
        if not line:
            continue
        name, where = line.split(") ", 1)[1].rsplit(": ", 1)
        text = where.startswith("A ")
        where = where[2:] if text else where
        first, _, last = where.partition("-")
        columns.append((name, text, int(first), int(last or first)))
    return columns


def dump_dat(out, path):
    """The fixed-field file through its .col file, the columns counted in characters."""
    columns = dat_columns(path)
    out.write("#NAMES\t" + "\t".join(c[0] for c in columns) + "\n")
    for rec in read_text(path, "cp1252").split("\r\n")[:-1]:
        out.write("\t".join(text_field(rec[first - 1:last], text)
                            for _, text, first, last in columns) + "\n")


def dump_dat_bytes(out, path):
    """The same file with the columns counted in bytes, as fixed-field readers of statistics
    programs count them; each field decoded on its own."""
    columns = dat_columns(path)
    out.write("#NAMES\t" + "\t".join(c[0] for c in columns) + "\n")
    with open(path, "rb") as f:
        records = f.read().split(b"\r\n")[:-1]
    for rec in records:
        out.write("\t".join(text_field(rec[first - 1:last].decode("cp1252", "strict"), text)
                            for _, text, first, last in columns) + "\n")


READERS = {".dbf": ("dbfread", dump_dbf), ".xls": ("xlrd", dump_xls), ".csv": ("codecs", dump_csv),
           ".dat": ("codecs", dump_dat)}


def main():
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        for path in sys.argv[2:]:
            ext = os.path.splitext(path)[1].lower()
            module, dump = READERS[ext]
            try:
                __import__(module)
            except ImportError as e:
                out.write("#SKIP %s %s\n" % (module, e))
                continue
            out.write("#FILE %s %s\n" % (os.path.basename(path), module))
            dump(out, path)
            if ext == ".dat":
                out.write("#FILE %s bytes\n" % os.path.basename(path))
                dump_dat_bytes(out, path)


if __name__ == "__main__":
    main()
