#!/usr/bin/env python3
"""Header fields of a new question bank, worked out from the file format's rules.

The description given is 100 characters ("0123456789" ten times); the bank keeps its first
80, blank-padded to 80. Prints one line a field: offset, width in bytes, little-endian value
(integers) or the field's bytes in hex (text). QuestionBankTest.cpp compares a created bank
against this output (question_bank_reference.txt).
"""
import struct

description = "0123456789" * 10
fields = [
    (0, 4, 1),      # number of cases
    (4, 4, 4),      # case capacity
    (18, 2, 12),    # enhanced category descriptions
    (304, 2, 104),  # version of a new bank
    (1416, 4, 0),   # no event file attached
]
for off, width, value in fields:
    raw = struct.pack("<i" if width == 4 else "<h", value)
    print(f"{off} {width} {struct.unpack('<i' if width == 4 else '<h', raw)[0]}")
kept = description[:80].ljust(80)
print(f"24 80 {kept.encode('ascii').hex()}")
