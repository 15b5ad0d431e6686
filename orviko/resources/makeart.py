#!/usr/bin/env python3
"""Draws the main program's artwork into PNG files beside this script.

Run it again after changing a picture; the PNG files are committed with it. Only the standard
library is used: the pictures are drawn pixel by pixel with a few shapes and a small block font,
in the 16 colours of the classic VGA palette, and written as indexed PNGs.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16-colour VGA palette; the pictures use these indices.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, GRAY, DARK, RED, LIME, YELLOW, BLUE, \
    MAGENTA, CYAN, WHITE = range(16)

# A 5 x 7 block font for the few letters the pictures show.
FONT = {
    '?': ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    '!': ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '2': ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    '.': ["00000", "00000", "00000", "00000", "00000", "00000", "00100"],
    ' ': ["00000"] * 7,
}


class Picture:
    def __init__(self, width, height, fill=GRAY):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):  # inclusive corners, filled
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def hline(self, x0, x1, y, colour):
        self.rect(x0, y, x1, y, colour)

    def vline(self, x, y0, y1, colour):
        self.rect(x, y0, x, y1, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        for y in range(cy - ry, cy + ry + 1):
            for x in range(cx - rx, cx + rx + 1):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.put(x, y, colour)

    def triangle(self, points, colour):
        """Fills the triangle (three (x, y) points) by testing each pixel centre."""
        (ax, ay), (bx, by), (cx, cy) = points

        def side(px, py, qx, qy, rx, ry):
            return (qx - px) * (ry - py) - (qy - py) * (rx - px)

        for y in range(min(ay, by, cy), max(ay, by, cy) + 1):
            for x in range(min(ax, bx, cx), max(ax, bx, cx) + 1):
                s1 = side(ax, ay, bx, by, x, y)
                s2 = side(bx, by, cx, cy, x, y)
                s3 = side(cx, cy, ax, ay, x, y)
                if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                    self.put(x, y, colour)

    def text(self, x, y, string, colour, scale=1):
        for ch in string:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == '1':
                        self.rect(x + col * scale, y + row * scale,
                                  x + col * scale + scale - 1, y + row * scale + scale - 1, colour)
            x += 6 * scale

    def bevel(self, pressed):
        """A push button's frame: black outline, then white and dark grey edges."""
        w, h = self.width - 1, self.height - 1
        self.hline(0, w, 0, BLACK), self.hline(0, w, h, BLACK)
        self.vline(0, 0, h, BLACK), self.vline(w, 0, h, BLACK)
        light, shade = (DARK, GRAY) if pressed else (WHITE, DARK)
        for ring in (1, 2):
            self.hline(ring, w - ring, ring, light)
            self.vline(ring, ring, h - ring, light)
            if not pressed:
                self.hline(ring, w - ring, h - ring, shade)
                self.vline(w - ring, ring, h - ring, shade)

    def save(self, name):
        raw = b''.join(b'\x00' + bytes(row) for row in self.pixels)

        def chunk(kind, data):
            return (struct.pack('>I', len(data)) + kind + data +
                    struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))

        png = b'\x89PNG\r\n\x1a\n'
        png += chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 3, 0, 0, 0))
        png += chunk(b'PLTE', b''.join(bytes(c) for c in PALETTE))
        png += chunk(b'IDAT', zlib.compress(raw, 9))
        png += chunk(b'IEND', b'')
        with open(os.path.join(HERE, name), 'wb') as out:
            out.write(png)


# Toolbar glyphs, drawn centred on a button of the given size; `dx` shifts them when pressed.
def arrows(pic, count, direction, bar, dx):
    cx, cy = pic.width // 2 + dx, pic.height // 2 + dx
    size = 4
    total = count * (size + 1) + (2 if bar else 0)
    x = cx - total // 2
    if bar and direction < 0:
        pic.rect(x, cy - size, x + 1, cy + size, NAVY)
        x += 3
    for _ in range(count):
        if direction > 0:
            pic.triangle([(x, cy - size), (x, cy + size), (x + size, cy)], NAVY)
        else:
            pic.triangle([(x + size, cy - size), (x + size, cy + size), (x, cy)], NAVY)
        x += size + 1
    if bar and direction > 0:
        pic.rect(x, cy - size, x + 1, cy + size, NAVY)


def pause(pic, dx):
    cx, cy = pic.width // 2 + dx, pic.height // 2 + dx
    pic.rect(cx - 4, cy - 4, cx - 2, cy + 4, NAVY)
    pic.rect(cx + 2, cy - 4, cx + 4, cy + 4, NAVY)


def magnifier(pic, dx):
    cx, cy = 12 + dx, 12 + dx
    pic.ellipse(cx, cy, 7, 7, BLACK)
    pic.ellipse(cx, cy, 5, 5, CYAN)
    pic.ellipse(cx - 2, cy - 2, 1, 1, WHITE)
    for i in range(6):
        pic.rect(cx + 5 + i, cy + 5 + i, cx + 6 + i, cy + 6 + i, MAROON)


def two_windows(pic, dx):
    for ox, oy in ((6, 6), (13, 12)):
        x, y = ox + dx, oy + dx
        pic.rect(x, y, x + 11, y + 10, BLACK)
        pic.rect(x + 1, y + 1, x + 10, y + 2, NAVY)
        pic.rect(x + 1, y + 3, x + 10, y + 9, WHITE)
        pic.ellipse(x + 5, y + 6, 2, 2, BLUE)


