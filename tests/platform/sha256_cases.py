#!/usr/bin/env python3
"""Digests computed apart from the program, by Python's hashlib and hmac.

Writes sha256_cases.txt, one case a line: "sha|message hex|digest" or
"hmac|key hex|message hex|digest". Messages of every length around the 64-byte block and its
55/56-byte padding edge, a long one, and keys shorter and longer than a block.
"""
import hashlib
import hmac
from pathlib import Path


def pattern(n, seed):
    return bytes((i * 7 + seed) % 251 for i in range(n))


lines = []
for n in list(range(0, 130)) + [1000, 4096]:
    m = pattern(n, 3)
    lines.append(f"sha|{m.hex()}|{hashlib.sha256(m).hexdigest()}")
for keylen in (0, 1, 20, 32, 63, 64, 65, 131):
    for msglen in (0, 8, 55, 56, 64, 200):
        k, m = pattern(keylen, 11), pattern(msglen, 5)
        lines.append(f"hmac|{k.hex()}|{m.hex()}|{hmac.new(k, m, hashlib.sha256).hexdigest()}")
Path(__file__).with_name("sha256_cases.txt").write_text("\n".join(lines) + "\n")
