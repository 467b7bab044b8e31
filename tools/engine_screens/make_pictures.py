#!/usr/bin/env python3
"""Draws the pictures the engine's window pictures are taken with: toolbar
button bitmaps (24-bit), the running cloud's strip (24-bit, red where the
background shows through) and a start-up picture (8-bit, with its palette).

    make_pictures.py [FOLDER]   (default: pictures/ beside this script)
"""
import math
import os
import struct
import sys

GREY = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (128, 128, 128)
RED = (255, 0, 0)


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1):
            self.put(x, y0, colour)
            self.put(x, y1 - 1, colour)
        for y in range(y0, y1):
            self.put(x0, y, colour)
            self.put(x1 - 1, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        for y in range(self.height):
            for x in range(self.width):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.put(x, y, colour)


def bmp24(canvas):
    row = (canvas.width * 3 + 3) // 4 * 4
    bits = bytearray()
    for y in reversed(range(canvas.height)):
        line = bytearray()
        for r, g, b in canvas.pixels[y]:
            line += bytes((b, g, r))
        bits += line + bytes(row - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(bits), 0, 0, 14 + 40)
    return head + info + bits


def bmp8(width, height, palette, index_at):
    row = (width + 3) // 4 * 4
    bits = bytearray()
    for y in reversed(range(height)):
        line = bytes(index_at(x, y) for x in range(width))
        bits += line + bytes(row - len(line))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 2835, 2835, len(palette), 0)
    offset = 14 + 40 + len(table)
    head = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return head + info + table + bits


def arrow(down, colour):
    c = Canvas(20, 20, GREY)
    c.rect(8, 3, 12, 12, colour) if down else c.rect(8, 8, 12, 17, colour)
    for step in range(6):
        y = 12 + step if down else 7 - step
        c.rect(4 + step, y, 16 - step, y + 1, colour)
    c.rect(3, 18 if down else 1, 17, 19 if down else 2, BLACK)
    return c


def folder():
    c = Canvas(20, 20, GREY)
    c.rect(2, 5, 9, 7, (255, 255, 0))
    c.rect(2, 7, 18, 16, (255, 255, 0))
    c.frame(2, 7, 18, 16, BLACK)
    c.frame(2, 5, 9, 8, BLACK)
    return c


def plug():
    c = Canvas(20, 20, GREY)
    c.rect(1, 9, 6, 11, BLACK)
    c.rect(6, 5, 11, 15, (0, 128, 0))
    c.frame(6, 5, 11, 15, BLACK)
    c.rect(11, 7, 15, 8, BLACK)
    c.rect(11, 12, 15, 13, BLACK)
    return c


# 3 x 5 digits and letters for the mode buttons.
GLYPHS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "a": ["...", "##.", "..#", "###", "###"],
}


def text(word, colour):
    c = Canvas(20, 20, GREY)
    x = (20 - (len(word) * 4 - 1) * 2) // 2
    for ch in word:
        for gy, line in enumerate(GLYPHS[ch]):
            for gx, cell in enumerate(line):
                if cell == "#":
                    c.rect(x + gx * 2, 5 + gy * 2, x + gx * 2 + 2, 5 + gy * 2 + 2, colour)
        x += 8
    return c


def stop():
    c = Canvas(20, 20, GREY)
    for y in range(20):
        for x in range(20):
            if abs(x - 9.5) + abs(y - 9.5) <= 11 and abs(x - 9.5) <= 7.5 and abs(y - 9.5) <= 7.5:
                c.put(x, y, RED)
    c.rect(5, 9, 15, 11, WHITE)
    return c


def cloud_strip():
    """Three 32-pixel frames of white clouds on the transparent red."""
    c = Canvas(96, 32, RED)
    puffs = [(10, 18, 8, 6), (18, 14, 9, 8), (27, 19, 7, 5), (50, 20, 10, 6), (60, 13, 8, 7),
             (68, 19, 7, 5), (80, 16, 6, 5), (88, 20, 8, 6)]
    for cx, cy, rx, ry in puffs:
        c.ellipse(cx, cy, rx + 1, ry + 1, DARK)
    for cx, cy, rx, ry in puffs:
        c.ellipse(cx, cy, rx, ry, WHITE)
    return c


def start_picture():
    """A sky gradient with a sun, in an 8-bit palette of 64 entries."""
    palette = [(40 + i * 3, 80 + i * 2, 160 + i) for i in range(60)] + [(255, 220, 0), (255, 255, 255), BLACK, (0, 96, 0)]
    width, height = 160, 100

    def index_at(x, y):
        if (x - 120) ** 2 + (y - 30) ** 2 <= 15 ** 2:
            return 60
        if y > 75 + int(5 * math.sin(x / 12)):
            return 63
        return min(59, y * 60 // height)

    return bmp8(width, height, palette, index_at)


def main():
    folder_out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures")
    os.makedirs(folder_out, exist_ok=True)
    pictures = {
        "connect.bmp": bmp24(plug()),
        "folder.bmp": bmp24(folder()),
        "download.bmp": bmp24(arrow(True, (0, 128, 0))),
        "upload.bmp": bmp24(arrow(False, (0, 0, 192))),
        "ascii.bmp": bmp24(text("Aa", BLACK)),
        "binary.bmp": bmp24(text("01", BLACK)),
        "stop.bmp": bmp24(stop()),
        "cloud.bmp": bmp24(cloud_strip()),
        "start.bmp": start_picture(),
    }
    for name, data in pictures.items():
        with open(os.path.join(folder_out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
