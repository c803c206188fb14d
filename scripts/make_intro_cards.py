#!/usr/bin/env python3
"""Draws the intro's picture cards as text pixel art (the palette form of "vorkpack bitmap") into
data/game/Intro/*.bmp.txt. The pictures are the project's own, drawn from plain shapes (bands of sky,
hills, a spire, houses, a walker) in colours of the console palette only, so the palette fade darkens them
step by step like every other picture of the game. Run it again after changing a drawing and commit the
texts it writes.

A card is the whole console picture, 256 x 240: the art fills a framed window at the top, and the band
below it stays black for the caption the intro types there (from y 152)."""
import math
import os
import random
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "game", "Intro")
W, H = 256, 240
# The art's window; the caption band lies below it.
X0, Y0, X1, Y1 = 16, 12, 240, 140

# Console palette colours (row, column noted), one letter each.
PALETTE = {
    "k": "000000",  # black
    "d": "656565",  # 0,0 grey
    "g": "AEAEAE",  # 1,0 grey
    "w": "FFFFFF",  # 3,0 white
    "e": "FFFFFF",  # 2,0 white, as bright as 3,0
    "n": "001E9C",  # 0,1 navy
    "b": "3C43FF",  # 1,2 blue
    "a": "002962",  # 0,12 deep azure
    "z": "006CCF",  # 1,12 azure
    "c": "55BFFF",  # 2,12 light azure
    "p": "B9E5FF",  # 3,12 pale azure
    "v": "3C009A",  # 0,3 deep violet
    "V": "881DFF",  # 1,3 violet
    "m": "610039",  # 0,4 deep magenta
    "y": "F2EB4C",  # 3,8 yellow
    "Y": "FFD790",  # 3,7 pale amber
    "o": "FF8C47",  # 2,6 orange
    "O": "FD9C00",  # 2,7 amber
    "u": "AF3B00",  # 1,7 rust brown
    "s": "FFD0B4",  # 3,6 skin
    "G": "003D00",  # 0,9 deep green
    "h": "14FF5F",  # 2,10 bright green
    "l": "009400",  # 1,9 green
    "r": "770000",  # 0,5 deep red
    "R": "FF0E13",  # 1,5 red
    "x": "4E4E4E",  # 2,13 dark grey
}


