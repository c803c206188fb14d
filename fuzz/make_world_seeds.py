#!/usr/bin/env python3
"""Writes the seed corpora of the world's fuzz targets: map files of each version the reader knows (with
instances, wide chunks, regions with properties, the legacy block, pairs) and the three swatch files
(the swatch target's first byte chooses the reader: 0 collision, 1 custom tiles, 2 animations), built from
the formats, and damaged ones: cut short, impossible counts and lengths."""
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
maps = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "corpus", "world_map")
swatches = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "corpus", "world_swatch")
os.makedirs(maps, exist_ok=True)
os.makedirs(swatches, exist_ok=True)


def text(t):
    t = t.encode()
    return struct.pack("<I", len(t)) + t


def at_least(v, a, b):
    return v[0] > a or (v[0] == a and v[1] >= b)


def map_file(v, w=16, h=14, layers=3, chunks=1, regions=(), instances=(), pairs=(), edge=None):
    data = bytes(v) + struct.pack("<III", w, h, layers) + bytes(16) + struct.pack("<i", chunks)
    for c in range(chunks):
        data += struct.pack("<iii", c, -c, len(instances))
        for i in instances:
            data += text("") + text("blob")
            if at_least(v, 3, 4):
                data += text("")
            data += struct.pack("<III", i, 0, 0)
            if at_least(v, 3, 3):
                data += bytes(8)
        for x in range(w):
            for y in range(h):
                for l in range(layers):
                    data += bytes([(x + l) & 0xFF, y & 0xFF, (x * y) % 4])
                    if at_least(v, 3, 2):
                        data += bytes([0])
                    if at_least(v, 4, 3):
                        data += bytes([255 if x == y else x])
        for e in range(4):
            if edge is not None and e == 1:
                data += edge
            else:
                data += bytes([1, 0])
        if at_least(v, 5, 0):
            data += bytes(range(1, 10))
        if at_least(v, 5, 1):
            data += bytes([0])
    if v[0] == 2:
        data += bytes(3072)
    data += struct.pack("<i", len(regions))
    for x, y, rw, rh, props in regions:
        data += struct.pack("<iiii", x, y, rw, rh)
        if at_least(v, 3, 1):
            data += bytes([1]) + struct.pack("<I", 0x80FF0000) + text(props)
    if at_least(v, 4, 4):
        data += struct.pack("<i", len(pairs)) + b"".join(struct.pack("<ii", a, b) for a, b in pairs)
    return data


region = [(0, 0, 2, 1, '<BossRoom/><Crumble Revive="4"/>'), (3, 4, 2, 1, "<Narrative/>")]
full_edge = bytes([0, 0x5F]) + struct.pack("<ii", 3, 4) + text("Next") + text("Start") + struct.pack("<ii", 1, 2)
map_seeds = {
    "v2_0_legacy.map": map_file((2, 0), w=2, h=2, regions=[(0, 0, 1, 1, "")]),
    "v3_1.map": map_file((3, 1), w=4, h=3, regions=region),
    "v3_4_instances.map": map_file((3, 4), w=2, h=2, instances=(0x10, 0x11)),
    "v4_3_subpalettes.map": map_file((4, 3), w=3, h=3, layers=2),
    "v4_4_pairs.map": map_file((4, 4), w=2, h=2, regions=region, pairs=((1, 2), (3, 4))),
    "v5_1_room_chunk.map": map_file((5, 1), regions=region, edge=full_edge),
    "v5_1_wide.map": map_file((5, 1), w=18, h=15, layers=4, chunks=2),
    "v5_0_no_chunks.map": map_file((5, 0), chunks=0, regions=region),
}
whole = map_seeds["v3_1.map"]
map_seeds["cut_short.map"] = whole[: len(whole) // 2]
map_seeds["huge_sides.map"] = bytes([5, 1]) + struct.pack("<III", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) + bytes(16) + struct.pack("<i", 1) + bytes(64)
map_seeds["huge_chunk_count.map"] = bytes([5, 1]) + struct.pack("<III", 16, 14, 3) + bytes(16) + struct.pack("<i", 0x7FFFFFFF) + bytes(64)
map_seeds["huge_text.map"] = bytes([3, 1]) + struct.pack("<III", 1, 1, 1) + bytes(16) + struct.pack("<iiii", 1, 0, 0, 1) + struct.pack("<I", 0xFFFFFFF0) + bytes(64)
map_seeds["negative_regions.map"] = bytes([3, 1]) + struct.pack("<III", 16, 14, 3) + bytes(16) + struct.pack("<ii", 0, -4)
for name, data in map_seeds.items():
    with open(os.path.join(maps, name), "wb") as f:
        f.write(data)

collision = bytes([0, 1, 0]) + struct.pack("<II", 16, 8) + bytes(i % 133 for i in range(128))
custom = (bytes([1, 1, 0]) + struct.pack("<i", 2) + text("plain") + text("") + struct.pack("<i", 1) + text("a") + text("") + struct.pack("<ii", 4, 5)
          + text("door") + text('<Replace Visual="1" Collision="7"/><VKill/>') + struct.pack("<i", 2) + text("shut") + text("<X/>")
          + struct.pack("<ii", 8, 9) + text("open") + text("") + struct.pack("<ii", -1, 300))
animation = (bytes([2, 1, 0]) + struct.pack("<i", 2) + text("water") + struct.pack("<i", 3) + struct.pack("<6i", 1, 2, 3, 4, 5, 6)
             + struct.pack("<f", 0.75) + bytes([1]) + text("still") + struct.pack("<i", 0) + struct.pack("<f", 0.0) + bytes([0]))
swatch_seeds = {
    "collision_16x8.bin": collision,
    "collision_no_cells.bin": bytes([0, 1, 0]) + struct.pack("<II", 0, 9),
    "collision_cut.bin": collision[:60],
    "collision_huge.bin": bytes([0, 1, 0]) + struct.pack("<II", 0xFFFFFFFF, 0xFFFFFFFF) + bytes(32),
    "custom_tiles.bin": custom,
    "custom_cut.bin": custom[:40],
    "custom_negative_entries.bin": bytes([1, 1, 0]) + struct.pack("<i", 1) + text("") + text("") + struct.pack("<i", -3) + bytes(32),
    "animations.bin": animation,
    "animation_huge_frames.bin": bytes([2, 1, 0]) + struct.pack("<i", 1) + text("w") + struct.pack("<i", 0x20000000) + bytes(32),
}
for name, data in swatch_seeds.items():
    with open(os.path.join(swatches, name), "wb") as f:
        f.write(data)
