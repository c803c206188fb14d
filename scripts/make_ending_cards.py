#!/usr/bin/env python3
"""Draws the ending's picture cards as text pixel art into data/game/Ending/*.bmp.txt, with the shapes and
console colours of the intro's cards (make_intro_cards.py): the lantern lit again, the valleys at dawn and
the walk home. Run it again after changing a drawing and commit the texts it writes."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_intro_cards as art  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "game", "Ending")


def EndingCard():
    return art.Card(OUT)


def relit():
    c = EndingCard()
    c.bands([(art.Y0, "v"), (56, "a"), (100, "z")])
    c.stars(40, 21, 60)
    c.spire(128, 40, art.Y1, 16, "x", "d", True)
    c.ring_dither(128, 30, 6, 14, "O")
    c.lantern(128, 30, True)
    c.ridge(art.Y1, [132, 128, 134, 130, 128, 132, 134], "k", 22)
    c.walker(100, 134, 1, True)
    c.frame()
    c.write("Ending_Relit.bmp.txt", ["The first ending card: the lantern burning again above the spire's foot."])


def dawn():
    c = EndingCard()
    c.bands([(art.Y0, "c"), (44, "p"), (76, "Y")])
    c.disc(52, 70, 12, "y")
    c.ridge(art.Y1, [96, 84, 92, 80, 90, 86, 94], "a", 24)
    c.spire(200, 62, 100, 3, "g", "e", True)
    c.disc(200, 57, 2, "y")
    c.ridge(art.Y1, [104, 100, 108, 98, 106, 102, 100], "G", 25)
    c.ridge(art.Y1, [118, 112, 116, 120, 114, 118, 116], "h", 26)
    for x, h in ((40, 9), (72, 11), (150, 10), (172, 8)):
        c.house(x, 126 + (x % 3), 10, h, "e", "o", "y")
    c.frame()
    c.write("Ending_Dawn.bmp.txt", ["The second ending card: dawn over the green valleys, every window lit."])


def home():
    c = EndingCard()
    c.bands([(art.Y0, "O"), (40, "o"), (70, "m"), (96, "v")])
    c.ridge(art.Y1, [100, 90, 96, 78, 88, 94, 98], "v", 28)
    c.spire(60, 70, 96, 3, "x", "d", True)
    c.disc(60, 65, 2, "Y")
    c.ridge(art.Y1, [112, 108, 114, 110, 112, 106, 110], "l", 29)
    c.road([(96, 140), (120, 130), (150, 122), (176, 114)], "u", 10)
    c.house(182, 118, 14, 12, "e", "o", "y")
    c.walker(150, 130, 1, True)
    c.frame()
    c.write("Ending_Home.bmp.txt", ["The last ending card: the walk home to Wendrake at sunset, the spire lit behind."])


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for draw in (relit, dawn, home):
        draw()
