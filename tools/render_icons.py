#!/usr/bin/env python3
"""Renders the product icon at the given sizes, each scaled from the 512x512 artwork with an
area-weighted box filter on premultiplied alpha (so transparent edges keep their colour). Runs at
build time. Standard library only.

usage: render_icons.py INPUT.png OUTPUT_DIR NAME SIZE...
    writes OUTPUT_DIR/SIZExSIZE/apps/NAME.png for every SIZE (the hicolor theme's layout)
usage: render_icons.py --source INPUT.png OUTPUT.cpp SIZE...
    writes a C++ source that defines tallyhop::config::default_window_icon_sizes() over the
    straight-alpha RGBA of every SIZE, in the order given
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icon_to_rgba import c_string_lines, read_png, to_rgba, unfilter  # noqa: E402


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


def write_source(path, source_name, icons):
    """A C++ source defining default_window_icon_sizes() over `icons`, (size, RGBA) pairs."""
    with open(path, "w") as f:
        f.write("// Generated from %s by render_icons.py. Do not edit.\n" % source_name)
        f.write('#include "config/window_icon.h"\n\n#include <array>\n\n'
                "namespace tallyhop::config {\nnamespace {\n\n")
        for size, rgba in icons:
            f.write("// The literal's terminating NUL is not part of the pixels.\n")
            f.write("constexpr char k_rgba_%d[%d + 1] =\n" % (size, len(rgba)))
            f.writelines(c_string_lines(rgba))
            f.write("    ;\n\n")
        f.write("template <std::size_t N>\n"
                "WindowIcon icon(const char (&rgba)[N], std::uint32_t size) {\n"
                "    return {{reinterpret_cast<const std::uint8_t*>(rgba), N - 1}, size, size};\n"
                "}\n\n}  // namespace\n\n"
                "std::span<const WindowIcon> default_window_icon_sizes() {\n"
                "    static const std::array<WindowIcon, %d> icons = {\n" % len(icons))
        for size, _ in icons:
            f.write("        icon(k_rgba_%d, %d),\n" % (size, size))
        f.write("    };\n    return icons;\n}\n\n}  // namespace tallyhop::config\n")


def parse_sizes(words):
    try:
        return [int(size) for size in words]
    except ValueError:
        fail("sizes must be whole numbers: %s" % " ".join(words))


def read_artwork(source):
    width, height, bpp, raw = read_png(source)
    if len(raw) < height * (width * bpp + 1):
        fail("image data is shorter than its header says")
    return width, height, to_rgba(unfilter(width, height, bpp, raw), bpp)


def scaled(rgba, width, height, size):
    if not 0 < size <= min(width, height):
        fail("size %d is outside 1..%d" % (size, min(width, height)))
    return rgba if size == width == height else scale_rgba(rgba, width, height, size)


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "--source":
        source, output = sys.argv[2:4]
        width, height, rgba = read_artwork(source)
        icons = [(size, scaled(rgba, width, height, size)) for size in parse_sizes(sys.argv[4:])]
        write_source(output, os.path.basename(source), icons)
        return
    if len(sys.argv) < 5:
        fail("usage: render_icons.py INPUT.png OUTPUT_DIR NAME SIZE...\n"
             "       render_icons.py --source INPUT.png OUTPUT.cpp SIZE...")
    source, out_dir, name = sys.argv[1:4]
    sizes = parse_sizes(sys.argv[4:])
    width, height, rgba = read_artwork(source)
    for size in sizes:
        image = scaled(rgba, width, height, size)
        folder = os.path.join(out_dir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, name + ".png"), image, size)


if __name__ == "__main__":
    main()
