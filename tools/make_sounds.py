#!/usr/bin/env python3
"""Writes the short sound effects under assets/sounds/ (16-bit mono WAV, 44.1 kHz).

The sounds are synthesised here so the repository needs no downloaded audio. Run it again after
changing a recipe; the output is deterministic.
"""
import math
import os
import struct
import wave

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "sounds")


def write(name, samples):
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))
    print(path)


def click():
    # A short rising blip with a quick decay: a soft "tick" for buttons.
    n = int(RATE * 0.09)
    out = []
    for i in range(n):
        t = i / RATE
        freq = 880 + 1400 * t / 0.09
        envelope = math.exp(-t * 45) * min(1.0, i / 60)
        out.append(0.6 * envelope * math.sin(2 * math.pi * freq * t))
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("click", click())
