#!/usr/bin/env python3
"""Number texts of the exports, computed from Python's own number formatting.

Run in this folder: python3 number_texts_reference.py > ../data/number_texts_reference.txt

Lines (tab-separated; a double is given by float.hex() so that it reads back bit for bit):
  C  hex  decimals  room  text
     A double in the comma-separated file: repr()'s digits (the shortest that read back as the
     same double) in fixed form with max(decimals, the digits' own decimals) decimals while that
     is at most `room` characters, else '%.*e' with those digits.
  F  hex  field-decimals  own-decimals  width  double  text  fewer
     A dBase number field: '%.*f' % (field-decimals, x), '' when longer than the width. fewer:
     the text leaves out a non-zero digit of those the data set holds: for a double its 15
     significant digits ('%.14e'), for a float its text at its own decimals, of which 7
     significant digits count. Compared as exact decimals.
  W  kind  minimum-hex  maximum-hex  decimals  cap  width
     A fixed field: room for every value of the range at the decimals. A double's range is
     kept as the float nearest to it; its ends stand for values up to half-way to the next
     float. width = digits before the point of the widest end ('%.*f'), a sign when an end is
     negative, the decimals and the point; capped.
  M  hex  dat  dbf
     Doubles near a half of their 15th digit, of 8 ... 1000, for a variable of 7 decimals whose .dat field has
     room for 15 digits (18 characters) and whose dBase field holds 7 decimals. dat/dbf: 1 when
     the file's text leaves out digits held. The .dat text has the 15 digits ('%.14e' laid out
     in fixed form), the .dbf text '%.7f'.
  N  count-dat  count-dbf
     How many of the M values each file writes with fewer digits.
  D  hex  decimals  width  double  held  keepable
     A value in a fixed field too narrow for its fixed text, where fewer decimals may round up
     into one more leading digit (9.99999999999995e-07 at 20 decimals is 0.00000100000000000000).
     held: the digits the data set holds ('%.14e' for a double; for a float its 7 significant
     digits, or its text at its decimals where that has fewer). keepable: 1 when the exponent
     form of those digits (no zeros at their end) fits the width.
"""

import math
import struct
from decimal import Decimal


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def next_f32_up(x):
    bits = struct.unpack("<I", struct.pack("<f", x))[0]
    return struct.unpack("<f", struct.pack("<I", bits + 1))[0]


def shortest_digits(x):
    """Digits and exponent of repr(x): x = 0.d1d2... no, d1.d2... x 10^e."""
    s = "%r" % abs(x)
    m, _, e = s.partition("e")
    exp = int(e) if e else 0
    if "." in m:
        whole, frac = m.split(".")
    else:
        whole, frac = m, ""
    digits = (whole + frac).lstrip("0")
    lead_zeros = len(whole + frac) - len((whole + frac).lstrip("0"))
    # place of the first digit
    lead = len(whole) - 1 - lead_zeros + exp
    digits = digits.rstrip("0") or "0"
    return digits, lead


def csv_text(x, decimals, room):
    if x == 0:
        return "0" if decimals == 0 else "0." + "0" * decimals
    digits, lead = shortest_digits(x)
    last = lead - len(digits) + 1
    k = max(decimals, -last)
    text = "%.*f" % (k, Decimal(("-" if x < 0 else "") + digits + "e" + str(last)))
    if len(text) <= max(room, 1):
        return text
    return "%.*e" % (len(digits) - 1, x)


def held(x, own, is_double):
    if is_double:
        return Decimal("%.14e" % x), None
    r7 = Decimal("%.6e" % x)
    place7 = int(("%.6e" % x).split("e")[1]) - 6
    if place7 >= -own:
        return r7, place7
    return Decimal("%.*f" % (own, x)), -own


def fewer(text, decimals, x, own, is_double):
    h, place = held(x, own, is_double)
    if is_double:
        place = int(("%.14e" % x).split("e")[1]) - 14
    if -decimals <= place:
        return False
    return Decimal(text) != h


def field(x, fd, own, width, is_double):
    text = "%.*f" % (fd, x)
    if text.startswith("-") and set(text[1:]) <= set("0."):
        text = text[1:]
    if len(text) > width:
        return "", False
    return text, fewer(text, fd, x, own, is_double)


def width(kind, lo, hi, decimals, cap):
    digits = 0
    for end in (lo, hi):
        bound = abs(end)
        if kind == 4:
            bound = bound + (next_f32_up(bound) - bound) / 2
        text = "%.*f" % (decimals, bound)
        digits = max(digits, len(text) - (decimals + 1 if decimals > 0 else 0))
        # the rule's own count: 1 within -1 ... 1, else the digits of the integer part
        rule = 1 if abs(end) <= 1 else int(math.log10(abs(end)) + 1)
        digits = max(digits, rule)
    w = digits + (1 if min(lo, hi) < 0 else 0) + (decimals + 1 if decimals > 0 else 0)
    return min(w, cap) if cap > 0 else w


