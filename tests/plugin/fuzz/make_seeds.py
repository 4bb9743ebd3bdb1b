#!/usr/bin/env python3
"""Writes seed chunks for the state fuzzer: the built-in bank and documents like the
ones the plug-in saves, each in the binary XML wrapping (magic, length, text, 0)."""
import struct
import sys
from pathlib import Path


def wrap(text: bytes) -> bytes:
    return struct.pack("<II", 0x21324356, len(text)) + text + b"\0"


def main() -> None:
    bank = Path(sys.argv[1]).read_bytes()
    out = Path(sys.argv[2])
    program = ('<program programname="{}" p0="1" p1="0.25" p2="0.5" p3="0.68999999761581420898" '
               'p4="0.32999998331069946289" p5="1" p6="0" p7="1"/>')
    saved = ('<Vek cprog="2" version="1"><programs>'
             + "".join(program.format(n) for n in ("1 Default", "2 &amp; more", "3 Clean", "4 Fat"))
             + "</programs></Vek>").encode()
    seeds = {
        "bank": wrap(bank),
        "saved": wrap(saved),
        "saved-short": wrap(b'<vek cprog="1"><PROGRAMS><program p1="9.9999999747524270788e-07"/></PROGRAMS></vek>'),
        "other-elements": wrap(b'<Vek cprog="3"><programs><x/><program programname="a"/>text<program/></programs></Vek>'),
    }
    for name, data in seeds.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
