#!/usr/bin/env python3
"""Draws rivo's program icon and writes it as a Windows .ico file.

The icon is a rounded tile in the window's title colour, RGB(0, 134, 189),
with a white per-cent sign: the tool changes tax rates. Each size (16, 32 and
48 pixels) is drawn from the same shapes at that size, with 4 x 4 samples a
pixel for smooth edges, and stored as a 32-bit image with alpha, which
Windows XP and later show as drawn.

Usage: draw_icon.py <output.ico>
"""
import math
import struct
import sys

SIZES = (16, 32, 48)
TILE = (0, 134, 189)
MARK = (255, 255, 255)
SAMPLES = 4


def rounded_square(x, y):
    """Inside test of the tile in unit coordinates (0..1), corner radius 0.18."""
    margin, radius = 0.03, 0.18
    lo, hi = margin + radius, 1.0 - margin - radius
    dx = max(lo - x, 0.0, x - hi)
    dy = max(lo - y, 0.0, y - hi)
    return x >= margin and x <= 1 - margin and y >= margin and y <= 1 - margin \
        and dx * dx + dy * dy <= radius * radius


def ring(x, y, cx, cy, outer, inner):
    d = math.hypot(x - cx, y - cy)
    return inner <= d <= outer


def slash(x, y):
    """The per-cent sign's stroke, from the lower left to the upper right."""
    ax, ay, bx, by = 0.28, 0.80, 0.72, 0.20
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - (ax + t * vx), y - (ay + t * vy)) <= 0.065


def mark(x, y):
    return ring(x, y, 0.32, 0.31, 0.15, 0.065) or ring(x, y, 0.68, 0.69, 0.15, 0.065) \
        or slash(x, y)


def pixels(size):
    """Rows top to bottom of (b, g, r, a) tuples."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            tile = on_mark = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    if rounded_square(x, y):
                        tile += 1
                        if mark(x, y):
                            on_mark += 1
            n = SAMPLES * SAMPLES
            alpha = tile / n
            if tile == 0:
                row.append((0, 0, 0, 0))
                continue
            share = on_mark / tile
            colour = [round(TILE[i] + (MARK[i] - TILE[i]) * share) for i in range(3)]
            row.append((colour[2], colour[1], colour[0], round(255 * alpha)))
        rows.append(row)
    return rows


def dib(size):
    """A 32-bit bottom-up DIB with its 1-bit AND mask, as .ico entries hold them."""
    rows = pixels(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes(p) for row in reversed(rows) for p in row)
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for px, p in enumerate(row):
            if p[3] == 0:
                bits[px // 8] |= 0x80 >> (px % 8)
        mask += bits
    return header + colour + bytes(mask)


def main():
    images = [dib(size) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
