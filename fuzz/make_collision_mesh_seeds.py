#!/usr/bin/env python3
"""Writes the small seed files of the collision-mesh fuzz target into fuzz/corpus/collision_mesh/.

Run from anywhere; the files are committed, so this only needs running again to change them.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def m3d(version, positions, indices, index_size=2, extra_streams=(), vertex_count=None):
    """Header (version at 4, stream count at 8, vertex and index counts at 12 and 16), the extra byte of
    a minor version, the indices, then the position stream and any further (usage, bytes per vertex)."""
    count = len(positions) // 3 if vertex_count is None else vertex_count
    streams = [(0, 12, struct.pack("<%df" % len(positions), *positions))]
    for usage, size in extra_streams:
        streams.append((usage, size, b"\xab" * (size * count)))
    out = b"M3D " + struct.pack("<HHiii", version, 0, len(streams), count, len(indices))
    if (version & 0xFF) >= 2 and version >= 256:
        out += b"\xee"
    out += struct.pack("<I", index_size)
    out += b"".join(struct.pack("<H" if index_size == 2 else "<I", i) for i in indices)
    for usage, size, data in streams:
        out += struct.pack("<II", usage, size) + data
    return out


def write(name, data):
    path = os.path.join(HERE, "corpus", "collision_mesh")
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


QUAD = [0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0]
write("quad.m3d", m3d(0x0002, QUAD, [0, 1, 2, 0, 2, 3], extra_streams=[(1, 12), (5, 8), (4, 4)]))
write("quad_minor_version.m3d", m3d(0x0102, QUAD, [0, 1, 2, 0, 2, 3]))
write("quad_32bit_indices.m3d", m3d(0x0002, QUAD, [0, 1, 2, 0, 2, 3], index_size=4))
write("old_version.m3d", m3d(0x0001, QUAD, [0, 1, 2]))
write("partial_triangle.m3d", m3d(0x0002, QUAD, [0, 1, 2, 3]))
write("index_past_vertices.m3d", m3d(0x0002, QUAD, [0, 1, 4]))
write("truncated.m3d", m3d(0x0002, QUAD, [0, 1, 2, 0, 2, 3])[:40])
write("counts_beyond_file.m3d", m3d(0x0002, QUAD, [0, 1, 2], vertex_count=100000))
