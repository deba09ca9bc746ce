#!/usr/bin/env python3
"""make_response: the file it writes holds the markers, the variable count and a body that
Python's own base 64 and CRC-32 decode back to the record; bad arguments write nothing."""
import base64
import os
import subprocess
import sys
import tempfile
import zlib

TOOL = sys.argv[1]
RECORD = '"R001",3,1,0,1,2,2.5,"apple","a note, with a comma"'


def body_of(text):
    start = text.index("TtBbOo<[")
    end = text.index("]>oObBtT", start)
    inner = text[start:end]
    count = int(inner[inner.index("(") + 1:inner.index(")")])
    kept = "".join(c for c in inner[inner.index(")") + 1:]
                   if c.isascii() and (c.isalnum() or c in "+-,."))
    return count, kept


def main():
    with tempfile.TemporaryDirectory() as d:
        rec = os.path.join(d, "r.txt")
        out = os.path.join(d, "r.tbo")
        with open(rec, "w", newline="") as f:
            f.write(RECORD + "\n")
        subprocess.run([TOOL, "7", rec, out], check=True)
        with open(out, encoding="latin-1", newline="") as f:
            count, body = body_of(f.read())
        assert count == 7, count
        assert body.startswith("R1,"), body
        payload = base64.b64decode(body[3:].replace("-", "/").replace(".", "="))
        record, crc = payload[:-4], int.from_bytes(payload[-4:], "big")
        assert record.decode("latin-1") == RECORD, record
        assert crc == zlib.crc32(record), (crc, zlib.crc32(record))

        for args in (["0", rec], ["7x", rec], ["7", os.path.join(d, "missing.txt")]):
            bad = os.path.join(d, "bad.tbo")
            r = subprocess.run([TOOL] + args + [bad], capture_output=True)
            assert r.returncode != 0, args
            assert not os.path.exists(bad), args
    print("ok")


main()
