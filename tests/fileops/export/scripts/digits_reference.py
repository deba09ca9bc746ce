#!/usr/bin/env python3
"""Three files of many-digit numbers as numpy and pandas write them, and the numbers they hold.

numpy.savetxt(path, table, delimiter=",", header="depth,flow,ratio", comments="") writes every
number with its default format "%.18e" (Python's own % operator, row by row); pandas
DataFrame.to_csv(path, index=False) writes a float as repr() writes it (the shortest text
that reads back as the same double, float noise included) and an integer column as digits;
the third file is pandas' too, a long-format table of values of very unequal size.
Neither library is needed: the texts are made here the way they make them.

Output (run in this folder: python3 digits_reference.py > ../data/digits_reference.txt):
  F <tab> file name <tab> the file's bytes in hex
  V <tab> file name <tab> case <tab> variable <tab> repr() of the double the text reads as
The test writes each file, imports it, exports it and compares every value read back from
the exported files with these doubles.
"""

NUMPY = {
    "depth": [29800400000.0, 1428571428.5714285, 0.30000000000000004, -12.5, 1.0 / 7.0,
              98765432109.87654],
    "flow": [1.4285714285714287e-04, 2.5e-05, 6.02214076e-03, 1.0, 0.1, -3.3333333333333335e-07],
    "ratio": [2.0 / 3.0, 1e6 / 3.0, 5.0, -7.25, 3.0e12, 123456.789],
}
PANDAS_IDS = [1, 2, 3, 4, 5, 6]
PANDAS = {
    "amount": [1428571428.5714285, 0.30000000000000004, 29800400000.0, -0.1, 12345678.9,
               0.1 + 0.2 + 1e9],
    "share": [0.1, 0.7000000000000001, 1.0 / 3.0, 2.675, 1e-05, 0.1 * 3],
}
# A long-format table (one value a row, beside the unit it counts in): a count of eight digits
# makes the values' fixed field the widest a double takes (22 characters), in which a dose of
# 9.99999999999995e-07 mol needs 21 decimals and at the 20 that fit rounds up to
# 0.00000100000000000000, one of its 15 digits lost to the carry.
CARRY_IDS = [1, 2, 3, 4, 5, 6]
CARRY = {
    "value": [9.99999999999995e-07, 12345678.0, 2.5e-06, 9.99999999999994e-07, 0.000125,
              -9.99999999999995e-07],
    "unit": [1, 2, 1, 1, 1, 1],
}


def numpy_text():
    names = list(NUMPY)
    lines = [",".join(names)]
    for row in zip(*(NUMPY[n] for n in names)):
        lines.append(",".join("%.18e" % x for x in row))
    return "\n".join(lines) + "\n"


def pandas_text():
    names = list(PANDAS)
    lines = ["id," + ",".join(names)]
    for i, row in zip(PANDAS_IDS, zip(*(PANDAS[n] for n in names))):
        lines.append(str(i) + "," + ",".join(repr(float(x)) for x in row))
    return "\n".join(lines) + "\n"


def carry_text():
    names = list(CARRY)
    lines = ["id," + ",".join(names)]
    for i, row in zip(CARRY_IDS, zip(*(CARRY[n] for n in names))):
        lines.append("%d,%r,%d" % (i, float(row[0]), row[1]))
    return "\n".join(lines) + "\n"


def emit(name, text, columns):
    print("F\t%s\t%s" % (name, text.encode("ascii").hex()))
    for v, values in enumerate(columns, start=1):
        for c, x in enumerate(values, start=1):
            # The double the file's text reads as: the same text through Python's float().
            print("V\t%s\t%d\t%d\t%r" % (name, c, v, float(x)))


if __name__ == "__main__":
    numpy_file = numpy_text()
    # The values as the file holds them: each text read back.
    emit("numpy_default", numpy_file,
         [[float(line.split(",")[k]) for line in numpy_file.splitlines()[1:]]
          for k in range(len(NUMPY))])
    pandas_file = pandas_text()
    emit("pandas_noise", pandas_file,
         [[float(line.split(",")[k]) for line in pandas_file.splitlines()[1:]]
          for k in range(len(PANDAS) + 1)])
    carry_file = carry_text()
    emit("pandas_carry", carry_file,
         [[float(line.split(",")[k]) for line in carry_file.splitlines()[1:]]
          for k in range(len(CARRY) + 1)])
