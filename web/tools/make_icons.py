#!/usr/bin/env python3
"""Draws the site's PNG icons (four pegs on a dark square, as icons/icon.svg
shows them) without any imaging library, so that they can be made anew on any
machine with python3:  python3 web/tools/make_icons.py web/site/icons"""
import struct
import sys
import zlib

BACKGROUND = (0x20, 0x24, 0x2C)
PEGS = [((160, 176), (0xE6, 0x9F, 0x00)), ((352, 176), (0x56, 0xB4, 0xE9)),
        ((160, 352), (0x00, 0x9E, 0x73)), ((352, 352), (0xF0, 0xE4, 0x42))]
RADIUS = 64
CORNER = 96


def coverage(distance_outside):
    """Anti-aliasing: how much of a pixel lies inside an edge."""
    return max(0.0, min(1.0, 0.5 - distance_outside))


def pixel(x, y, maskable):
    # Coordinates on the 512-unit design; a maskable icon keeps its pegs in the
    # middle 80 % (the safe zone) and fills the whole square.
    if maskable:
        x, y = 256 + (x - 256) / 0.8, 256 + (y - 256) / 0.8
    colour = None
    for (cx, cy), peg in PEGS:
        inside = coverage(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - RADIUS)
        if inside > 0:
            colour = tuple(round(p * inside + b * (1 - inside)) for p, b in zip(peg, BACKGROUND))
            break
    if colour is None:
        colour = BACKGROUND
    if maskable:
        return colour + (255,)
    # The rounded square's corners are transparent.
    dx = max(CORNER - x, 0, x - (512 - CORNER))
    dy = max(CORNER - y, 0, y - (512 - CORNER))
    alpha = coverage((dx * dx + dy * dy) ** 0.5 - CORNER) if dx and dy else 1.0
    return colour + (round(255 * alpha),)


def png(size, maskable):
    scale = 512 / size
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel((i + 0.5) * scale, (j + 0.5) * scale, maskable)) for i in range(size))
        for j in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "web/site/icons"
    for name, size, maskable in [("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)]:
        with open(f"{folder}/{name}", "wb") as out:
            out.write(png(size, maskable))


if __name__ == "__main__":
    main()
