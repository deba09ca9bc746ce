#!/usr/bin/env python3
"""Encoded bodies of response records, made with Python's own base 64 and CRC-32.

The alphabet differs from standard base 64 only in "-" for "/" and "." for "=". Output:
one line per record, the record as it is, a tab, the body on one line.
"""
import base64
import zlib

RECORDS = [
    '"R001",3,1,0,1,2,2.5,,"apple","fine"',
    '',
    'a',
    'ab',
    '"K3A7Q",5.0005,,,,0,,"",""',
]


def encode(record: str) -> str:
    data = record.encode("latin-1")
    payload = data + zlib.crc32(data).to_bytes(4, "big")
    body = base64.b64encode(payload).decode("ascii")
    return "R1," + body.replace("/", "-").replace("=", ".")


if __name__ == "__main__":
    for r in RECORDS:
        print(r + "\t" + encode(r))
