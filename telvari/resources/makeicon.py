#!/usr/bin/env python3
"""Draws ICON_MAIN, the modem program's icon (a modem under a rain cloud), into icon_main.png.

Run it again after changing the picture; the PNG is committed with it. Standard library only.
"""
import os
import struct
import zlib

SIZE = 32
CLEAR = (0, 0, 0, 0)
OUTLINE = (64, 64, 64, 255)
CLOUD = (255, 255, 255, 255)
RAIN = (0, 0, 128, 255)
CASE = (192, 192, 192, 255)
SLOT = (128, 128, 128, 255)
LAMP_ON = (0, 192, 0, 255)
LAMP_DATA = (192, 0, 0, 255)


def draw():
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            pixels[y][x] = colour

    def disc(cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    put(x, y, colour)

    def box(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                put(x, y, colour)

    # The cloud: three discs on a flat base, outlined by drawing it larger first.
    for grow, colour in ((1, OUTLINE), (0, CLOUD)):
        disc(10, 11, 5 + grow, colour)
        disc(17, 8, 7 + grow, colour)
        disc(24, 12, 4 + grow, colour)
        box(6 - grow, 12, 27 + grow, 16 + grow, colour)
    # Rain falling onto the modem.
    for x, y in ((9, 19), (15, 18), (21, 19), (12, 21), (18, 21)):
        put(x, y, RAIN)
        put(x, y + 1, RAIN)
    # The modem: a grey case with lamps and a slot.
    box(3, 23, 28, 30, OUTLINE)
    box(4, 24, 27, 29, CASE)
    for x, colour in ((6, LAMP_ON), (9, LAMP_ON), (12, LAMP_DATA)):
        box(x, 26, x + 1, 27, colour)
    box(17, 25, 25, 25, SLOT)
    box(17, 27, 25, 27, SLOT)
    return pixels


def write_png(path, pixels):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "icon_main.png"), draw())
