#!/usr/bin/env python3
"""Every named constant of a header is defined in one header only.

Two headers that define the same `inline constexpr` name in the same namespace make one symbol
at link time: the program keeps one of the definitions and code compiled against the other
reads past its end (a message shown with the bytes of the next string). Run from anywhere:
    check_constants.py [SRC_DIR]
Exit status 1 lists each name with the headers that define it.
"""
import os
import re
import sys
from collections import defaultdict

NAMESPACE = re.compile(r"\s*namespace\s+([\w:]+)\s*\{")
CONSTANT = re.compile(r"\s*(?:inline\s+)?constexpr\s+[^=;(]*?\b(k\w+)\s*(?:\[\s*\d*\s*\])?\s*=")


def strip_comments(line):
    return line.split("//", 1)[0]


def constants_of(text):
    """(qualified name, line number) of each namespace-level constant of a header."""
    found = []
    namespaces, opened_at, depth = [], [], 0
    for number, raw in enumerate(text.split("\n"), 1):
        line = strip_comments(raw)
        m = NAMESPACE.match(line)
        if m:
            namespaces.append(m.group(1))
            opened_at.append(depth)
            depth += 1
            continue
        if depth == len(namespaces):
            m = CONSTANT.match(line)
            if m:
                found.append(("::".join(namespaces + [m.group(1)]), number))
        depth += line.count("{") - line.count("}")
        while namespaces and depth <= opened_at[-1]:
            namespaces.pop()
            opened_at.pop()
    return found


def check(src):
    where = defaultdict(list)
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(".h"):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="latin-1") as f:
                for qualified, number in constants_of(f.read()):
                    where[qualified].append(f"{os.path.relpath(path, src)}:{number}")
    clashes = {k: v for k, v in where.items() if len({p.split(':')[0] for p in v}) > 1}
    for name in sorted(clashes):
        print(f"{name} is defined in " + ", ".join(clashes[name]))
    return 1 if clashes else 0


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src")))
