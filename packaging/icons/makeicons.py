#!/usr/bin/env python3
"""Makes the desktop icons of the hicolor theme from the programs' own 32 x 32 icons.

Run it again after changing an icon; the PNG files below hicolor/ are committed with it. Only
the standard library is used. The icons are pixel art, so the whole-number enlargements (64,
128, 256) repeat every pixel; the other sizes average the pixels each new pixel covers, in
premultiplied alpha so that transparent pixels lend no colour to the edges.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SOURCES = {
    'orviko': 'orviko/resources/600.png',
    'telvari': 'telvari/resources/icon_main.png',
    'kivaro': 'kivaro/resources/ICON_KIVARO.xpm',
}


def read_png(path):
    """RGBA rows of an 8-bit PNG: indexed (with an optional tRNS), RGB or RGBA."""
    with open(path, 'rb') as f:
        data = f.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, palette, alpha = 8, b'', [], []
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and interlace == 0, path
        elif kind == b'PLTE':
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b'tRNS':
            alpha = list(body)
        elif kind == b'IDAT':
            idat += body
    channels = {3: 1, 2: 3, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        row = []
        for x in range(width):
            if colour == 3:
                index = line[x]
                row.append(palette[index] + ((alpha[index] if index < len(alpha) else 255),))
            elif colour == 2:
                row.append(tuple(line[x * 3:x * 3 + 3]) + (255,))
            else:
                row.append(tuple(line[x * 4:x * 4 + 4]))
        rows.append(row)
    return rows


def read_xpm(path):
    """RGBA rows of a one-character-per-pixel XPM with #RRGGBB colours and None."""
    with open(path) as f:
        strings = [line.split('"')[1] for line in f if line.strip().startswith('"')]
    width, height, count, _ = (int(v) for v in strings[0].split())
    colours = {}
    for entry in strings[1:1 + count]:
        key, value = entry[0], entry.split()[-1]
        colours[key] = (0, 0, 0, 0) if value == 'None' else tuple(
            int(value[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
    return [[colours[ch] for ch in line[:width]] for line in strings[1 + count:1 + count + height]]


def resample(rows, size):
    """Area average of the source pixels under each target pixel, in premultiplied alpha."""
    height, width = len(rows), len(rows[0])
    out = []
    for ty in range(size):
        y0, y1 = ty * height / size, (ty + 1) * height / size
        row = []
        for tx in range(size):
            x0, x1 = tx * width / size, (tx + 1) * width / size
            acc, area = [0.0, 0.0, 0.0, 0.0], 0.0
            for sy in range(int(y0), min(height, int(-(-y1 // 1)))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(width, int(-(-x1 // 1)))):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    if w <= 0:
                        continue
                    r, g, b, a = rows[sy][sx]
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
                    acc[3] += a * w
                    area += w
            alpha = acc[3] / area
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),))
        out.append(row)
    return out


def write_png(path, rows):
    raw = b''.join(b'\x00' + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9))
    png += chunk(b'IEND', b'')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as out:
        out.write(png)


def main():
    for name, source in SOURCES.items():
        path = os.path.join(ROOT, source)
        rows = read_xpm(path) if path.endswith('.xpm') else read_png(path)
        for size in SIZES:
            write_png(os.path.join(HERE, 'hicolor', '%dx%d' % (size, size), 'apps', name + '.png'),
                      resample(rows, size))


if __name__ == '__main__':
    main()
