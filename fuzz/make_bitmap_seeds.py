#!/usr/bin/env python3
"""Writes the small seed files of the bitmap fuzz targets into fuzz/corpus/bitmap_*/.

Run from anywhere; the files are committed, so this only needs running again to change them.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def bmp(width, height, bits, palette=b"", rows=b"", colors_used=0):
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(rows), 0, 0, colors_used, 0)
    return header + info + palette + rows


def tga(image_type, width, height, bits, descriptor, body, image_id=b"", colour_map=b"", map_length=0):
    header = struct.pack("<BBBHHBHHHHBB", len(image_id), 1 if map_length else 0, image_type, 0, map_length,
                         24 if map_length else 0, 0, 0, width, height, bits, descriptor)
    return header + image_id + colour_map + body


def png(width, height, colour_type, depth, raw_rows, extra_chunks=(), interlace=0):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    for kind, data in extra_chunks:
        out += chunk(kind, data)
    return out + chunk(b"IDAT", zlib.compress(raw_rows)) + chunk(b"IEND", b"")


# BMP: 24-bit bottom-up, 32-bit top-down, 8-bit with a full palette, 4-bit, 1-bit, 16-bit, short palette.
write("bitmap_bmp", "rgb24.bmp", bmp(3, 2, 24, rows=bytes(range(24))))
write("bitmap_bmp", "rgba32_topdown.bmp", bmp(2, -2, 32, rows=bytes(range(16))))
write("bitmap_bmp", "indexed8.bmp", bmp(4, 2, 8, palette=bytes(i % 256 for i in range(1024)), rows=bytes(range(8))))
write("bitmap_bmp", "indexed4.bmp", bmp(5, 1, 4, palette=bytes(range(64)), rows=b"\x12\x34\x50\x00"))
write("bitmap_bmp", "mono1.bmp", bmp(10, 2, 1, palette=b"\0\0\0\0\xff\xff\xff\0", rows=b"\x80\x40\0\0\x7f\xc0\0\0"))
write("bitmap_bmp", "rgb16.bmp", bmp(2, 1, 16, rows=b"\x00\x7c\x10\x02"))
write("bitmap_bmp", "short_palette.bmp", bmp(2, 1, 8, palette=b"\0\0\0\0\x0a\x14\x1e\0", rows=b"\x01\0\0\0", colors_used=2))

# TGA: raw 24-bit of odd width, run-length 32-bit crossing a row end, top origin with ID and colour map.
write("bitmap_tga", "raw24.tga", tga(2, 3, 2, 24, 0, bytes(range(18))))
write("bitmap_tga", "rle32.tga", tga(10, 3, 2, 32, 0, b"\x83\x01\x02\x03\x04\x01" + bytes(range(5, 13))))
write("bitmap_tga", "top_id_map.tga", tga(2, 2, 2, 24, 0x20, bytes(range(12)), image_id=b"id", colour_map=bytes(6), map_length=2))

# PNG: RGB, RGBA, palette with transparency, 1-bit grey, 16-bit grey with alpha interlaced.
write("bitmap_png", "rgb.png", png(2, 2, 2, 8, b"\0" + bytes(range(6)) + b"\0" + bytes(range(6, 12))))
write("bitmap_png", "rgba.png", png(2, 1, 6, 8, b"\0" + bytes(range(1, 9))))
write("bitmap_png", "palette_trns.png",
      png(3, 1, 3, 8, b"\0\x00\x01\x02", extra_chunks=[(b"PLTE", bytes(range(9))), (b"tRNS", b"\x00\x80")]))
write("bitmap_png", "grey1.png", png(9, 2, 0, 1, b"\0\xa5\x80\0\x5a\x00"))
write("bitmap_png", "greyalpha16_interlaced.png",
      png(3, 3, 4, 16, b"\0" + bytes(4) + b"\0" + bytes(4) + b"\0" + bytes(8) + (b"\0" + bytes(4)) * 2 + b"\0" + bytes(12),
          interlace=1))

# Raw: a 5-bit export, a RIFF palette of 16 entries, raw 8-bit rows (first two bytes choose the sides).
write("bitmap_raw", "image.r5", struct.pack("<HHB3x", 2, 2, 3) + bytes(range(12)))
write("bitmap_raw", "palette16.pal", b"RIFF" + struct.pack("<I", 80) + b"PAL data" + struct.pack("<IHh", 68, 0x300, 16) +
      bytes(range(64)))
write("bitmap_raw", "raw8.bin", b"\x02\x01" + bytes(range(6)))
