#!/usr/bin/env python3
"""Decodes a PNG into straight-alpha RGBA (rows top to bottom) and writes a C++ source that
defines tallyhop::config::default_window_icon() over those bytes. Runs at build time, so the
shell never decodes an image. Standard library only.

usage: icon_to_rgba.py INPUT.png OUTPUT.cpp
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # colour type -> samples per pixel (8-bit only)


def fail(message):
    sys.exit("icon_to_rgba: " + message)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG file")
    pos, header, idat = 8, None, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        fail(path + " has no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        fail("only non-interlaced 8-bit grey, grey+alpha, RGB and RGBA images are supported")
    return width, height, CHANNELS[colour], zlib.decompress(b"".join(idat))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(width, height, bpp, raw):
    stride = width * bpp
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 0xFF
            elif kind != 0:
                fail("unknown filter type %d in row %d" % (kind, y))
        rows.append(line)
        previous = line
    return rows


def to_rgba(rows, bpp):
    out = bytearray()
    for line in rows:
        for i in range(0, len(line), bpp):
            px = line[i:i + bpp]
            if bpp == 1:
                out += bytes((px[0], px[0], px[0], 255))
            elif bpp == 2:
                out += bytes((px[0], px[0], px[0], px[1]))
            elif bpp == 3:
                out += bytes((px[0], px[1], px[2], 255))
            else:
                out += px
    return out


def c_string_lines(data, per_line=96):
    """Octal escapes of exactly three digits, so no following character can join an escape."""
    for i in range(0, len(data), per_line):
        yield '    "' + "".join("\\%03o" % b for b in data[i:i + per_line]) + '"\n'


def main():
    if len(sys.argv) != 3:
        fail("usage: icon_to_rgba.py INPUT.png OUTPUT.cpp")
    width, height, bpp, raw = read_png(sys.argv[1])
    if len(raw) < height * (width * bpp + 1):
        fail("image data is shorter than its header says")
    rgba = to_rgba(unfilter(width, height, bpp, raw), bpp)
    with open(sys.argv[2], "w") as f:
        f.write("// Generated from %s by icon_to_rgba.py. Do not edit.\n" % sys.argv[1].split("/")[-1])
        f.write('#include "config/window_icon.h"\n\nnamespace tallyhop::config {\nnamespace {\n\n')
        f.write("constexpr std::uint32_t k_width = %d;\nconstexpr std::uint32_t k_height = %d;\n"
                % (width, height))
        f.write("// The literal's terminating NUL is not part of the pixels.\n")
        f.write("constexpr char k_rgba[%d + 1] =\n" % len(rgba))
        f.writelines(c_string_lines(rgba))
        f.write("    ;\n\n}  // namespace\n\n")
        f.write("WindowIcon default_window_icon() {\n"
                "    return {{reinterpret_cast<const std::uint8_t*>(k_rgba), sizeof k_rgba - 1},"
                " k_width, k_height};\n}\n\n}  // namespace tallyhop::config\n")


if __name__ == "__main__":
    main()
