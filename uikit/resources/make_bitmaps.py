#!/usr/bin/env python3
"""Draws UIKIT's bitmaps from the pixel maps below and writes them as BMP
files beside this script:

  drive_removable.bmp .. drive_cdrom.bmp   the drive list's pictures 1 to 5
  folder_closed.bmp, folder_open.bmp,      the directory list's 100 to 102
  folder_current.bmp
  folder_closed_mask.bmp,                  their masks 104 and 105 (black
  folder_open_mask.bmp                     where the picture is)
  sample_server.bmp                        a picture for drop-picture
                                           controls in tests and screenshots

Folder pictures are black where they are transparent, so that drawing the
mask with AND and then the picture with OR leaves the background.

Run from this folder: python3 make_bitmaps.py
"""
import os
import struct

COLOURS = {
    '.': (255, 255, 255),  # background of the drive pictures
    'K': (0, 0, 0),
    'W': (255, 255, 255),
    'S': (192, 192, 192),
    'G': (128, 128, 128),
    'Y': (255, 255, 0),
    'y': (128, 128, 0),
    'g': (0, 192, 0),
    'R': (192, 0, 0),
    'B': (0, 0, 160),
    'C': (0, 255, 255),
    'c': (0, 128, 128),
}

FOLDER_CLOSED = [
    "..KKKKK.........",
    ".KYYYYYK........",
    "KYYYYYYYKKKKKKK.",
    "KWWWWWWWWWWWWWYK",
    "KWYYYYYYYYYYYYyK",
    "KWYYYYYYYYYYYYyK",
    "KWYYYYYYYYYYYYyK",
    "KWYYYYYYYYYYYYyK",
    "KWYYYYYYYYYYYYyK",
    "KWYYYYYYYYYYYYyK",
    "KyyyyyyyyyyyyyyK",
    "KKKKKKKKKKKKKKKK",
]

FOLDER_OPEN = [
    "..KKKKK.........",
    ".KYYYYYK........",
    "KYYYYYYYKKKKKKK.",
    "KYWWWWWWWWWWWYK.",
    "KYWKKKKKKKKKKKKK",
    "KYKYYYYYYYYYYYYK",
    "KYKYYYYYYYYYYYK.",
    "KKYYYYYYYYYYYYK.",
    "KKYYYYYYYYYYYK..",
    "KYYYYYYYYYYYYK..",
    "KyyyyyyyyyyyK...",
    "KKKKKKKKKKKKK...",
]

# The current folder: open, with a sheet of paper in it and a teal front.
FOLDER_CURRENT = [
    "..KKKKK.........",
    ".KYYYYYK........",
    "KYYYYYYYKKKKKKK.",
    "KYKKKKKKKKKKKYK.",
    "KYKWWWWWWWWWKKKK",
    "KYKCCCCCCCCCCCCK",
    "KYKCCCCCCCCCCCK.",
    "KKCCCCCCCCCCCCK.",
    "KKCCCCCCCCCCCK..",
    "KCCCCCCCCCCCCK..",
    "KcccccccccccK...",
    "KKKKKKKKKKKKK...",
]

DRIVE_REMOVABLE = [
    "....................",
    "....................",
    ".KKKKKKKKKKKKKKKKKK.",
    ".KSSSSSSSSSSSSSSSGK.",
    ".KSWWWWWWWWWWWWWSGK.",
    ".KSKKKKKKKKKKKKWSGK.",
    ".KSGGGGGGGGGGGGWSGK.",
    ".KSSSSSSSSSSSSSSSGK.",
    ".KSSSSSSSSSSSSgSSGK.",
    ".KGGGGGGGGGGGGGGGGK.",
    ".KKKKKKKKKKKKKKKKKK.",
    "....................",
]

DRIVE_FIXED = [
    "....................",
    "....................",
    "....................",
    ".KKKKKKKKKKKKKKKKKK.",
    ".KWWWWWWWWWWWWWWWSK.",
    ".KWSSSSSSSSSSSSSSGK.",
    ".KWSSSSSSSSSSSgSSGK.",
    ".KSGGGGGGGGGGGGGGGK.",
    ".KKKKKKKKKKKKKKKKKK.",
    "....................",
    "....................",
    "....................",
]

DRIVE_NETWORK = [
    "....................",
    ".KKKKKKKKKKKKKKKKKK.",
    ".KWWWWWWWWWWWWWWWSK.",
    ".KWSSSSSSSSSSSSSSGK.",
    ".KWSSSSSSSSSSSgSSGK.",
    ".KSGGGGGGGGGGGGGGGK.",
    ".KKKKKKKKKKKKKKKKKK.",
    ".........KK.........",
    ".........KK.........",
    "...KKKKKKKKKKKKKK...",
    "...BB.........BB....",
    "....................",
]

