#!/usr/bin/env python3
"""Texts composed as typed and imported texts are, computed apart with Python's unicodedata:
Unicode NFC (canonical composition only: compatibility characters such as "m\u00b2", "\u00bd",
"\u2122", "\u00b5g" and "\u2026" stay as written), after a run of more than 30 characters
that join the one before them (an accent written apart and the other marks: characters whose
canonical decomposition begins with a character of a combining class other than 0) has lost
those after the 30th. Also the Windows-1252 bytes the composed text is stored as ('?' for a
character the code page lacks). Writes composed_text_cases.txt, one case a line:
  prefix hex | repeated unit hex | repeats | suffix hex | composed hex | dropped | cp1252 hex
(the text is prefix + unit * repeats + suffix, as UTF-8).
"""
import os
import unicodedata

MOST_IN_A_ROW = 30

CASES = [
    # Compatibility characters beside a letter written apart: composed, never folded.
    ("m\u00b2 \u00bd \u2122 \u00b5g \u2026 Zoe\u0308", "", 0, ""),
    ("\u00b9\u00b3 \u00be \ufb01 \u2126 \u212b", "", 0, ""),
    ("\u00b5g", "", 0, ""),
    ("Jose\u0301 N\u00fa\u00f1ez", "", 0, ""),
    # Runs of marks: up to the limit kept, beyond it dropped; a starter begins a new run.
    ("a", "\u0301", 30, "b"),
    ("a", "\u0301", 31, "b"),
    ("a", "\u0301\u0316", 15, "e\u0301"),
    ("a", "\u0301\u0316", 100000, "!"),
    ("e", "\u0308\u0323\u0301", 11, ""),
    ("", "\u0301", 40, "x"),
    # A character of class 0 whose decomposition begins with marks (Tibetan) counts as one.
    ("\u0f40", "\u0f73", 40, ""),
]


def joins_before(ch):
    return unicodedata.combining(unicodedata.normalize("NFD", ch)[0]) != 0


def stream_safe(text):
    out, run, dropped = [], 0, 0
    for ch in text:
        if joins_before(ch):
            run += 1
            if run > MOST_IN_A_ROW:
                dropped += 1
                continue
        else:
            run = 0
        out.append(ch)
    return "".join(out), dropped


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "composed_text_cases.txt"), "w") as f:
        for prefix, unit, repeats, suffix in CASES:
            kept, dropped = stream_safe(prefix + unit * repeats + suffix)
            composed = unicodedata.normalize("NFC", kept)
            stored = composed.encode("cp1252", errors="replace")
            f.write("|".join([prefix.encode().hex(), unit.encode().hex(), str(repeats),
                              suffix.encode().hex(), composed.encode().hex(), str(dropped),
                              stored.hex()]) + "\n")


main()
