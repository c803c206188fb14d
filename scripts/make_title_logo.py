#!/usr/bin/env python3
"""Draws the title screen's logo as text pixel art (the palette form of "vorkpack bitmap") into
data/game/TitleLogo.bmp.txt: the game's name in blocky capitals lit from above (pale amber through
yellow and orange to rust brown), outlined in dark blue over a violet drop shadow, with a sword laid under it. Colours of the console palette
only; FF00FF is the mask colour, not drawn. The drawing is the project's own. Run it again after changing
the drawing and commit the text it writes."""

import os

NAME = "FERROWYN"
GLYPHS = {
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
}
SCALE = 3
GAP = 3
WIDTH, HEIGHT = 160, 40
TOP = 3

PALETTE = {
    ".": "FF00FF",  # mask
    "k": "001E9C",  # 0,1 blue: outline
    "v": "3C009A",  # 0,3 violet: shadow
    "1": "FFD790",  # 3,7 pale amber
    "2": "F2EB4C",  # 3,8 yellow
    "3": "C5B800",  # 2,8 dark yellow
    "4": "FF8C47",  # 2,6 orange
    "5": "AF3B00",  # 1,7 rust brown
    "w": "FFFFFF",  # 2,0 white: blade
    "g": "AEAEAE",  # 1,0 grey: blade's lower edge
    "d": "4E4E4E",  # 2,13 dark grey: blade outline
}


def main():
    grid = [["." for _ in range(WIDTH)] for _ in range(HEIGHT)]
    letters = set()
    text_width = len(NAME) * 5 * SCALE + (len(NAME) - 1) * GAP
    left = (WIDTH - text_width) // 2
    for i, ch in enumerate(NAME):
        glyph = GLYPHS[ch]
        x0 = left + i * (5 * SCALE + GAP)
        for gy, row in enumerate(glyph):
            for gx, cell in enumerate(row):
                if cell != "#":
                    continue
                for sy in range(SCALE):
                    for sx in range(SCALE):
                        letters.add((x0 + gx * SCALE + sx, TOP + gy * SCALE + sy))
    height = 7 * SCALE
    # Lit from above: five bands of the letters' height.
    shades = "12345"
    for (x, y) in letters:
        band = min(4, (y - TOP) * 5 // height)
        grid[y][x] = shades[band]
    for (x, y) in letters:
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                px, py = x + dx, y + dy
                if (px, py) not in letters and 0 <= px < WIDTH and 0 <= py < HEIGHT:
                    grid[py][px] = "k"
    for (x, y) in letters:
        for (px, py) in ((x + 2, y + 2), (x + 3, y + 2), (x + 2, y + 3), (x + 3, y + 3)):
            if 0 <= px < WIDTH and 0 <= py < HEIGHT and grid[py][px] == ".":
                grid[py][px] = "v"
    # The sword under the name, point to the right.
    y = TOP + height + 8
    hilt = left + 6
    for x in range(hilt - 10, hilt):
        grid[y][x] = "5"
        grid[y + 1][x] = "5"
    grid[y][hilt - 11] = grid[y + 1][hilt - 11] = "2"
    for dy in range(-3, 5):
        grid[y + dy][hilt] = "4"
        grid[y + dy][hilt + 1] = "3"
    tip = left + text_width - 6
    for x in range(hilt + 2, tip):
        grid[y][x] = "w"
        grid[y + 1][x] = "g"
        grid[y - 1][x] = "d"
        grid[y + 2][x] = "d"
    grid[y][tip] = "w"
    grid[y + 1][tip] = "d"
    grid[y][tip + 1] = "d"
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "game", "TitleLogo.bmp.txt")
    with open(out, "w", newline="\n") as f:
        f.write("# The title screen's logo: the game's name lit from above over a sword, in console palette colours;\n")
        f.write("# FF00FF is the mask colour, not drawn. Drawn by scripts/make_title_logo.py; the build compiles\n")
        f.write("# this text with \"vorkpack bitmap\". Logo.ndd.xml shows it whole.\n")
        f.write("%d %d\n" % (WIDTH, HEIGHT))
        f.write("palette\n")
        for key in sorted(PALETTE):
            f.write("%s %s\n" % (key, PALETTE[key]))
        f.write("pixels\n")
        for row in grid:
            f.write("".join(row) + "\n")


if __name__ == "__main__":
    main()
