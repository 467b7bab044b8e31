#!/usr/bin/env python3
"""Draws FTPWIN's start-up picture: a mountain range under an evening sky,
the suite's name in block letters and two file cards passing over the
peaks. Writes qftplog8.bmp (8 bits, 256-colour palette with the sky's
gradient) and qftplogo.bmp (4 bits, the sixteen standard colours).

    make_startup_picture.py FOLDER
"""
import os
import struct
import sys

WIDTH, HEIGHT = 360, 220

# 7 x 9 capitals for the name, '#' is ink.
GLYPHS = {
    "O": [".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."],
    "N": ["##...##", "###..##", "###..##", "####.##", "##.####", "##..###", "##..###", "##...##", "##...##"],
    "D": ["######.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "######."],
    "R": ["######.", "##...##", "##...##", "##...##", "######.", "##.##..", "##..##.", "##...##", "##...##"],
    "E": ["#######", "##.....", "##.....", "##.....", "######.", "##.....", "##.....", "##.....", "#######"],
    "L": ["##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "#######"],
    "F": ["#######", "##.....", "##.....", "##.....", "######.", "##.....", "##.....", "##.....", "##....."],
    "T": ["#######", "..###..", "..###..", "..###..", "..###..", "..###..", "..###..", "..###..", "..###.."],
    "P": ["######.", "##...##", "##...##", "##...##", "######.", "##.....", "##.....", "##.....", "##....."],
    " ": ["......."] * 9,
}

# The sixteen standard colours, in their usual order.
STANDARD = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
            (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
            (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def ridge(x, peaks):
    """Height of a ridge line made of triangular peaks (x, top, half-width)."""
    best = HEIGHT
    for px, top, half in peaks:
        d = abs(x - px)
        if d < half:
            best = min(best, top + (HEIGHT - top) * d // half)
    return best


FAR = [(40, 95, 90), (130, 70, 80), (215, 88, 85), (300, 65, 95), (360, 100, 70)]
NEAR = [(0, 150, 70), (90, 125, 75), (180, 140, 70), (260, 118, 80), (350, 135, 70)]


def scene(x, y):
    """What lies at a pixel: ('sky', 0..1), 'far', 'snow', 'near', 'ink', 'card', 'edge'."""
    if text_ink(x, y):
        return "ink"
    card = card_at(x, y)
    if card:
        return card
    near = ridge(x, NEAR)
    if y >= near:
        return "near"
    far = ridge(x, FAR)
    if y >= far:
        return "snow" if y < far + 10 and far < 100 else "far"
    return ("sky", y / HEIGHT)


def text_ink(x, y):
    word, scale = "ONDREL FTP", 3
    total = len(word) * 8 * scale - scale
    left, top = (WIDTH - total) // 2, 18
    if not (top <= y < top + 9 * scale and left <= x < left + total):
        return False
    gx, gy = (x - left) // scale, (y - top) // scale
    glyph = GLYPHS[word[gx // 8]]
    column = gx % 8
    return column < 7 and glyph[gy][column] == "#"


def card_at(x, y):
    for cx, cy in ((120, 92), (222, 80)):
        if cx <= x < cx + 22 and cy <= y < cy + 28:
            if x in (cx, cx + 21) or y in (cy, cy + 27):
                return "edge"
            if (y - cy) % 5 == 0 and cx + 4 <= x < cx + 18:
                return "edge"
            return "card"
    # the arrow between the cards
    if 150 <= x < 212 and 101 <= y < 104:
        return "edge"
    if 206 <= x < 214 and abs(y - 102) <= (214 - x) // 2:
        return "edge"
    return None


def bmp(bits_per_pixel, palette, index_at):
    row = (WIDTH * bits_per_pixel + 31) // 32 * 4
    bits = bytearray()
    for y in reversed(range(HEIGHT)):
        line = bytearray(row)
        for x in range(WIDTH):
            index = index_at(x, y)
            if bits_per_pixel == 8:
                line[x] = index
            else:
                line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        bits += line
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, bits_per_pixel, 0, len(bits), 2835, 2835,
                       len(palette), 0)
    offset = 14 + 40 + len(table)
    head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return head + info + table + bits


SKY_SHADES = 64


def palette8():
    colours = list(STANDARD)
    for i in range(SKY_SHADES):  # deep blue at the top to a warm orange at the horizon
        t = i / (SKY_SHADES - 1)
        colours.append((int(20 + 235 * t), int(30 + 140 * t), int(110 - 60 * t)))
    colours += [(70, 60, 110), (240, 240, 250), (30, 60, 45), (255, 225, 140), (250, 250, 235), (60, 40, 20)]
    return colours + [(0, 0, 0)] * (256 - len(colours))


def index8(x, y):
    base = 16 + SKY_SHADES
    what = scene(x, y)
    if isinstance(what, tuple):
        return 16 + min(SKY_SHADES - 1, int(what[1] * 1.6 * SKY_SHADES))
    return base + ["far", "snow", "near", "ink", "card", "edge"].index(what)


def index4(x, y):
    what = scene(x, y)
    if isinstance(what, tuple):
        return 4 if what[1] < 0.3 else 12 if what[1] < 0.45 else 9
    return {"far": 5, "snow": 15, "near": 2, "ink": 11, "card": 15, "edge": 0}[what]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "qftplog8.bmp"), "wb") as out:
        out.write(bmp(8, palette8(), index8))
    with open(os.path.join(folder, "qftplogo.bmp"), "wb") as out:
        out.write(bmp(4, STANDARD, index4))


if __name__ == "__main__":
    main()
