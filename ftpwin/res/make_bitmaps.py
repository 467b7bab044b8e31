#!/usr/bin/env python3
"""Draws FTPWIN's pictures: the toolbar buttons (24-bit, 20 pixels high) and
the server pane's drop picture in colour and in black and white.

    make_bitmaps.py [FOLDER]   (default: this script's folder)
"""
import os
import struct
import sys

GREY = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (128, 128, 128)
RED = (192, 0, 0)
GREEN = (0, 128, 0)
BLUE = (0, 0, 192)
YELLOW = (255, 255, 0)
CYAN = (0, 128, 128)


class Canvas:
    def __init__(self, width, height, fill=GREY):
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

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)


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


# 3 x 5 letters for the method buttons.
GLYPHS = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "L": ["#..", "#..", "#..", "#..", "###"],
}


def letters(word, colour):
    c = Canvas(20, 20)
    x = (20 - (len(word) * 4 - 1) * 2) // 2
    for ch in word:
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, cell in enumerate(row):
                if cell == "#":
                    c.rect(x + gx * 2, 5 + gy * 2, x + gx * 2 + 2, 5 + gy * 2 + 2, colour)
        x += 8
    return c


def page(c, x, y, colour=WHITE):
    c.rect(x, y, x + 8, y + 11, colour)
    c.frame(x, y, x + 8, y + 11, BLACK)
    for k in range(3):
        c.rect(x + 2, y + 3 + k * 2, x + 6, y + 4 + k * 2, DARK)


def transfer(to_server):
    """A PC, an arrow and a server; the arrow points where the files go."""
    c = Canvas(30, 20)
    c.rect(1, 5, 9, 12, CYAN)
    c.frame(1, 5, 9, 12, BLACK)
    c.rect(3, 13, 7, 15, BLACK)
    c.rect(22, 3, 29, 17, DARK)
    c.frame(22, 3, 29, 17, BLACK)
    c.rect(24, 6, 27, 7, BLACK)
    c.rect(24, 9, 27, 10, BLACK)
    colour = BLUE if to_server else GREEN
    c.rect(10, 9, 21, 11, colour)
    for k in range(4):
        x = 20 - k if to_server else 10 + k
        c.rect(x, 10 - k - 1, x + 1, 10 + k + 1, colour)
    return c


def eye():
    c = Canvas(20, 20)
    for x in range(2, 18):
        d = abs(x - 9.5)
        h = int(5 * (1 - (d / 8) ** 2))
        c.put(x, 10 - h, BLACK)
        c.put(x, 10 + h, BLACK)
    c.rect(7, 7, 13, 13, BLUE)
    c.rect(9, 9, 11, 11, BLACK)
    return c


def info():
    c = Canvas(20, 20)
    c.rect(8, 3, 12, 6, BLUE)
    c.rect(8, 8, 12, 17, BLUE)
    c.rect(6, 16, 14, 17, BLUE)
    return c


def delete():
    c = Canvas(20, 20)
    page(c, 6, 4)
    for k in range(-1, 1):
        c.line(3, 3 + k, 16, 16 + k, RED)
        c.line(16, 3 + k, 3, 16 + k, RED)
    return c


def refresh():
    c = Canvas(20, 20)
    c.rect(2, 6, 9, 8, YELLOW)
    c.rect(2, 8, 17, 16, YELLOW)
    c.frame(2, 8, 17, 16, BLACK)
    c.frame(2, 6, 9, 9, BLACK)
    c.rect(11, 2, 16, 4, GREEN)
    c.rect(14, 2, 16, 7, GREEN)
    return c


def cancel():
    c = Canvas(20, 20)
    c.rect(3, 3, 17, 17, RED)
    c.frame(3, 3, 17, 17, BLACK)
    c.rect(6, 9, 14, 11, WHITE)
    return c


def view_normal():
    c = Canvas(20, 20)
    c.rect(2, 3, 9, 17, WHITE)
    c.frame(2, 3, 9, 17, BLACK)
    c.rect(11, 3, 18, 17, WHITE)
    c.frame(11, 3, 18, 17, BLACK)
    return c


def view_command():
    c = Canvas(20, 20)
    c.rect(2, 3, 18, 17, BLACK)
    c.rect(4, 6, 7, 7, WHITE)
    c.rect(4, 9, 12, 10, WHITE)
    c.rect(4, 12, 9, 13, WHITE)
    return c


def view_both():
    c = Canvas(20, 20)
    c.rect(2, 2, 9, 10, WHITE)
    c.frame(2, 2, 9, 10, BLACK)
    c.rect(11, 2, 18, 10, WHITE)
    c.frame(11, 2, 18, 10, BLACK)
    c.rect(2, 12, 18, 18, BLACK)
    c.rect(4, 14, 10, 15, WHITE)
    return c


def host(mono):
    """A server cabinet with its disks and a document being handed to it."""
    c = Canvas(64, 64, WHITE if mono else GREY)
    body = WHITE if mono else DARK
    c.rect(18, 4, 46, 60, body)
    c.frame(18, 4, 46, 60, BLACK)
    c.frame(19, 5, 45, 59, BLACK if mono else WHITE)
    for k in range(3):
        y = 10 + k * 9
        c.rect(22, y, 42, y + 5, WHITE if mono else (160, 160, 160))
        c.frame(22, y, 42, y + 5, BLACK)
        c.rect(38, y + 2, 40, y + 3, BLACK if mono else GREEN)
    c.rect(22, 46, 42, 48, BLACK)
    c.rect(22, 51, 42, 53, BLACK)
    c.rect(12, 60, 52, 62, BLACK)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    pictures = {
        "btnxfer1.bmp": transfer(True),
        "btnxfer2.bmp": transfer(False),
        "btnascii.bmp": letters("A", BLACK),
        "btnbinary.bmp": letters("01", BLACK),
        "btntenex.bmp": letters("L8", BLACK),
        "btnview.bmp": eye(),
        "btninfo.bmp": info(),
        "btndel.bmp": delete(),
        "btndir.bmp": refresh(),
        "btncancel.bmp": cancel(),
        "btndragdrop.bmp": view_normal(),
        "btncommand.bmp": view_command(),
        "btnboth.bmp": view_both(),
        "host.bmp": host(False),
        "hostmono.bmp": host(True),
    }
    for name, canvas in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp24(canvas))


if __name__ == "__main__":
    main()
