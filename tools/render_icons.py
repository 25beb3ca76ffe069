#!/usr/bin/env python3
"""Renders the product icon at the icon theme's sizes: one PNG per size, each scaled from the
512x512 artwork with an area-weighted box filter on premultiplied alpha (so transparent edges
keep their colour). Runs at build time. Standard library only.

usage: render_icons.py INPUT.png OUTPUT_DIR NAME SIZE...
writes OUTPUT_DIR/SIZExSIZE/apps/NAME.png for every SIZE (the hicolor theme's layout)
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icon_to_rgba import read_png, to_rgba, unfilter  # noqa: E402


def fail(message):
    sys.exit("render_icons: " + message)


def weights(source, target):
    """For each target index, the (source index, weight) pairs of its area, weights summing to 1."""
    scale = source / target
    table = []
    for t in range(target):
        start, end = t * scale, (t + 1) * scale
        pairs = []
        s = int(start)
        while s < end and s < source:
            overlap = min(end, s + 1) - max(start, s)
            if overlap > 0:
                pairs.append((s, overlap / scale))
            s += 1
        table.append(pairs)
    return table


def scale_rgba(rgba, width, height, size):
    """Premultiplied box filter from width x height to size x size; returns RGBA bytes."""
    pixels = []
    for i in range(0, len(rgba), 4):
        a = rgba[i + 3] / 255.0
        pixels.append((rgba[i] * a, rgba[i + 1] * a, rgba[i + 2] * a, rgba[i + 3]))
    columns = weights(width, size)
    rows_table = weights(height, size)
    # Horizontal pass: height rows of `size` pixels.
    horizontal = []
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        out = []
        for pairs in columns:
            r = g = b = a = 0.0
            for s, w in pairs:
                p = row[s]
                r += p[0] * w
                g += p[1] * w
                b += p[2] * w
                a += p[3] * w
            out.append((r, g, b, a))
        horizontal.append(out)
    result = bytearray()
    for pairs in rows_table:
        for x in range(size):
            r = g = b = a = 0.0
            for s, w in pairs:
                p = horizontal[s][x]
                r += p[0] * w
                g += p[1] * w
                b += p[2] * w
                a += p[3] * w
            if a < 0.5:
                result += b"\0\0\0\0"
                continue
            unpremultiply = 255.0 / a
            result += bytes(min(255, round(c * unpremultiply)) for c in (r, g, b))
            result.append(min(255, round(a)))
    return result


def write_png(path, rgba, size):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    stride = size * 4
    raw = b"".join(b"\0" + bytes(rgba[y * stride:(y + 1) * stride]) for y in range(size))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 5:
        fail("usage: render_icons.py INPUT.png OUTPUT_DIR NAME SIZE...")
    source, out_dir, name = sys.argv[1:4]
    try:
        sizes = [int(size) for size in sys.argv[4:]]
    except ValueError:
        fail("sizes must be whole numbers: %s" % " ".join(sys.argv[4:]))
    width, height, bpp, raw = read_png(source)
    if len(raw) < height * (width * bpp + 1):
        fail("image data is shorter than its header says")
    rgba = to_rgba(unfilter(width, height, bpp, raw), bpp)
    for size in sizes:
        if not 0 < size <= min(width, height):
            fail("size %d is outside 1..%d" % (size, min(width, height)))
        folder = os.path.join(out_dir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        scaled = rgba if size == width == height else scale_rgba(rgba, width, height, size)
        write_png(os.path.join(folder, name + ".png"), scaled, size)


if __name__ == "__main__":
    main()
