#!/usr/bin/env python3
"""Draws the engine's button and interface glyph sheets as text pixel art (the palette form of
"vorkpack bitmap") into data/engine/*.dds.txt. The pictures are the project's own: plain discs, keys and
pills with letters, digits and arrows from a tiny pixel font, in colours of our choosing; nothing imitates a
console maker's artwork. Run it again after changing a drawing and commit the texts it writes; the build
compiles them to the ".dds" sheets the glyph materials name.

Cells are 16 x 16 pixels. The controller sheets are 4 columns by 8 rows (64 x 128); the interface sheet is
4 by 4 (64 x 64). The cell of every glyph name is fixed by the glyph tables in the engine's code."""
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "engine")
CELL = 16

# A 3 x 5 pixel font for labels: only the characters the sheets use.
FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "X": ["101", "101", "010", "101", "101"], "Y": ["101", "101", "010", "010", "010"],
    "L": ["100", "100", "100", "100", "111"], "R": ["110", "101", "110", "101", "101"],
    "T": ["111", "010", "010", "010", "010"], "S": ["011", "100", "010", "001", "110"],
    "E": ["111", "100", "110", "100", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["110", "001", "010", "100", "111"], "3": ["110", "001", "010", "001", "110"],
    "4": ["101", "101", "111", "001", "001"], "H": ["101", "101", "111", "101", "101"],
    "<": ["001", "010", "100", "010", "001"], ">": ["100", "010", "001", "010", "100"],
    "+": ["000", "010", "111", "010", "000"], "-": ["000", "000", "111", "000", "000"],
    "o": ["000", "111", "101", "111", "000"], "*": ["101", "010", "111", "010", "101"],
    "V": ["101", "101", "101", "101", "010"], "O": ["111", "101", "101", "101", "111"],
    "K": ["101", "101", "110", "101", "101"], "Q": ["111", "101", "101", "111", "001"],
    "U": ["101", "101", "101", "101", "111"], "N": ["110", "101", "101", "101", "101"],
    "G": ["111", "100", "101", "101", "111"], "I": ["111", "010", "010", "010", "111"],
}


