#!/usr/bin/env python3
"""Typed texts and what the program may store of them, computed apart with Python's own
Windows-1252 codec: the bytes ('?' for a character the code page lacks) and those characters,
each once, in the order typed. Writes typed_text_cases.txt, one case a line:
typed text as UTF-8 hex | bytes hex | lacking code points (hex, comma-separated).
"""
import os

CASES = [
    "Zo\u00eb",                        # stored exactly
    "\u00e9 \u00df \u00d8 \u0152 \u20ac",  # the code page's letters beyond Latin-1 among them
    "\u2122\u2030\u201c\u201d\u2026 \u0160\u017e\u0178",
    "Dvo\u0159\u00e1k",                # Czech: r with caron
    "Dvo\u0159\u00e1k \u0159e\u010d",  # the same letter twice, one more
    "\u039d\u03af\u03ba\u03bf\u03c2",  # Greek: five letters
    "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",  # Greek, a letter twice
    "\u0141\u00f3d\u017a \u017c\u00f3\u0142\u0107",  # Polish: o-acute is the code page's
    "\u00c7a\u011fr\u0131 \u015feker",  # Turkish: C-cedilla is the code page's
    "\u041c\u043e\u0441\u043a\u0432\u0430",  # Cyrillic
    "\U0001F600 ok",                   # beyond the 16-bit plane
    "a\u200bb",                        # a zero-width space
    "e\u0301",                         # an accent as a mark of its own
    "\u4e2d\u6587",
]


def expected(text):
    out, lacking = bytearray(), []
    for ch in text:
        try:
            out += ch.encode("cp1252")
        except UnicodeEncodeError:
            out += b"?"
            if ord(ch) not in lacking:
                lacking.append(ord(ch))
    return bytes(out), lacking


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "typed_text_cases.txt"), "w") as f:
        for text in CASES:
            data, lacking = expected(text)
            f.write("%s|%s|%s\n" % (text.encode("utf-8").hex(), data.hex(),
                                    ",".join("%X" % c for c in lacking)))


main()
