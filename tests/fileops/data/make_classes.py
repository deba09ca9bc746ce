#!/usr/bin/env python3
"""Writes the two class lists a teacher exports from two spreadsheets (UTF-8, a names line,
names in quotation marks, empty fields for missing values) and the grade file of the second
class. Class A writes ages as whole numbers, class B with one decimal, as their sheets were
formatted; and a grade file for each class.

Run from this folder: python3 make_classes.py"""
import random

CLASS_A = [
    ("Léa Müller", 13, 1, 14.5), ("Théo Vanderstraet", 12, 2, 11.0), ("Chloé Durand", 13, 1, 16.5),
    ("Hugo Petit", 14, 2, 9.5), ("Manon Lefèbvre", 12, 1, 12.0), ("Lucas Martin", 13, 2, None),
    ("Inès Benali", 11, 1, 17.5), ("Nathan Girard", 15, 2, 8.0), ("Zoé Fontaine", 13, 1, 13.5),
    ("Jules Roux", None, 2, 10.5), ("Camille Moreau", 12, 1, 15.0), ("Enzo Faure", 16, 2, 7.5),
    ("Sarah Lambert", 13, 1, 18.0), ("Louis Bonnet", 14, 2, 12.5), ("Emma Rousseau", 12, 1, 14.0),
    ("Adam Mercier", 13, 2, 11.5), ("Jade Blanc", 14, 1, 16.0), ("Raphaël Guérin", 13, 2, 9.0),
    ("Lina Chevalier", 12, 1, 13.0), ("Gabriel François", 13, 2, 15.5), ("Anaïs Perrin", 14, 1, 12.0),
    ("Tom Gauthier", 12, 2, 10.0), ("Clara Robin", 13, 1, 17.0), ("Noah Clément", 15, 2, 8.5),
    ("Eva Morel", 13, 1, 14.5),
]
CLASS_B = [
    ("Léa Müller", 12, 1, 15.0), ("Noémie Lefèvre", 11, 1, 13.5), ("Arthur Dubois", 12, 2, 10.0),
    ("Alice Laurent", 10, 1, 16.0), ("Paul Simon", 12, 2, 11.5), ("Rose Michel", None, 1, 14.0),
    ("Maël Garcia", 13, 2, 9.5), ("Lou David", 11, 1, 18.5), ("Sacha Bertrand", 12, 2, 12.0),
    ("Mia Roux", 16, 1, 7.0), ("Ethan Vincent", 12, 2, 13.0), ("Julia Fournier", 11, 1, 15.5),
    ("Léo Morin", 12, 2, None), ("Agathe Giraud", 13, 1, 12.5), ("Timéo André", 12, 2, 10.5),
    ("Iris Lefebvre", 11, 1, 16.5), ("Victor Mercier", 12, 2, 11.0), ("Elsa Dupont", 12, 1, 14.5),
    ("Mathis Bonnet", 14, 2, 8.0), ("Léna Lambert", 12, 1, 17.5), ("Axel Fontaine", None, 2, 9.0),
    ("Nina Rousseau", 11, 1, 13.0), ("Samuel Blanc", 12, 2, 12.0), ("Lola Guérin", 12, 1, 15.0),
    ("Martin Robin", 13, 2, 10.0), ("Jeanne Perrin", 11, 1, 16.0), ("Yanis Morel", 12, 2, 11.5),
    ("Léa Müller", 13, 1, 12.5),
]


def write_class(path, rows, age_format):
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("NAME,AGE,SEX,SCORE\r\n")
        for name, age, sex, score in rows:
            out.write('"%s",%s,%d,%s\r\n' % (
                name, "" if age is None else age_format % age, sex,
                "" if score is None else "%.1f" % score))


write_class("class_a.csv", CLASS_A, "%d")
write_class("class_b.csv", CLASS_B, "%.1f")

# The grade files: each class's pupils in another order with a grade of 20 minus their score.
# Class B's lists its two pupils called Léa Müller and leaves Axel Fontaine out.
def write_grades(path, rows, seed, leave_out=()):
    rng = random.Random(seed)
    grades = [(name, None if score is None else 20.0 - score)
              for name, _, _, score in rows if name not in leave_out]
    rng.shuffle(grades)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("PUPIL,GRADE\r\n")
        for name, grade in grades:
            out.write('"%s",%s\r\n' % (name, "" if grade is None else "%.1f" % grade))


write_grades("grades_a.csv", CLASS_A, 129)
write_grades("grades_b.csv", CLASS_B, 130, ("Axel Fontaine",))
