#!/usr/bin/env python3
"""Writes the seed corpus of the generator's input target: a small theme library (a map text compiled by
`vorkpack map`: chunks of a few cell-flag values with spawn points, the intro, middle and outro areas, a
miniboss and a boss arena naming four of each, a branch region) followed by option lists (the
`OpList_*.ndd.xml` of data/game compiled by `vorkpack compile`), each after its index and length; and
damaged ones: a cut library, a list that is no definition file, a cut list, a library without regions.
Usage: make_generator_seeds.py VORKPACK [OUT]"""
import os
import struct
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, "..", "data", "game")
vorkpack = sys.argv[1]
out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "corpus", "generator_input")
os.makedirs(out, exist_ok=True)

# The target's order of option lists (generator_input_fuzz.cpp, kOptionLists).
LISTS = ["OpList_Doors", "OpList_Enemies", "OpList_Enemies_City", "OpList_Treasure", "OpList_Rewards", "OpList_Shops",
         "OpList_Inns", "OpList_Outposts_Vanguard", "OpList_Outposts_Seeker", "OpList_Palettes", "OpList_Music"]

# Generator bytes: door, right, top, top ledge, -, left, -, bottom ledge, bottom.
CHUNKS = [
    (0, 0, "0 0 0 0 0 0 0 0 0"),  # solid rock
    (1, 0, "0 1 0 0 0 1 0 0 0"),  # a corridor open both ways
    (2, 0, "0 1 0 0 0 0 0 0 0"),  # a dead end opening right
    (3, 0, "0 0 0 0 0 1 0 0 0"),  # a dead end opening left
    (4, 0, "1 1 0 0 0 1 0 0 0"),  # a corridor with a door
    (5, 0, "0 1 1 0 0 1 0 0 1"),  # a crossing
]


def chunk_text(x, y, flags):
    solid = flags == "0 0 0 0 0 0 0 0 0"
    rows = ["#" * 16] * 14 if solid else ["#" * 16] + ["." * 16] * 10 + ["#" * 16] * 3
    lines = ["chunk %d %d" % (x, y), "bytes " + flags]
    if not solid:
        lines += ["instance 00000001", "instance 00000002"]
    lines += ["layer 1"] + rows + ["end", ""]
    return "\n".join(lines)


def bosses(kind):
    return "".join('<Boss Name=\\"GenTest %s %d\\"/>' % (kind, i) for i in range(1, 5))


def library(regions=True, size="size 16 14 2"):
    text = ["map 5 1", size, "swatch 0 TrialTiles.swatch.txt", "", "tile . plain 0 0 None", "tile # plain 1 0 Solid", ""]
    for x, y, flags in CHUNKS:
        text.append(chunk_text(x, y, flags))
    if regions:
        text += ['region 10 0 2 1', 'properties "<Narrative Use=\\"Intro\\"><Narrator Name=\\"GenTest Wren\\"/></Narrative>"', "",
                 'region 13 0 2 1', 'properties "<Narrative Use=\\"Middle\\"><Narrator Name=\\"GenTest Wren\\"/></Narrative>"', "",
                 'region 16 0 1 1', 'properties "<Narrative Use=\\"Outro\\"><Narrator Name=\\"GenTest Wren\\"/></Narrative>"', "",
                 # Four lands need four bosses and four minibosses, none twice.
                 'region 18 0 2 1', 'properties "<MinibossRoom>%s</MinibossRoom>"' % bosses("Wisp"), "",
                 'region 21 0 2 2', 'properties "<BossRoom>%s</BossRoom>"' % bosses("Golem"), "",
                 'region 24 0 1 1', 'properties "<BranchOnly Side=\\"left\\"/>"', "",
                 'region 26 0 1 1', 'properties "<Crumble Revive=\\"2.5\\"/>"', ""]
    return "\n".join(text) + "\n"


def run(*args):
    subprocess.run([vorkpack] + list(args), check=True, stdout=subprocess.DEVNULL)


def seed(name, library_bytes, named_lists):
    data = struct.pack("<I", len(library_bytes)) + library_bytes
    for list_name, list_bytes in named_lists:
        data += bytes([LISTS.index(list_name)]) + struct.pack("<I", len(list_bytes)) + list_bytes
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


with tempfile.TemporaryDirectory() as work:
    with open(os.path.join(data, "TrialTiles.swatch.txt"), "rb") as f:
        swatch = f.read()
    with open(os.path.join(work, "TrialTiles.swatch.txt"), "wb") as f:
        f.write(swatch)
    maps = {}
    for name, text in (("small", library()), ("no_regions", library(regions=False))):
        src = os.path.join(work, name + ".map.txt")
        with open(src, "w") as f:
            f.write(text)
        run("map", src, os.path.join(work, name + ".map"))
        with open(os.path.join(work, name + ".map"), "rb") as f:
            maps[name] = f.read()
    lists = {}
    for name in LISTS:
        run("compile", os.path.join(data, name + ".ndd.xml"), os.path.join(work, name + ".ndd"))
        with open(os.path.join(work, name + ".ndd"), "rb") as f:
            lists[name] = f.read()

small = maps["small"]
seed("small_all_lists.bin", small, [(name, lists[name]) for name in LISTS])
for name in ("OpList_Doors", "OpList_Enemies_City", "OpList_Palettes", "OpList_Music"):
    seed("small_" + name.lower() + ".bin", small, [(name, lists[name])])
seed("no_regions_all_lists.bin", maps["no_regions"], [(name, lists[name]) for name in LISTS])
seed("cut_library.bin", small[: len(small) // 3], [("OpList_Shops", lists["OpList_Shops"])])
seed("list_not_a_definition.bin", small, [("OpList_Doors", lists["OpList_Doors"]), ("OpList_Enemies", b"<OpList><Option Name='x'/></OpList>")])
seed("cut_list.bin", small, [("OpList_Doors", lists["OpList_Doors"][:40]), ("OpList_Treasure", lists["OpList_Treasure"])])
seed("no_library.bin", b"", [("OpList_Doors", lists["OpList_Doors"])])