def main():
    csv = [
        (0.1, 2, 22), (2.5, 2, 22), (0.30000000000000004, 2, 22), (1.0 / 3.0, 2, 22),
        (1e12, 2, 22), (-1e12, 0, 22), (1e-300, 2, 22), (5e-324, 0, 22), (2.2250738585072014e-308, 12, 22),
        (1.7976931348623157e308, 0, 22), (-1.7976931348623157e308, 2, 22), (9.5e-7, 13, 22),
        (9.7e-7, 13, 22), (math.nextafter(1e-6, 0.0), 13, 22), (math.nextafter(1e-6, 0.0), 2, 22), (9.600000000000001e-7, 2, 22),
        (1.4285714285714287e-04, 13, 22), (123456789012345678.0, 0, 22), (1e22, 0, 22),
        (1e23, 0, 22), (12345.678, 1, 22), (-0.0, 2, 22), (0.0, 0, 22),
        (1.2345678901234567e-5, 0, 22), (0.1 + 0.2 + 1e9, 3, 22),
    ]
    for x, d, room in csv:
        print("C\t%s\t%d\t%d\t%s" % (float(x).hex(), d, room, csv_text(x, d, room)))

    fields = [
        # (value, field decimals, own decimals, width, double)
        (1e12, 2, 2, 16, True), (1000000000000.0, 0, 0, 13, True), (-1e12, 2, 2, 17, True),
        (1e12, 2, 2, 15, True),
        (1.0 / 7.0, 7, 13, 20, True), (0.30000000000000004, 7, 13, 20, True),
        (0.1234567, 7, 13, 20, True), (0.12345670000000001, 7, 13, 20, True),
        (1234567.5, 5, 6, 13, False), (f32(0.123456), 1, 6, 5, False),
        (f32(0.123456), 6, 6, 8, False), (f32(2.5), 2, 2, 5, False),
        (f32(1234567.0), 0, 2, 7, False), (f32(12345.67), 1, 2, 7, False),
        (f32(12345.6), 1, 2, 7, False), (1e-300, 9, 9, 20, True),
        (0.1234567890123455, 13, 13, 16, True),
        # Fewer decimals than its own round up into one more leading digit.
        (f32(9.999996e-06), 11, 12, 13, False), (f32(9.999994e-06), 11, 12, 13, False),
    ]
    for x, fd, own, w, is_double in fields:
        text, few = field(x, fd, own, w, is_double)
        print("F\t%s\t%d\t%d\t%d\t%d\t%s\t%d" % (float(x).hex(), fd, own, w, int(is_double), text,
                                                 int(few)))

    widths = [
        # (kind, minimum, maximum, decimals, cap)
        (4, 0.0, 1e12, 2, 20), (4, -1e12, 1e12, 2, 22), (4, 0.0, 1e12, 0, 20),
        (4, 0.0, 9999999.0, 2, 20), (4, 0.0, 1000.0, 12, 22), (4, 0.0, 99.0, 2, 20),
        (3, 0.0, 9999999.0, 6, 13), (3, 0.0, 9.996, 2, 13), (3, -5.0, 120.0, 0, 13),
        (3, 0.0, 1.0, 2, 13), (4, 0.0, 1e25, 2, 20), (4, 0.0, 9.999999e-1, 3, 22),
        (3, -0.5, 0.5, 1, 13),
    ]
    for kind, lo, hi, d, cap in widths:
        lo32, hi32 = f32(lo), f32(hi)
        print("W\t%d\t%s\t%s\t%d\t%d\t%d" % (kind, lo32.hex(), hi32.hex(), d, cap,
                                             width(kind, lo32, hi32, d, cap)))

    # Doubles near the half of their 15th digit: the nearest double to a 16-digit decimal
    # ending in 5, and its neighbours.
    count_dat = count_dbf = 0
    # Where a double's last bit is widest against its 15th digit (8 ... 10, 64 ... 100,
    # 512 ... 1000) reading a text back tips most often.
    for k in range(60):
        digits = "%015d5" % (123456789012345 + 7919 * k * 1000003 % 876543210987654)
        whole = ("8", "9", "7", "9", "6", "9")[k % 6]
        point = 1 + k % 3
        digits = whole + digits[1:]
        base = float(Decimal(digits[:point] + "." + digits[point:]))
        for x in (math.nextafter(base, -math.inf), base, math.nextafter(base, math.inf)):
            dat_text = "%.*f" % (max(7, -(Decimal("%.14e" % x).normalize().as_tuple().exponent)),
                                 Decimal("%.14e" % x))
            dat_few = fewer(dat_text, len(dat_text.split(".")[1]), x, 7, True)
            dbf_text, dbf_few = field(x, 7, 7, 18, True)
            count_dat += dat_few
            count_dbf += dbf_few
            print("M\t%s\t%d\t%d" % (x.hex(), int(dat_few), int(dbf_few)))
    # Values whose 15 digits the dBase field's 7 decimals hold: float noise, few decimals.
    for x in (0.30000000000000004, 12.5, 98.7654321, 100.0 + 0.1 + 0.2, 999.9999999):
        dbf_text, dbf_few = field(x, 7, 7, 18, True)
        count_dbf += dbf_few
        print("M\t%s\t0\t%d" % (x.hex(), int(dbf_few)))
    print("N\t%d\t%d" % (count_dat, count_dbf))

    carries = [
        # (value, decimals, width, double)
        (9.99999999999995e-07, 13, 22, True), (-9.99999999999995e-07, 13, 22, True),
        (9.99999999999995e-07, 13, 19, True), (0.999999999999995, 13, 16, True),
        (9.99999999999994e-07, 13, 22, True), (0.999999999999994, 13, 16, True),
        (1.0 / 7.0, 13, 16, True), (f32(9.999996e-06), 12, 13, False),
        (f32(9.999994e-06), 12, 13, False),
    ]
    for x, d, w, is_double in carries:
        h, _ = held(x, d, is_double)
        digits = h.normalize()
        n = len(digits.as_tuple().digits)
        keepable = len("%.*e" % (n - 1, digits)) <= w
        print("D\t%s\t%d\t%d\t%d\t%s\t%d" % (float(x).hex(), d, w, int(is_double),
                                               "%.*e" % (n - 1, digits), int(keepable)))


if __name__ == "__main__":
    main()