DRIVE_RAM = [
    "....................",
    "...K.K.K.K.K.K.K....",
    "...K.K.K.K.K.K.K....",
    "..KKKKKKKKKKKKKKK...",
    "..KGGGGGGGGGGGGGK...",
    "..KGKKKGKKKGKKKGK...",
    "..KGGGGGGGGGGGGGK...",
    "..KGGGGGGGGGGGGGK...",
    "..KKKKKKKKKKKKKKK...",
    "...K.K.K.K.K.K.K....",
    "...K.K.K.K.K.K.K....",
    "....................",
]

DRIVE_CDROM = [
    "......KKKKKK........",
    "....KKSSCCSSKK......",
    "...KSSSCCSSSSSK.....",
    "..KSSSSSKKSSSSSK....",
    "..KCCCSK..KSCCCK....",
    "..KCCCSK..KSCCCK....",
    "..KSSSSSKKSSSSSK....",
    "...KSSSSCCSSSSK.....",
    "....KKSSCCSSKK......",
    "......KKKKKK........",
    ".KKKKKKKKKKKKKKKKKK.",
    ".KGGGGGGGGGGGGGGgGK.",
]


def check(rows):
    width = len(rows[0])
    assert all(len(row) == width for row in rows), rows
    return width, len(rows)


def write_bmp(name, rows, colour_of):
    """24-bit BMP, bottom-up rows padded to four bytes."""
    width, height = check(rows)
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for ch in row:
            r, g, b = colour_of(ch)
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    write_file(name, width, height, 24, b"", bytes(pixels))


def write_mask(name, rows):
    """1-bit BMP: black where the picture is, white elsewhere."""
    width, height = check(rows)
    stride = ((width + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, ch in enumerate(row):
            if ch == '.':
                line[x // 8] |= 0x80 >> (x % 8)
        pixels += line
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    write_file(name, width, height, 1, palette, bytes(pixels))


def write_file(name, width, height, bits, palette, pixels):
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                         len(palette) // 4, 0)
    offset = 14 + len(header) + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as out:
        out.write(file_header + header + palette + pixels)


def drive_colour(ch):
    return COLOURS[ch]


def folder_colour(ch):
    return (0, 0, 0) if ch == '.' else COLOURS[ch]


def sample_server():
    """A server cabinet with an arrow pointing into it, 48 x 40."""
    width, height = 48, 40
    rows = [['.'] * width for _ in range(height)]

    def box(left, top, right, bottom, fill, frame='K'):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                edge = y in (top, bottom) or x in (left, right)
                rows[y][x] = frame if edge else fill

    box(22, 2, 44, 37, 'S')
    for top in (6, 12, 18):
        box(25, top, 41, top + 3, 'G')
        rows[top + 1][39] = 'g'
    box(25, 26, 41, 34, 'W')
    for y in range(28, 34, 2):
        for x in range(27, 40):
            rows[y][x] = 'B'
    # The arrow: a shaft and a head pointing right, towards the cabinet.
    for y in range(17, 23):
        for x in range(2, 13):
            rows[y][x] = 'R'
    for step in range(9):
        for y in range(11 + step, 29 - step):
            rows[y][12 + step] = 'R'
    return ["".join(row) for row in rows]


def main():
    for name, rows in (("drive_removable.bmp", DRIVE_REMOVABLE), ("drive_fixed.bmp", DRIVE_FIXED),
                       ("drive_network.bmp", DRIVE_NETWORK), ("drive_ram.bmp", DRIVE_RAM),
                       ("drive_cdrom.bmp", DRIVE_CDROM), ("sample_server.bmp", sample_server())):
        write_bmp(name, rows, drive_colour)
    for name, rows in (("folder_closed.bmp", FOLDER_CLOSED), ("folder_open.bmp", FOLDER_OPEN),
                       ("folder_current.bmp", FOLDER_CURRENT)):
        write_bmp(name, rows, folder_colour)
    write_mask("folder_closed_mask.bmp", FOLDER_CLOSED)
    write_mask("folder_open_mask.bmp", FOLDER_OPEN)
    # The open and current folders share one mask, so their shapes agree.
    assert [[c == '.' for c in r] for r in FOLDER_OPEN] == [[c == '.' for c in r] for r in FOLDER_CURRENT]


if __name__ == "__main__":
    main()
