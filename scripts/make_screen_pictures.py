#!/usr/bin/env python3
"""Draws two of the game's screen pictures as text pixel art (the palette form of "vorkpack bitmap") into
data/game/: "title_text.dds.txt", the game's name as the engine's title texture (the title screen draws the
game's own logo, so this picture stands ready for the engine's title quad should a page ask for it), and
"calibration.dds.txt", the picture the Brightness and Accessibility pages show. Both are the project's
own drawings in colours of the console palette. Run it again after changing a drawing and commit the texts
it writes; the build compiles them to ".dds" files."""

import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "game")

# 5 x 7 capitals of the game's name, the same letters as the title logo's.
LETTERS = {
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
}


class Picture:
    def __init__(self, w, h, fill="."):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def word(self, x, y, text, c, scale=1):
        for ch in text:
            for r, row in enumerate(LETTERS[ch]):
                for col, bit in enumerate(row):
                    if bit == "#":
                        self.rect(x + col * scale, y + r * scale, x + (col + 1) * scale, y + (r + 1) * scale, c)
            x += 6 * scale

    def outline(self, inside, edge):
        lit = [(x, y) for y in range(self.h) for x in range(self.w) if self.px[y][x] in inside]
        for x, y in lit:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if 0 <= x + dx < self.w and 0 <= y + dy < self.h and self.px[y + dy][x + dx] == ".":
                        self.px[y + dy][x + dx] = edge

    def write(self, name, palette, comment):
        with open(os.path.join(OUT, name), "w") as f:
            for line in comment:
                f.write("# %s\n" % line)
            f.write("# Drawn by scripts/make_screen_pictures.py; the build compiles this text with \"vorkpack bitmap\".\n")
            f.write("%d %d\npalette\n" % (self.w, self.h))
            for key, colour in palette:
                f.write("%s %s\n" % (key, colour))
            f.write("pixels\n")
            for row in self.px:
                f.write("".join(row) + "\n")


def title_text():
    # "FERROWYN" three pixels to a dot, amber over yellow, outlined in the logo's dark blue, on transparency.
    p = Picture(160, 32)
    width = 8 * 6 * 3 - 3
    x0, y0 = (p.w - width) // 2, (p.h - 7 * 3) // 2
    p.word(x0, y0, "FERROWYN", "1", 3)
    for y in range(y0 + 12, y0 + 21):
        for x in range(p.w):
            if p.px[y][x] == "1":
                p.px[y][x] = "2"
    p.outline("12", "k")
    return p


def calibration():
    # 128 x 96, read from the top:
    # - rows 0-31: the shadows: four squares one, two, three and four steps above black on black, then the
    #   lantern of the Spire (which should stand out clearly) to their right;
    # - rows 32-63: the highlights: four squares one to four steps below white on white;
    # - rows 64-79: a grey ramp of eight steps;
    # - rows 80-95: six bars of the console's own colours, for the colour-vision settings.
    p = Picture(128, 96, "K")
    p.rect(0, 32, 128, 64, "W")
    for i, (dark, light) in enumerate((("1", "8"), ("2", "7"), ("3", "6"), ("4", "5"))):
        x = 8 + i * 20
        p.rect(x, 8, x + 16, 24, dark)
        p.rect(x, 40, x + 16, 56, light)
    # The lantern: a hooded frame of gold with a warm light inside.
    lantern = ["...ggg...",
               "..g...g..",
               ".ggggggg.",
               ".gooyoog.",
               ".goyyyog.",
               ".goyyyog.",
               ".gooyoog.",
               ".ggggggg.",
               "..ggggg.."]
    for r, row in enumerate(lantern):
        for c, ch in enumerate(row):
            if ch != ".":
                p.rect(92 + c * 2, 6 + r * 2, 94 + c * 2, 8 + r * 2, ch)
    ramp = "KabcdefW"
    for i, c in enumerate(ramp):
        p.rect(i * 16, 64, (i + 1) * 16, 80, c)
    bars = "RGBCMY"
    for i, c in enumerate(bars):
        x0 = i * 128 // 6
        x1 = (i + 1) * 128 // 6
        p.rect(x0, 80, x1, 96, c)
    return p


title_text().write("title_text.dds.txt", [(".", "00000000"), ("k", "001E9CFF"), ("1", "FFD790FF"), ("2", "F2EB4CFF")],
                   ["The game's name as the engine's title texture: FERROWYN in amber and yellow capitals outlined in",
                    "dark blue, on transparency."])
calibration().write("calibration.dds.txt",
                    [("K", "000000FF"), ("1", "080808FF"), ("2", "101010FF"), ("3", "181818FF"), ("4", "202020FF"),
                     ("W", "FFFFFFFF"), ("8", "F6F6F6FF"), ("7", "EEEEEEFF"), ("6", "E4E4E4FF"), ("5", "DADADAFF"),
                     ("a", "242424FF"), ("b", "484848FF"), ("c", "6C6C6CFF"), ("d", "909090FF"), ("e", "B4B4B4FF"),
                     ("f", "D8D8D8FF"), ("g", "F8B800FF"), ("o", "AC5000FF"), ("y", "FCE0A8FF"),
                     ("R", "F83800FF"), ("G", "58D854FF"), ("B", "0058F8FF"), ("C", "3CBCFCFF"), ("M", "D800CCFF"),
                     ("Y", "F8D878FF")],
                    ["The game's calibration picture for the Brightness and Accessibility pages: near-black steps on black",
                     "and near-white steps on white (each should be just visible when the brightness is right), the",
                     "Spire's lantern, a grey ramp and six bars of the console's colours for the colour-vision settings."])
