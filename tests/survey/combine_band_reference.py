#!/usr/bin/env python3
"""Scores of a class's test and the pass band worked out from them, computed apart from the
program for the tests of Combine's added cases (tests/survey/CombineRecodesTest.cpp).

The test file (tests/survey/CombineFixture.h): SCORE (1..5, key 3), COLOR (three categories,
key "1*1": the first and third graded, a 1 is right), HEIGHT (1 decimal, key 2.5: right within
0.05), WORD (text of 6, key "APPLE", compared in capitals; a blank answer is not graded).
"% Correct" is the right answers over the five graded ones, in percent; the band is 1 from 60
on, else 0; the collapsed band is 1 below 60 and 2 from 60 on.

Output: one line per pupil: id, % Correct (1 decimal), band, collapsed band.
"""

PUPILS = [
    # id, score, (colour categories), height, word
    ("P01", 3, (1, 0, 1), 2.5, "apple"),
    ("P02", 2, (1, 0, 0), 2.5, "pear"),
    ("P03", 3, (0, 1, 1), 2.4, ""),
    ("P04", 3, (1, 1, 1), 2.54, "APPLE"),
    ("P05", 5, (None, None, None), None, "apple"),
    ("P06", 3, (1, 0, 1), 2.6, "apple"),   # the late pupil
    ("P03b", 3, (1, 0, 1), 2.5, "apple"),  # P03 answering again, later
]

KEY_SCORE, KEY_COLOR, KEY_HEIGHT, KEY_WORD = 3, "1*1", 2.5, "APPLE"


def percent(score, colors, height, word):
    right = wrong = graded = 0
    graded += 1
    if score is not None:
        if abs(score - KEY_SCORE) < 0.5:
            right += 1
        else:
            wrong += 1
    for answer, key in zip(colors, KEY_COLOR):
        if key == "*":
            continue
        graded += 1
        if answer is not None:
            if str(int(answer)) == key:
                right += 1
            else:
                wrong += 1
    graded += 1
    if height is not None:
        if abs(height - KEY_HEIGHT) < 0.05:
            right += 1
        else:
            wrong += 1
    graded += 1
    if word.strip():
        if word.upper().ljust(6)[:6] == KEY_WORD.ljust(6):
            right += 1
        else:
            wrong += 1
    return 100.0 * right / graded


if __name__ == "__main__":
    for pid, score, colors, height, word in PUPILS:
        p = percent(score, colors, height, word)
        print(f"{pid}\t{p:.1f}\t{1 if p >= 60 else 0}\t{2 if p >= 60 else 1}")