class Card:
    def __init__(self, out=None):
        self.px = [["k"] * W for _ in range(H)]
        self.out = out if out is not None else OUT

    def put(self, x, y, c):
        if X0 <= x < X1 and Y0 <= y < Y1:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def bands(self, stops):
        """Sky in bands from the top of the window: (y, colour) pairs, dithered one row where they meet."""
        for i, (y, c) in enumerate(stops):
            end = stops[i + 1][0] if i + 1 < len(stops) else Y1
            self.rect(X0, y, X1, end, c)
            if i > 0:
                for x in range(X0, X1, 2):
                    self.put(x + (y % 2), y, stops[i - 1][1])

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring_dither(self, cx, cy, r0, r1, c):
        for y in range(int(cy - r1), int(cy + r1) + 1):
            for x in range(int(cx - r1), int(cx + r1) + 1):
                d = math.hypot(x - cx, y - cy)
                if r0 <= d <= r1 and (x + y) % 2 == 0:
                    self.put(x, y, c)

    def ridge(self, base, heights, c, seed, rough=3):
        """A mountain or hill line: heights at control points across the window, filled down to base."""
        rnd = random.Random(seed)
        n = len(heights) - 1
        for x in range(X0, X1):
            f = (x - X0) / (X1 - X0) * n
            i = min(int(f), n - 1)
            t = f - i
            t = t * t * (3 - 2 * t)
            top = heights[i] * (1 - t) + heights[i + 1] * t + rnd.randint(-rough, rough) * 0.3
            for y in range(int(top), base):
                self.put(x, y, c)

    def stars(self, count, seed, ymax, colours="wpY"):
        rnd = random.Random(seed)
        for _ in range(count):
            x, y = rnd.randrange(X0, X1), rnd.randrange(Y0, ymax)
            if self.px[y][x] in "navbkmV":
                self.put(x, y, rnd.choice(colours))

    def spire(self, cx, top, base, width, body, edge, lit):
        """The lantern spire: a tapering tower with a crown, the lantern at its top."""
        for y in range(top, base):
            f = (y - top) / max(1, base - top)
            half = int(1 + f * width)
            for x in range(cx - half, cx + half + 1):
                self.put(x, y, edge if x in (cx - half, cx + half) else body)
            if (y - top) % 9 == 5:
                self.put(cx, y, "k" if not lit else "O")
        self.rect(cx - 3, top - 2, cx + 4, top, edge)
        self.rect(cx - 2, top - 7, cx + 3, top - 2, body)
        self.put(cx - 2, top - 8, edge)
        self.put(cx + 2, top - 8, edge)
        self.put(cx, top - 9, edge)

    def lantern(self, cx, cy, lit):
        if lit:
            self.ring_dither(cx, cy, 6, 14, "y")
            self.ring_dither(cx, cy, 14, 22, "o")
            self.disc(cx, cy, 5, "Y")
            self.disc(cx, cy, 2, "w")
            for a in range(0, 360, 30):
                for r in range(24, 34, 2):
                    self.put(int(cx + r * math.cos(math.radians(a))), int(cy + r * math.sin(math.radians(a))), "Y")
        else:
            self.disc(cx, cy, 3, "x")
            self.put(cx, cy, "d")

    def house(self, x, base, w, h, wall, roof, window):
        self.rect(x, base - h, x + w, base, wall)
        for i in range(w // 2 + 2):
            self.rect(x - 1 + i, base - h - i, x + w + 1 - i, base - h - i + 1, roof)
        self.rect(x + w // 2 - 1, base - h + 3, x + w // 2 + 1, base - h + 5, window)
        self.rect(x + 1, base - 4, x + 3, base, "u")

    def walker(self, x, base, facing=1, sword=True):
        """Pellin, seen small: a cloaked figure with her sword over the shoulder, as a new game gives it her."""
        figure = [
            "..sss..",
            "..sss..",
            ".ooooo.",
            "ooooooo",
            ".ooooo.",
            ".ooooo.",
            ".uu.uu.",
            ".uu.uu.",
        ]
        for j, row in enumerate(figure):
            for i, c in enumerate(row if facing > 0 else row[::-1]):
                if c != ".":
                    self.put(x + i, base - len(figure) + j, c)
        if sword:
            # The grip in her hand at the shoulder, the crossguard above it, and the blade leaning back.
            hx = x + (6 if facing > 0 else 0)
            for j in range(2):
                self.put(hx, base - 7 - j, "u")
            for i in (-1, 0, 1):
                self.put(hx + i, base - 9, "O")
            for j in range(8):
                self.put(hx + facing * (j // 4), base - 10 - j, "g")

    def road(self, points, c, width):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            steps = max(abs(x1 - x0), abs(y1 - y0), 1)
            for s in range(steps + 1):
                x = x0 + (x1 - x0) * s / steps
                y = y0 + (y1 - y0) * s / steps
                half = max(1, int(width * (y - Y0) / (Y1 - Y0)))
                for dx in range(-half, half + 1):
                    self.put(int(x + dx), int(y), c)

    def frame(self):
        for x in range(X0 - 2, X1 + 2):
            for y in (Y0 - 2, Y1 + 1):
                self.px[y][x] = "x"
        for y in range(Y0 - 2, Y1 + 2):
            for x in (X0 - 2, X1 + 1):
                self.px[y][x] = "x"

    def write(self, name, comment):
        used = sorted({c for row in self.px for c in row})
        lines = ["# " + line for line in comment]
        # The script that ran names itself: the ending's cards are drawn with these shapes too.
        lines.append("# Drawn by scripts/%s; the build compiles this text with \"vorkpack bitmap\"." % os.path.basename(sys.argv[0]))
        lines.append("%d %d" % (W, H))
        lines.append("palette")
        lines += ["%s %sFF" % (c, PALETTE[c]) for c in used]
        lines.append("pixels")
        lines += ["".join(row) for row in self.px]
        with open(os.path.join(self.out, name), "w") as f:
            f.write("\n".join(lines) + "\n")


def lantern_night():
    c = Card()
    c.bands([(Y0, "n"), (60, "v"), (100, "a")])
    c.stars(90, 1, 100)
    c.ridge(Y1, [110, 96, 104, 88, 100, 92, 108], "x", 2)
    c.ridge(Y1, [124, 118, 126, 120, 122, 116, 128], "k", 3)
    c.spire(128, 52, Y1, 9, "d", "g", True)
    c.lantern(128, 42, True)
    c.frame()
    c.write("Intro_Lantern.bmp.txt", ["The first intro card: the lantern burning on its spire over the night hills."])


def green_valleys():
    c = Card()
    c.bands([(Y0, "z"), (50, "c"), (80, "p")])
    c.disc(200, 34, 9, "Y")
    c.ridge(Y1, [96, 84, 92, 80, 90, 86, 94], "a", 4)
    c.spire(74, 66, 100, 3, "g", "e", True)
    c.disc(74, 61, 2, "y")
    c.ridge(Y1, [104, 100, 108, 98, 106, 102, 100], "G", 5)
    c.ridge(Y1, [118, 112, 116, 120, 114, 118, 116], "h", 6)
    c.road([(150, 140), (140, 126), (156, 116), (146, 106)], "O", 6)
    for x, h in ((60, 9), (84, 11), (176, 10), (198, 8)):
        c.house(x, 126 + (x % 3), 10, h, "e", "o", "u")
    c.frame()
    c.write("Intro_Valleys.bmp.txt", ["The second intro card: green valleys, a village and the lit spire far off."])


def the_dark():
    c = Card()
    c.bands([(Y0, "k"), (70, "n"), (110, "v")])
    c.stars(25, 7, 70, "gd")
    c.ridge(Y1, [96, 84, 92, 80, 90, 86, 94], "x", 4)
    c.spire(74, 66, 100, 3, "d", "x", False)
    c.lantern(74, 61, False)
    for x, h in ((60, 9), (84, 11), (176, 10), (198, 8)):
        c.house(x, 126 + (x % 3), 10, h, "d", "x", "O" if x == 176 else "k")
    rnd = random.Random(9)
    for x in range(X0, X1):
        top = 118 + int(6 * math.sin(x / 9.0)) + rnd.randint(0, 3)
        for y in range(top, Y1):
            c.put(x, y, "m" if (x + y) % 2 and y < top + 3 else "v")
    for x, y in ((40, 128), (104, 124), (138, 132), (214, 126), (230, 134), (70, 134)):
        c.put(x, y, "R")
        c.put(x + 3, y, "R")
    c.frame()
    c.write("Intro_Dark.bmp.txt", ["The third intro card: the lantern dark, and the Hollow rising over the village."])


def setting_out():
    c = Card()
    c.bands([(Y0, "v"), (40, "m"), (70, "o"), (92, "O")])
    c.ridge(Y1, [100, 90, 96, 78, 88, 94, 98], "v", 8)
    c.spire(176, 70, 96, 3, "x", "d", False)
    c.lantern(176, 65, False)
    c.ridge(Y1, [112, 108, 114, 110, 112, 106, 110], "l", 9)
    c.road([(96, 140), (104, 130), (124, 122), (150, 114), (170, 106), (176, 100)], "u", 10)
    c.walker(88, 136, 1)
    c.frame()
    c.write("Intro_Road.bmp.txt", ["The fourth intro card: Pellin on the road at dusk, the dark spire ahead."])


def the_spire():
    c = Card()
    c.bands([(Y0, "n"), (56, "a"), (100, "v")])
    c.stars(60, 11, 90)
    c.spire(128, 40, Y1, 16, "x", "d", False)
    c.ring_dither(128, 30, 3, 7, "o")
    c.disc(128, 30, 2, "O")
    c.ridge(Y1, [132, 128, 134, 130, 128, 132, 134], "k", 12)
    c.walker(100, 134, 1)
    c.frame()
    c.write("Intro_Spire.bmp.txt", ["The last intro card: the spire's foot, a faint ember still glowing in the lantern."])


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for draw in (lantern_night, green_valleys, the_dark, setting_out, the_spire):
        draw()