class Sheet:
    def __init__(self, columns, rows):
        self.w, self.h = columns * CELL, rows * CELL
        self.px = [["." for _ in range(self.w)] for _ in range(self.h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            for r, row in enumerate(FONT[ch]):
                for col, bit in enumerate(row):
                    if bit == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                self.put(x + col * scale + dx, y + r * scale + dy, c)
            x += 4 * scale

    def disc(self, cx, cy, radius, fill, edge):
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= radius - 1:
                    self.put(x, y, fill)
                elif d <= radius:
                    self.put(x, y, edge)

    def box(self, x0, y0, x1, y1, fill, edge, round_corners=True):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                corner = round_corners and (x in (x0, x1)) and (y in (y0, y1))
                if corner:
                    continue
                border = x in (x0, x1) or y in (y0, y1)
                self.put(x, y, edge if border else fill)

    def label(self, cell_x, cell_y, s, c, width_cells=1):
        """Centres a label in the cell (3 x 5 letters, doubled when it is one character in one cell)."""
        scale = 2 if len(s) == 1 and width_cells == 1 else 1
        w = (4 * len(s) - 1) * scale
        x = cell_x * CELL + (width_cells * CELL - w) // 2
        y = cell_y * CELL + (CELL - 5 * scale) // 2
        self.text(x, y, s, c, scale)

    def write(self, name, palette, comment):
        path = os.path.join(OUT, name)
        with open(path, "w") as f:
            f.write("# %s\n# Drawn by scripts/make_glyph_art.py; the build compiles this text with \"vorkpack bitmap\".\n" % comment)
            f.write("%d %d\npalette\n" % (self.w, self.h))
            for key, colour in palette:
                f.write("%s %s\n" % (key, colour))
            f.write("pixels\n")
            for row in self.px:
                f.write("".join(row) + "\n")


PALETTE = [(".", "00000000"), ("k", "101418FF"), ("f", "505A64FF"), ("w", "F4F4F0FF"), ("a", "E0B040FF"),
           ("b", "3C6E9CFF"), ("c", "7A4E9AFF"), ("g", "8C969EFF")]


def arrow(s, cx, cy, direction, c):
    """A small filled arrowhead pointing up, down, left or right, centred on (cx, cy)."""
    for i in range(4):
        for j in range(-i, i + 1):
            if direction == "up":
                s.put(cx + j, cy - 2 + i, c)
            elif direction == "down":
                s.put(cx + j, cy + 1 - i, c)
            elif direction == "left":
                s.put(cx - 2 + i, cy + j, c)
            else:
                s.put(cx + 1 - i, cy + j, c)


def controller_sheet(face_labels, face_style, playstation):
    s = Sheet(4, 8)
    # Row 0: the four face buttons.
    for i, lab in enumerate(face_labels):
        x0, y0 = i * CELL, 0
        if face_style == "disc":
            s.disc(x0 + 8, y0 + 8, 7.5, "f", "k")
        else:
            s.box(x0 + 1, y0 + 1, x0 + 14, y0 + 14, "f", "k")
        s.label(i, 0, lab, "w")
    # Row 1: the directional pad, the pressed arm light.
    for i, d in enumerate(["up", "down", "left", "right"]):
        x0, y0 = i * CELL, CELL
        s.box(x0 + 6, y0 + 1, x0 + 9, y0 + 14, "f", "k", False)
        s.box(x0 + 1, y0 + 6, x0 + 14, y0 + 9, "f", "k", False)
        arms = {"up": (6, 2, 9, 6), "down": (6, 9, 9, 13), "left": (2, 6, 6, 9), "right": (9, 6, 13, 9)}[d]
        for y in range(arms[1], arms[3] + 1):
            for x in range(arms[0], arms[2] + 1):
                s.put(x0 + x, y0 + y, "a")
    # Rows 2 and 3: the sticks pushed along an axis (y-, y+, x-, x+); the left stick amber, the right blue.
    for row, ring in ((2, "a"), (3, "b")):
        for i, d in enumerate(["up", "down", "left", "right"]):
            x0, y0 = i * CELL, row * CELL
            s.disc(x0 + 8, y0 + 8, 7.5, "k", ring)
            arrow(s, x0 + 8, y0 + 8, d, "w")
    # Row 4: the stick presses, then back and start (the PlayStation sheet leaves the last two empty).
    for i, (lab, ring) in enumerate((("L", "a"), ("R", "b"))):
        s.disc(i * CELL + 8, 4 * CELL + 8, 7.5, "f", ring)
        s.label(i, 4, lab, "w")
    if not playstation:
        for i, lab in ((2, "<"), (3, ">")):
            s.box(i * CELL + 1, 4 * CELL + 4, i * CELL + 14, 4 * CELL + 11, "f", "k")
            s.label(i, 4, lab, "w")
    # Row 5: shoulders and triggers.
    for i, lab in enumerate(["LB", "RB", "LT", "RT"]):
        x0, y0 = i * CELL, 5 * CELL
        if i < 2:
            s.box(x0 + 1, y0 + 4, x0 + 14, y0 + 11, "f", "k")
        else:
            s.box(x0 + 3, y0 + 1, x0 + 12, y0 + 14, "f", "k")
        s.label(i, 5, lab, "w")
    if playstation:
        # Row 6: the touch pad (two cells) and the home button; row 7: wide select and start.
        s.box(1, 6 * CELL + 2, 2 * CELL - 2, 6 * CELL + 13, "g", "k")
        s.disc(2 * CELL + 8, 6 * CELL + 8, 7.5, "c", "k")
        s.label(2, 6, "H", "w")
        for start, lab in ((0, "SEL"), (2, "STA")):
            s.box(start * CELL + 1, 7 * CELL + 4, start * CELL + 2 * CELL - 2, 7 * CELL + 11, "f", "k")
            s.label(start, 7, lab, "w", 2)
    return s


def ui_sheet():
    s = Sheet(4, 4)
    # The slider's track: left end, middle and right end; its knob half a cell wide at x 52.
    for x in range(CELL * 3):
        for y in range(6, 10):
            edge = y in (6, 9) or x in (1, 3 * CELL - 2)
            if (x == 0 or x == 3 * CELL - 1):
                continue
            s.put(x, y, "k" if edge else "g")
    for y in range(1, 15):
        for x in range(53, 59):
            s.put(x, y, "k" if y in (1, 14) or x in (53, 58) else "w")
    # Two check boxes: empty and ticked.
    for i in range(2):
        s.box(i * CELL + 2, CELL + 2, i * CELL + 13, CELL + 13, "k", "w", False)
    s.label(1, 1, "*", "a")
    return s


def underlay_sheet():
    # The menu underlay panel: a dark translucent body with a light border, its corners rounded.
    s = Sheet(4, 4)
    for y in range(s.h):
        for x in range(s.w):
            edge = min(x, y, s.w - 1 - x, s.h - 1 - y)
            if edge == 0 and (x in (0, s.w - 1)) and (y in (0, s.h - 1)):
                continue
            s.put(x, y, "e" if edge < 2 else "p")
    return s


def title_picture():
    # The engine's default title: "VORK" in large pixel letters with a dark outline, on transparency.
    s = Sheet(8, 2)
    s.text(22, 4, "VORK", "w", 5)
    for y in range(s.h):
        for x in range(s.w):
            if s.px[y][x] == "." and any(0 <= x + dx < s.w and 0 <= y + dy < s.h and s.px[y + dy][x + dx] == "w"
                                         for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                s.px[y][x] = "k"
    return s


def splash_picture():
    # The start-up splash of the game: its name large over a night-blue field, the engine's name small.
    s = Sheet(12, 5)
    for y in range(s.h):
        for x in range(s.w):
            s.px[y][x] = "n" if y < s.h - 12 else "m"
    s.text((s.w - (4 * 6 - 1) * 6) // 2, 14, "QUENOR", "w", 6)
    s.text((s.w - (4 * 4 - 1) * 2) // 2, 54, "VORK", "a", 2)
    return s


controller_sheet(["A", "B", "X", "Y"], "disc", False).write("xbox_dxt5.dds.txt", PALETTE, "Buttons of the \"xbox\" family: discs with letters")
controller_sheet(["1", "2", "3", "4"], "disc", True).write("ps_dxt5.dds.txt", PALETTE, "Buttons of the \"ps\" family: numbered discs, wide pad and pills")
controller_sheet(["1", "2", "3", "4"], "key", False).write("gen_dxt5.dds.txt", PALETTE, "Buttons of a generic pad: numbered square keys")
ui_sheet().write("uiglyphs.dds.txt", PALETTE, "Menu widget pieces: slider track and knob, check boxes")
underlay_sheet().write("menu_underlay.dds.txt", [(".", "00000000"), ("e", "B4BEC8E0"), ("p", "141C2460")], "The menu underlay panel")
title_picture().write("default_title.dds.txt", PALETTE, "The engine's default title picture")
OUT = os.path.join(os.path.dirname(__file__), "..", "data", "game") if len(sys.argv) < 3 else sys.argv[2]
splash_picture().write("splash.bmp.txt", [("n", "18203CFF"), ("m", "0C1020FF"), ("w", "F4F4F0FF"), ("a", "E0B040FF")],
                       "The game's start-up splash, shown while the program starts")


# ---- The game's own sheets on the console's pixel grid ----------------------------------------------------
# The in-game font's line is 10 pixels of the 256 x 240 picture and a button glyph is one line square, so
# these sheets have cells of 10 x 10 pixels that land one texel to a pixel: "xbox_pixel", "ps_pixel" and
# "gen_pixel" in the same 4 x 8 layout as the engine's controller sheets (the cell of every glyph name is
# fixed by the engine's glyph tables), and "stat_glyphs", 4 x 2 cells of the game's own stat icons.
PIXEL = 10

# Drawings of one cell (or two, for the PlayStation's wide cells): "." clear, "k" outline, "f" fill,
# "w" letter or arrow, "a" and "b" the left and right stick rings or the lit arm of the pad, "c" the home
# button, "g" the touch pad; "@" marks where the label goes in the fill colour "f", letters are drawn after.
DISC = ["...kkkk...",
        "..kffffk..",
        ".kffffffk.",
        "kffffffffk",
        "kffffffffk",
        "kffffffffk",
        "kffffffffk",
        ".kffffffk.",
        "..kffffk..",
        "...kkkk..."]
KEY = ["..........",
       ".kkkkkkkk.",
       ".kffffffk.",
       ".kffffffk.",
       ".kffffffk.",
       ".kffffffk.",
       ".kffffffk.",
       ".kffffffk.",
       ".kkkkkkkk.",
       ".........."]
PAD = ["...kkkk...",
       "...kffk...",
       "...kffk...",
       "kkkkffkkkk",
       "kffffffffk",
       "kffffffffk",
       "kkkkffkkkk",
       "...kffk...",
       "...kffk...",
       "...kkkk..."]
PILL = ["..........",
        ".kkkkkkkk.",
        "kffffffffk",
        "kffffffffk",
        "kffffffffk",
        "kffffffffk",
        "kffffffffk",
        "kffffffffk",
        ".kkkkkkkk.",
        ".........."]
SHOULDER = ["..........",
            "..........",
            "kkkkkkkkkk",
            "kffffffffk",
            "kffffffffk",
            "kffffffffk",
            "kffffffffk",
            "kffffffffk",
            "kkkkkkkkkk",
            ".........."]
TRIGGER = ["..kkkkkk..",
           ".kffffffk.",
           "kffffffffk",
           "kffffffffk",
           "kffffffffk",
           "kffffffffk",
           "kffffffffk",
           "kffffffffk",
           "kffffffffk",
           "kkkkkkkkkk"]

def pixel_stamp(s, x0, y0, rows, recolour=None):
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c != ".":
                s.put(x0 + x, y0 + y, recolour.get(c, c) if recolour else c)


def pixel_text(s, x0, y0, width, text, c):
    """Centres a label of 3 x 5 letters across a cell `width` pixels wide, its top at y0 + 2."""
    w = 4 * len(text) - 1
    x = x0 + (width - w + 1) // 2
    for ch in text:
        for r, row in enumerate(FONT[ch]):
            for col, bit in enumerate(row):
                if bit == "1":
                    s.put(x + col, y0 + 2 + r, c)
        x += 4


def pixel_arrow(s, x0, y0, direction, c):
    """A five-pixel arrowhead inside a 10 x 10 cell, pointing up, down, left or right."""
    shapes = {"up": ["..w..", ".www.", "wwwww"], "down": ["wwwww", ".www.", "..w.."],
              "left": ["..w", ".ww", "www", ".ww", "..w"], "right": ["w..", "ww.", "www", "ww.", "w.."]}
    rows = shapes[direction]
    ox = x0 + (PIXEL - len(rows[0])) // 2
    oy = y0 + (PIXEL - len(rows)) // 2
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "w":
                s.put(ox + x, oy + y, c)


def pixel_controller_sheet(face_labels, face_shape, playstation):
    s = Sheet(1, 1)
    s.w, s.h = 4 * PIXEL, 8 * PIXEL
    s.px = [["." for _ in range(s.w)] for _ in range(s.h)]
    # Row 0: the four face buttons.
    for i, lab in enumerate(face_labels):
        pixel_stamp(s, i * PIXEL, 0, face_shape)
        pixel_text(s, i * PIXEL, 0, PIXEL, lab, "w")
    # Row 1: the directional pad, the pressed arm amber.
    lit = {"up": (4, 1, 5, 3), "down": (4, 6, 5, 8), "left": (1, 4, 3, 5), "right": (6, 4, 8, 5)}
    for i, d in enumerate(["up", "down", "left", "right"]):
        pixel_stamp(s, i * PIXEL, PIXEL, PAD)
        x0, y0, x1, y1 = lit[d]
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                s.put(i * PIXEL + x, PIXEL + y, "a")
    # Rows 2 and 3: the sticks pushed along an axis (y-, y+, x-, x+); the left stick's ring amber, the right's blue.
    for row, ring in ((2, "a"), (3, "b")):
        for i, d in enumerate(["up", "down", "left", "right"]):
            pixel_stamp(s, i * PIXEL, row * PIXEL, DISC, {"k": ring, "f": "k"})
            pixel_arrow(s, i * PIXEL, row * PIXEL, d, "w")
    # Row 4: the stick presses, then back and start (the PlayStation sheet leaves the last two empty).
    for i, (lab, ring) in enumerate((("L", "a"), ("R", "b"))):
        pixel_stamp(s, i * PIXEL, 4 * PIXEL, DISC, {"k": ring})
        pixel_text(s, i * PIXEL, 4 * PIXEL, PIXEL, lab, "w")
    if not playstation:
        for i, lab in ((2, "<"), (3, ">")):
            pixel_stamp(s, i * PIXEL, 4 * PIXEL, PILL)
            pixel_text(s, i * PIXEL, 4 * PIXEL, PIXEL, lab, "w")
    # Row 5: shoulders (low and wide) and triggers (tall, rounded on top).
    for i, lab in enumerate(["LB", "RB", "LT", "RT"]):
        pixel_stamp(s, i * PIXEL, 5 * PIXEL, SHOULDER if i < 2 else TRIGGER)
        pixel_text(s, i * PIXEL, 5 * PIXEL + 1, PIXEL, lab, "w")
    if playstation:
        # Row 6: the touch pad across two cells and the home button; row 7: wide select and start.
        for y in range(1, 9):
            for x in range(1, 2 * PIXEL - 1):
                edge = y in (1, 8) or x in (1, 2 * PIXEL - 2)
                s.put(x, 6 * PIXEL + y, "k" if edge else "g")
        pixel_stamp(s, 2 * PIXEL, 6 * PIXEL, DISC, {"f": "c"})
        pixel_text(s, 2 * PIXEL, 6 * PIXEL, PIXEL, "H", "w")
        for start, lab in ((0, "SEL"), (2, "STA")):
            for y in range(1, 9):
                for x in range(0, 2 * PIXEL):
                    corner = x in (0, 2 * PIXEL - 1) and y in (1, 8)
                    if corner:
                        continue
                    edge = y in (1, 8) or x in (0, 2 * PIXEL - 1)
                    s.put(start * PIXEL + x, 7 * PIXEL + y, "k" if edge else "f")
            pixel_text(s, start * PIXEL, 7 * PIXEL, 2 * PIXEL, lab, "w")
    return s


# The stat icons, each 10 x 10: the colours are the HUD's (see hud_glyphs.dds.txt).
STATS = [
    ("heart", [".rr...rr..",
               "rRRr.rRRr.",
               "rRwRrRRRr.",
               "rRRRRRRRr.",
               "rRRRRRRRr.",
               ".rRRRRRr..",
               "..rRRRr...",
               "...rRr....",
               "....r.....",
               ".........."]),
    ("speed", ["..........",
               "GG...GG...",
               ".GG...GG..",
               "..GG...GG.",
               "...GG...GG",
               "...GG...GG",
               "..GG...GG.",
               ".GG...GG..",
               "GG...GG...",
               ".........."]),
    ("jump", ["....k.....",
              "...kBk....",
              "..kBBBk...",
              ".kBBBBBk..",
              "kkkBBBkkk.",
              "..kBBBk...",
              "..kBBBk...",
              "..kkkkk...",
              "..........",
              "kkkkkkkkk."]),
    ("weapon", ["......WWw.",
                ".....WWWw.",
                "....WWWw..",
                "...WWWw...",
                "Y.WWWw....",
                ".YWWw.....",
                "..YY......",
                ".oYoY.....",
                "oo..Y.....",
                "oo........"]),
    ("shield", ["kkkkkkkkk.",
                "kbBBBBBbk.",
                "kbBBBBBbk.",
                "kbBBWBBbk.",
                "kbBWWWBbk.",
                "kbBBWBBbk.",
                ".kbBBBbk..",
                "..kbBbk...",
                "...kbk....",
                "....k....."]),
    ("time", ["..kkkkk...",
              ".kWWWWWk..",
              "kWWWkWWWk.",
              "kWWWkWWWk.",
              "kWWWkkkWk.",
              "kWWWWWWWk.",
              "kWWWWWWWk.",
              ".kWWWWWk..",
              "..kkkkk...",
              ".........."]),
    ("streak", ["....Y.....",
                "...YY.....",
                "..YYo.Y...",
                "..YoY.YY..",
                ".YYooYYY..",
                ".YoooooY..",
                ".YoorooY..",
                "..YoroY...",
                "...YYY....",
                ".........."]),
    ("level", ["....Y.....",
               "....Y.....",
               "...YYY....",
               "YYYYwYYYY.",
               ".YYwwwYY..",
               "..YYwYY...",
               "..YYYYY...",
               ".YY...YY..",
               ".Y.....Y..",
               ".........."]),
]
STAT_PALETTE = [(".", "00000000"), ("B", "3CBCFCFF"), ("G", "58D854FF"), ("R", "F83800FF"), ("W", "BCBCBCFF"),
                ("Y", "F8B800FF"), ("b", "0058F8FF"), ("k", "101010FF"), ("o", "AC5000FF"), ("r", "A81000FF"),
                ("w", "F8F8F8FF")]


def stat_sheet():
    s = Sheet(1, 1)
    s.w, s.h = 4 * PIXEL, 2 * PIXEL
    s.px = [["." for _ in range(s.w)] for _ in range(s.h)]
    for i, (_, rows) in enumerate(STATS):
        pixel_stamp(s, (i % 4) * PIXEL, (i // 4) * PIXEL, rows)
    return s


pixel_controller_sheet(["A", "B", "X", "Y"], DISC, False).write(
    "xbox_pixel.dds.txt", PALETTE, "Buttons of the \"xbox\" family on the console's pixel grid: discs with letters")
pixel_controller_sheet(["1", "2", "3", "4"], DISC, True).write(
    "ps_pixel.dds.txt", PALETTE, "Buttons of the \"ps\" family on the console's pixel grid: numbered discs, wide pad and pills")
pixel_controller_sheet(["1", "2", "3", "4"], KEY, False).write(
    "gen_pixel.dds.txt", PALETTE, "Buttons of a generic pad on the console's pixel grid: numbered square keys")
stat_sheet().write("stat_glyphs.dds.txt", STAT_PALETTE,
                   "The stat icons of the \"stat\" family: heart, speed, jump, weapon, shield, time, streak, level")
