#!/usr/bin/env python3
"""Writes the small seed files of the DDS fuzz target into fuzz/corpus/dds/.

Run from anywhere; the files are committed, so this only needs running again to change them.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def dds(width, height, mips=0, fourcc=b"", bits=0, caps2=0, pixel_flags=None, data=b""):
    flags = 0x1007 | (0x20000 if mips else 0)
    if pixel_flags is None:
        pixel_flags = 0x4 if fourcc else 0x40
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, flags, height, width, 0, 0, mips)
    header += b"\0" * 44
    header += struct.pack("<II4sIIIII", 32, pixel_flags, fourcc.ljust(4, b"\0"), bits, 0, 0, 0, 0)
    header += struct.pack("<IIIII", 0x1000, caps2, 0, 0, 0)
    assert len(header) == 128
    return header + data


def write(name, data):
    path = os.path.join(HERE, "corpus", "dds")
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


# DXT1 64 x 64 with its full chain: 2048, 512, 128, 32, 8, 8, 8 bytes.
write("dxt1_64_mips.dds", dds(64, 64, 7, b"DXT1", data=(bytes(range(256)) * 11)[:2744]))
write("dxt5_8x4.dds", dds(8, 4, 0, b"DXT5", data=b"\x11" * 32))
write("rgb24_5x3_mips.dds", dds(5, 3, 3, bits=24, data=b"\x80" * (5 * 3 * 3 + 2 * 1 * 3 + 1 * 1 * 3)))
write("rgba32_4x4.dds", dds(4, 4, 1, bits=32, data=b"\xff\x00\x00\x80" * 16))
write("cube_rgba32_2x2.dds", dds(2, 2, 0, bits=32, caps2=0x200 | 0xFC00, data=b"\x10\x20\x30\x40" * 4 * 6))
write("truncated_dxt3.dds", dds(16, 16, 0, b"DXT3", data=b"\0" * 100))
write("unknown_fourcc.dds", dds(4, 4, 0, b"ATI2", data=b"\0" * 16))
write("header_only.dds", dds(1, 1, 0, bits=32)[:128])
