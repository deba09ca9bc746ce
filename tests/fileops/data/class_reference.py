#!/usr/bin/env python3
"""What the two class files hold, read with Python's csv module: per file and column, the
pupils, the widest text (in Windows-1252 characters), the decimals as written, the smallest and
largest number and the empty fields; and what a merge that leaves class B's NAME and AGE out
of their variables would lose (values present in class B's file). Also what copying each
grade file into its class by pupil name gives.

Run from this folder: python3 class_reference.py > class_reference.txt"""
import csv


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def describe(tag, path):
    head, rows = read(path)
    print("F\t%s\t%d" % (tag, len(rows)))
    for i, name in enumerate(head):
        fields = [r[i] for r in rows]
        present = [x for x in fields if x != ""]
        try:
            numbers = [float(x) for x in present]
        except ValueError:
            numbers = None
        if numbers is None:
            width = max(len(x.encode("cp1252")) for x in present)
            print("T\t%s\t%s\t%d\t%d" % (tag, name, width, len(present)))
        else:
            decimals = max(len(x.split(".")[1]) if "." in x else 0 for x in present)
            print("N\t%s\t%s\t%d\t%g\t%g\t%d" % (tag, name, decimals, min(numbers), max(numbers),
                                                 len(present)))


describe("A", "class_a.csv")
describe("B", "class_b.csv")

# Grades copied into a class by pupil name (letter case ignored): names that stand more than
# once in the class or its grade file, with how often in the grade file (source) and in the
# class (destination), in the order first met; the pupils without a grade; and the grade each
# pupil gets when a repeated name pairs in file order (the first with the first).
def copy_by_names(tag, class_path, grades_path):
    _, pupils = read(class_path)
    _, grades = read(grades_path)
    counts = {}
    for name in [g[0] for g in grades] + [p[0] for p in pupils]:
        counts.setdefault(name.lower(), [name, 0, 0])
    for g in grades:
        counts[g[0].lower()][1] += 1
    for p in pupils:
        counts[p[0].lower()][2] += 1
    for name, s, d in counts.values():
        if s > 1 or d > 1:
            print("R\t%s\t%s\t%d\t%d" % (tag, name, s, d))
    waiting = {}
    for g in grades:
        waiting.setdefault(g[0].lower(), []).append(g[1])
    for k, p in enumerate(pupils, 1):
        queue = waiting.get(p[0].lower(), [])
        if queue:
            grade = queue.pop(0)
            print("G\t%s\t%d\t%s" % (tag, k, grade if grade != "" else "M"))
        else:
            print("U\t%s\t%d\t%s" % (tag, k, p[0]))


copy_by_names("A", "class_a.csv", "grades_a.csv")
copy_by_names("B", "class_b.csv", "grades_b.csv")
