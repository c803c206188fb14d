#!/usr/bin/env python3
"""Writes the seed corpus of the mesh-file fuzz target: meshes of both minor versions built from the
format (with and without the tangent request, colours and texture coordinates) and damaged ones."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "mesh_m3d")
os.makedirs(out, exist_ok=True)


def mesh(streams, indices, vertices, minor=1, tangent=0, major=2, index_size=2, stream_count=None):
    data = b".m3d" + bytes([major, minor, 0, 0])
    data += struct.pack("<iii", len(streams) if stream_count is None else stream_count, vertices, len(indices))
    if minor != 0:
        data += bytes([tangent])
    data += struct.pack("<i", index_size) + b"".join(struct.pack("<H", i) for i in indices)
    for usage, size, payload in streams:
        data += struct.pack("<ii", usage, size) + payload
    return data


quad_pos = struct.pack("<12f", 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0)
quad_nrm = struct.pack("<12f", *([0, 0, 1] * 4))
quad_uv = struct.pack("<8f", 0, 0, 1, 0, 0, 1, 1, 1)
tri = [0, 2, 1, 1, 2, 3]
seeds = {
    "quad_v21.m3d": mesh([(0, 12, quad_pos), (5, 8, quad_uv)], tri, 4),
    "quad_v20.m3d": mesh([(0, 12, quad_pos)], tri, 4, minor=0),
    "quad_tangents.m3d": mesh([(0, 12, quad_pos), (1, 12, quad_nrm), (5, 8, quad_uv)], tri, 4, tangent=1),
    "colours.m3d": mesh([(0, 12, quad_pos), (4, 16, bytes(range(16)))], tri, 4),
    "index_past_vertices.m3d": mesh([(0, 12, quad_pos)], [0, 1, 9], 4),
    "too_many_streams.m3d": mesh([(0, 12, quad_pos)] * 17, tri, 4),
    "cut_short.m3d": mesh([(0, 12, quad_pos)], tri, 4)[:-5],
    "version_1.m3d": mesh([(0, 12, quad_pos)], tri, 4, major=1),
    "index_size_4.m3d": mesh([(0, 12, quad_pos)], tri, 4, index_size=4),
    "blend_weights.m3d": mesh([(14, 4, bytes(16))], tri, 4),
    "huge_counts.m3d": mesh([], [], 0, stream_count=0x7FFFFFFF),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
