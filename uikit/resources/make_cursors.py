#!/usr/bin/env python3
"""Writes the library's drag cursors as 32 x 32 monochrome cursor files.

Each picture is drawn below as text: '#' black, '.' white, ' ' transparent.
Run from this folder: python3 make_cursors.py
"""
import struct

ARROW = [
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.....#####",
    "#..#..#",
    "#.# #..#",
    "##  #..#",
    "#    #..#",
    "     #..#",
    "      ##",
]

# A sheet of paper with a folded corner, drawn below and right of the arrow.
PAGE = [
    "#######",
    "#....#.#",
    "#....#..#",
    "#....####",
    "#.......#",
    "#.##.##.#",
    "#.......#",
    "#.####..#",
    "#.......#",
    "#.##.##.#",
    "#.......#",
    "#########",
]

# A circle with a bar across: nothing can be dropped here.
def no_drop():
    rows = []
    for y in range(32):
        row = ""
        for x in range(32):
            dx, dy = x - 15.5, y - 15.5
            r2 = dx * dx + dy * dy
            on_ring = 10.5 ** 2 <= r2 <= 13.5 ** 2
            on_bar = r2 < 10.5 ** 2 and abs(dx + dy) <= 2.2
            inside = r2 < 10.5 ** 2
            row += "#" if on_ring or on_bar else ("." if inside else " ")
        rows.append(row)
    return rows


def canvas():
    return [[" "] * 32 for _ in range(32)]


def stamp(picture, art, left, top):
    for y, line in enumerate(art):
        for x, c in enumerate(line):
            if c != " " and 0 <= top + y < 32 and 0 <= left + x < 32:
                picture[top + y][left + x] = c


def one_file():
    p = canvas()
    stamp(p, PAGE, 12, 16)
    stamp(p, ARROW, 0, 0)
    return p


def many_files():
    p = canvas()
    stamp(p, PAGE, 18, 12)
    stamp(p, PAGE, 15, 16)
    stamp(p, PAGE, 12, 20)
    stamp(p, ARROW, 0, 0)
    return p


def write_cursor(path, picture, hotspot):
    # XOR mask: 1 = white; AND mask: 1 = transparent. Rows bottom-up, 4 bytes each.
    xor_rows, and_rows = [], []
    for row in reversed(picture):
        xor_bits = and_bits = 0
        for x, c in enumerate(row):
            bit = 1 << (31 - x)
            if c == ".":
                xor_bits |= bit
            if c == " ":
                and_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + entry + image)


if __name__ == "__main__":
    write_cursor("drag_one.cur", one_file(), (0, 0))
    write_cursor("drag_many.cur", many_files(), (0, 0))
    write_cursor("drag_none.cur", [list(r) for r in no_drop()], (15, 15))
