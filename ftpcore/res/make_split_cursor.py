#!/usr/bin/env python3
"""Writes split.cur, the split bar's cursor: two bars across the middle
with an arrow up and an arrow down, hot spot in the centre.

    make_split_cursor.py [OUTPUT]   (default: split.cur beside this script)
"""
import os
import struct
import sys

SIZE = 32
HOT = 15


def shape():
    """Rows of '#' (black), '.' (white) and ' ' (transparent)."""
    rows = [[" "] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            rows[y][x] = c

    # The two bars, outlined in white so the cursor shows on dark panes.
    for y in (HOT - 2, HOT + 2):
        for x in range(4, 28):
            put(x, y - 1, ".")
            put(x, y + 1, ".")
        put(3, y, ".")
        put(28, y, ".")
        for x in range(4, 28):
            put(x, y, "#")
    # The arrows: a shaft and a head, up from the upper bar, down from the lower.
    for direction in (-1, 1):
        base = HOT + 3 * direction
        tip = HOT + 10 * direction
        for y in range(base, tip + direction, direction):
            for x in (HOT - 1, HOT + 1):
                if rows[y][x] == " ":
                    put(x, y, ".")
            put(HOT, y, "#")
        for step in range(4):
            y = tip - step * direction
            for x in range(HOT - step, HOT + step + 1):
                put(x, y, "#")
            put(HOT - step - 1, y, ".")
            put(HOT + step + 1, y, ".")
    return rows


def bits(rows, test):
    """Bottom-up rows of 1-bit pixels, 4 bytes a row."""
    out = bytearray()
    for row in reversed(rows):
        value = 0
        for x, c in enumerate(row):
            if test(c):
                value |= 1 << (31 - x)
        out += struct.pack(">I", value)
    return bytes(out)


def cursor_file(rows):
    xor = bits(rows, lambda c: c == ".")   # 1 = white where shown
    mask = bits(rows, lambda c: c == " ")  # 1 = transparent
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    colours = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + colours + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOT, HOT, len(image), 6 + 16)
    return directory + entry + image


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "split.cur")
    with open(output, "wb") as f:
        f.write(cursor_file(shape()))


if __name__ == "__main__":
    main()
