#!/usr/bin/env python3
"""Expected values of the define-variables tests on STATES, computed from states.csv.

Writes states_cases.csv (one row a state: DIVISION, the first letter of ABBREV, POP75, and
POP75 / 10 where POP75 is at least 1000, else NA; ILLITERACY and MURDER76 where they are whole
numbers, else NA; NAME cut to 10 and to 6 characters) and states_facts.csv (quantity,value).
Run from this folder: python3 states_reference.py
"""
import csv
import os

here = os.path.dirname(os.path.abspath(__file__))
src = os.path.join(here, "..", "..", "..", "resources", "samples", "states.csv")
rows = list(csv.DictReader(open(src, newline="")))

with open(os.path.join(here, "states_cases.csv"), "w", newline="") as out:
    w = csv.writer(out, lineterminator="\n")
    w.writerow(["case", "DIVISION", "ABBREV1", "POP75", "POP75_GE_1000", "DEPENDENT",
                "ILLITERACY_WHOLE", "NAME10", "NAME6", "MURDER76_WHOLE"])
    for i, r in enumerate(rows, 1):
        pop = float(r["POP75"])
        kept = r["POP75"] if pop >= 1000 else "NA"
        dep = repr(pop / 10) if pop >= 1000 else "NA"
        illiteracy = float(r["ILLITERACY"])
        whole = repr(int(illiteracy)) if illiteracy == int(illiteracy) else "NA"
        murder = float(r["MURDER76"])
        murder_whole = repr(int(murder)) if murder == int(murder) else "NA"
        w.writerow([i, r["DIVISION"], r["ABBREV"][0], r["POP75"], kept, dep, whole,
                    r["NAME"][:10], r["NAME"][:6], murder_whole])

labels = "1=New Eng;2=Mid Atlan;3=S Atlantic;4=E S Centrl;5=W S Centrl;6=E N Centrl;" \
         "7=W N Centrl;8=Mountain;9=Pacific"
with open(os.path.join(here, "states_facts.csv"), "w", newline="") as out:
    w = csv.writer(out, lineterminator="\n")
    w.writerow(["quantity", "value"])
    w.writerow(["cases", len(rows)])
    w.writerow(["variables", len(rows[0])])
    w.writerow(["pop75_below_1000", sum(1 for r in rows if float(r["POP75"]) < 1000)])
    w.writerow(["pop75_below_370", sum(1 for r in rows if float(r["POP75"]) < 370)])
    w.writerow(["division_labels", len(labels.split(";"))])
    w.writerow(["names_over_10", sum(1 for r in rows if len(r["NAME"]) > 10)])
    w.writerow(["names_over_6", sum(1 for r in rows if len(r["NAME"]) > 6)])
    # ILLITERACY given the range 1 to 2 as whole-number codes: values outside it, and values
    # within it that have decimals.
    ill = [float(r["ILLITERACY"]) for r in rows]
    w.writerow(["illiteracy_outside_1_2", sum(1 for v in ill if v < 1 or v > 2)])
    w.writerow(["illiteracy_fractional_1_2", sum(1 for v in ill if 1 <= v <= 2 and v != int(v))])
    w.writerow(["illiteracy_fractional",
                sum(1 for r in rows if float(r["ILLITERACY"]) != int(float(r["ILLITERACY"])))])
    # MURDER76 given the range 0 to 20 (more codes than four bits hold) as whole-number codes.
    murder = [float(r["MURDER76"]) for r in rows]
    w.writerow(["murder76_outside_0_20", sum(1 for v in murder if v < 0 or v > 20)])
    w.writerow(["murder76_fractional_0_20",
                sum(1 for v in murder if 0 <= v <= 20 and v != int(v))])
