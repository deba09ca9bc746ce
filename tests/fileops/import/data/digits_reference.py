#!/usr/bin/env python3
"""Numbers of more than 15 digits and whether the double read from each gives back the digits
written, for the import's note on lost digits.

A number keeps its digits when the double nearest to it, printed with as many significant
digits as were written (leading zeros and the zeros that end the digits not counted), prints
those digits again: Python's "%.*e" rounds the double's exact value correctly. The numbers are
what writers print: pandas' to_csv and Python's repr (the shortest digits that read back as the
double), numpy's savetxt ("%.18e", the format numpy applies through Python's % operator), and
numbers typed or computed elsewhere with more digits than a double keeps.

Run in this folder: python3 digits_reference.py
Writes digits_reference.txt (text TAB 1 when digits are lost, else 0), and the files
pandas_floats.csv and numpy_floats.csv as those writers write a column of such doubles.
"""
from decimal import Decimal

VALUES = [0.1 + 0.2, 1 / 7, 2 / 3, 1e-5 / 3, 123456.789 * 3, 1e22 / 3, -1 / 7, 5e-324,
          1.7976931348623157e308, 2 ** 53 + 0.0, 100.0, 0.5, 1 / 3 * 1e-300, -2 / 3 * 1e15]

def lost(text):
    d = Decimal(text)
    if d == 0:
        return False
    sign, digits, exponent = d.normalize().as_tuple()
    n = len(digits)
    printed = Decimal("%.*e" % (n - 1, abs(float(text))))
    return printed.normalize().as_tuple()[1:] != (digits, exponent)

def main():
    pandas = [repr(v) for v in VALUES]
    numpy = ["%.18e" % v for v in VALUES]
    other = ["0.12345678901234567890", "12345678901234567.5", "0.1234567890123456789",
             "0.30000000000000005", "0.300000000000000000000", "3.0000000000000004E-1",
             "1.4285714285714285e+02", "000.14285714285714285", "12345678901234567",
             "9007199254740993", "9007199254740992", "-0.12345678901234567",
             "0.12345678901234566", "1234567890123456.7", "99999999999999999",
             "1.000000000000000056e-01", "1.000000000000000055e-01", "4.9406564584124654e-324",
             "0.0000033333333333333337", "0.0000033333333333333338", "-0.00012345678901234567e3",
             "12345.678901234567e-8"]
    with open("digits_reference.txt", "w") as out:
        for text in pandas + numpy + other:
            out.write("%s\t%d\n" % (text, lost(text)))
    # The files hold the normal doubles a variable's range (kept in floats) holds.
    kept = [v for v in VALUES if 2.2250738585072014e-308 <= abs(v) < 3.4e38]
    with open("pandas_floats.csv", "w", newline="") as out:
        out.write(",x\n")
        out.writelines("%d,%r\n" % (i, v) for i, v in enumerate(kept))
    with open("numpy_floats.csv", "w", newline="") as out:
        out.writelines("%.18e\n" % v for v in kept)

main()
