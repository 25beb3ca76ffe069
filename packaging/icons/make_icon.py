#!/usr/bin/env python3
"""Draws the Tallyhop app icon (512x512 RGBA) and writes icon.png and icon.icns next to this file.

The artwork: a rounded square with a teal-to-indigo gradient, four white tally marks and an amber
stroke across them. Shapes are signed-distance fields, so edges are anti-aliased without
supersampling. Standard library only.
"""
import math
import os
import struct
import zlib

SIZE = 512


def rounded_square(x, y, centre, half, radius):
    qx = abs(x - centre) - (half - radius)
    qy = abs(y - centre) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def capsule(x, y, ax, ay, bx, by, radius):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - radius


def coverage(distance):
    return max(0.0, min(1.0, 0.5 - distance))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def over(dst, colour, alpha):
    """Straight-alpha 'over' of an opaque colour with coverage `alpha` onto dst (r, g, b, a)."""
    r, g, b, a = dst
    out_a = alpha + a * (1.0 - alpha)
    if out_a <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    blend = [(colour[i] * alpha + (r, g, b)[i] * a * (1.0 - alpha)) / out_a for i in range(3)]
    return (blend[0], blend[1], blend[2], out_a)


TEAL = (20, 184, 166)
INDIGO = (79, 70, 229)
WHITE = (255, 255, 255)
AMBER = (252, 196, 64)
BARS = [169, 227, 285, 343]
SLASH = (118, 330, 394, 182)


def pixel(x, y):
    cx, cy = x + 0.5, y + 0.5
    body = rounded_square(cx, cy, 256.0, 224.0, 100.0)
    if body > 1.0:
        return (0, 0, 0, 0)
    t = max(0.0, min(1.0, (cx + cy - 64.0) / 832.0))
    background = mix(TEAL, INDIGO, t)
    # A soft highlight towards the top edge.
    background = mix(background, WHITE, 0.12 * max(0.0, 1.0 - (cy - 32.0) / 240.0))
    colour = (*background, coverage(body))

    marks = min(capsule(cx, cy, bx, 150.0, bx, 362.0, 18.0) for bx in BARS)
    colour = over(colour, WHITE, coverage(marks) * colour[3])
    gap = capsule(cx, cy, *SLASH, 28.0)
    colour = over(colour, background, coverage(gap) * colour[3])
    slash = capsule(cx, cy, *SLASH, 18.0)
    colour = over(colour, AMBER, coverage(slash) * colour[3])
    return tuple(int(round(max(0.0, min(255.0, c)))) for c in colour[:3]) + (
        int(round(colour[3] * 255.0)),)


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(raw, 8)) + png_chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)
    return data


def write_icns(path, png):
    # One 'ic09' entry: the 512x512 PNG as it is.
    entry = b"ic09" + struct.pack(">I", 8 + len(png)) + png
    with open(path, "wb") as f:
        f.write(b"icns" + struct.pack(">I", 8 + len(entry)) + entry)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row.extend(pixel(x, y))
        rows.append(row)
    png = write_png(os.path.join(here, "icon.png"), rows)
    write_icns(os.path.join(here, "icon.icns"), png)


if __name__ == "__main__":
    main()
