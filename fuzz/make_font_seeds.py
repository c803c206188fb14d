#!/usr/bin/env python3
"""Writes the seed corpus of the font glyph-table fuzz target: tables of both forms built from the format,
and damaged ones (cut short, counts past the records, negative counts, non-finite coordinates)."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "font_uv")
os.makedirs(out, exist_ok=True)


def table(records, line_height=13, current=True, count=None):
    data = b"font" + struct.pack("<I", 1) if current else b""
    data += struct.pack("<i", len(records) if count is None else count)
    data += struct.pack("<i", line_height) + bytes(52)
    for code, width, u0, v0, u1, v1, lead, trail in records:
        data += struct.pack("<H" if current else "<B", code)
        data += struct.pack("<Iffffii", width, u0, v0, u1, v1, lead, trail)
    return data


letters = [(ord(c), 6, i / 64, 0.0, (i + 1) / 64, 0.05, 1, 1) for i, c in enumerate("Thequickbrownfx ")]
seeds = {
    "current.uv": table(letters),
    "older.uv": table(letters, 11, current=False),
    "wide_codes.uv": table([(0x20AC, 7, 0.0, 0.0, 0.1, 0.1, -2, 3), (0xE9, 5, 0.1, 0.0, 0.2, 0.1, 0, 1)]),
    "negative_count.uv": table([], 9, count=-3),
    "count_past_end.uv": table(letters[:2], count=50),
    "cut_short.uv": table(letters)[:-7],
    "header_only.uv": table([])[:30],
    "nan_coordinates.uv": table([(ord("T"), 6, float("nan"), float("inf"), 0.1, 0.1, -100000, 100000)]),
    "zero_line_height.uv": table(letters, 0),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