def text_window(pic, dx):
    x, y = 7 + dx, 6 + dx
    pic.rect(x, y, x + 15, y + 17, BLACK)
    pic.rect(x + 1, y + 1, x + 14, y + 2, NAVY)
    pic.rect(x + 1, y + 3, x + 14, y + 16, WHITE)
    for row in range(5, 16, 3):
        pic.hline(x + 3, x + 12 - (row % 4), y + row, BLACK)


def stopwatch(pic, dx):
    cx, cy = 15 + dx, 16 + dx
    pic.rect(cx - 2, cy - 11, cx + 2, cy - 10, BLACK)
    pic.ellipse(cx, cy, 8, 8, BLACK)
    pic.ellipse(cx, cy, 6, 6, WHITE)
    pic.vline(cx, cy - 5, cy, RED)
    pic.hline(cx, cx + 4, cy, NAVY)


ACTIONS = {  # id: glyph, on 40 x 20 faces
    100: lambda p, d: arrows(p, 2, -1, True, d),
    101: lambda p, d: arrows(p, 2, -1, False, d),
    102: lambda p, d: arrows(p, 1, -1, False, d),
    103: pause,
    104: lambda p, d: arrows(p, 1, 1, False, d),
    105: lambda p, d: arrows(p, 2, 1, False, d),
    106: lambda p, d: arrows(p, 2, 1, True, d),
}
OPTIONS = {150: magnifier, 151: two_windows, 152: text_window, 153: stopwatch}  # 30 x 30


def faces():
    for table, size in ((ACTIONS, (40, 20)), (OPTIONS, (30, 30))):
        for command, glyph in table.items():
            for offset, pressed in ((1000, False), (3000, True)):
                pic = Picture(*size)
                pic.bevel(pressed)
                glyph(pic, 1 if pressed else 0)
                pic.save('%d.png' % (command + offset))


def sign(name, letter, disc):
    """The message dialog's pictures: a letter on a disc, 40 x 52 like their controls."""
    pic = Picture(40, 52)
    pic.ellipse(20, 24, 16, 16, DARK)
    pic.ellipse(19, 23, 16, 16, disc)
    pic.ellipse(19, 23, 13, 13, WHITE if disc != WHITE else YELLOW)
    pic.text(12, 13, letter, NAVY if disc != RED else RED, 3)
    pic.save(name)


def cloud(pic, x, y, scale, colour, shade):
    for dx, dy, r in ((0, 0, 10), (12, 4, 9), (-12, 5, 8), (22, 9, 6), (-20, 10, 5)):
        pic.ellipse(x + dx * scale // 4, y + dy * scale // 4 + 1, r * scale // 4, r * scale // 4, shade)
    for dx, dy, r in ((0, 0, 10), (12, 4, 9), (-12, 5, 8), (22, 9, 6), (-20, 10, 5)):
        pic.ellipse(x + dx * scale // 4, y + dy * scale // 4, r * scale // 4, r * scale // 4, colour)
    pic.rect(x - 20 * scale // 4, y + 8 * scale // 4, x + 22 * scale // 4, y + 12 * scale // 4, colour)


def about():
    """The about dialog's picture, 221 x 124: sky, sun, clouds and radar rings over the land."""
    pic = Picture(221, 124, BLUE)
    for y in range(0, 30):
        for x in range(221):
            if (x + y) % 2 == 0:
                pic.put(x, y, NAVY)
    pic.ellipse(175, 28, 17, 17, YELLOW)
    for i, r in enumerate((34, 26, 18)):
        pic.ellipse(60, 118, r * 2, r, CYAN if i % 2 == 0 else TEAL)
    pic.rect(0, 96, 220, 123, GREEN)
    for x in range(0, 221, 7):
        pic.triangle([(x, 96), (x + 3, 88 + (x * 7) % 6), (x + 6, 96)], GREEN)
    pic.rect(0, 104, 220, 123, OLIVE)
    cloud(pic, 120, 40, 8, WHITE, GRAY)
    cloud(pic, 45, 30, 5, WHITE, GRAY)
    pic.text(43, 100, 'PILVIKKO', BLACK, 3)
    pic.text(42, 99, 'PILVIKKO', WHITE, 3)
    pic.save('1299.png')


def icon():
    pic = Picture(32, 32, CYAN)
    pic.ellipse(22, 9, 7, 7, YELLOW)
    cloud(pic, 14, 16, 3, WHITE, GRAY)
    for x in range(6, 26, 5):
        pic.vline(x, 25, 29, BLUE)
        pic.vline(x + 1, 26, 30, BLUE)
    pic.save('600.png')


def pattern():
    """The 8 x 8 background pattern: light grey with a fine chiselled grain."""
    pic = Picture(8, 8)
    for x, y in ((0, 0), (4, 4)):
        pic.put(x, y, WHITE)
        pic.put(x + 1, y + 1, DARK)
    pic.save('400.png')


if __name__ == '__main__':
    faces()
    sign('1902.png', '?', CYAN)
    sign('1903.png', '!', YELLOW)
    about()
    icon()
    pattern()
