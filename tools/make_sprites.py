#!/usr/bin/env python3
"""Writes the few PNG sprites under assets/sprites/ that flat shapes cannot stand in for.

Pure Python (zlib only), deterministic output; run it again after changing a recipe.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "sprites")


def write_png(name, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path = os.path.join(OUT, name + ".png")
    with open(path, "wb") as out:
        out.write(png)
    print(path)


def glow(x, y, size=128):
    # A white halo that fades out from the centre; tinted by the image colour when drawn.
    d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
    alpha = max(0.0, 1.0 - d) ** 2
    return (255, 255, 255, int(alpha * 255))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png("glow", 128, 128, glow)
