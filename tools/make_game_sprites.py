#!/usr/bin/env python3
"""Writes the coin and ticket pictures the main screen's flying particles use (assets/Objects/).

Pure Python (zlib only) and deterministic; run it again after changing a picture.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "Objects")


def write_png(name, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as out:
        out.write(png)


def coin(x, y, size=64):
    # A gold disc with a darker rim and a light spot, edges smoothed over one pixel.
    d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
    alpha = max(0.0, min(1.0, (1.0 - d) * size / 2))
    if d > 0.78:
        colour = (214, 150, 30)
    elif math.hypot(x - size * 0.38, y - size * 0.36) < size * 0.12:
        colour = (255, 246, 200)
    else:
        colour = (255, 201, 74)
    return colour + (int(alpha * 255),)


def ticket(x, y, width=72, height=48):
    # A teal ticket with two round notches and a dashed line across.
    notch = min(math.hypot(x + 0.5, y + 0.5 - height / 2), math.hypot(x + 0.5 - width, y + 0.5 - height / 2))
    if notch < 9 or x < 1 or y < 1 or x > width - 2 or y > height - 2:
        return (0, 0, 0, 0)
    if abs(x - width * 0.68) < 1.5 and (y // 4) % 2 == 0:
        return (20, 120, 100, 255)
    return (62, 224, 176, 255)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png("coin", 64, 64, coin)
    write_png("ticket", 72, 48, ticket)
