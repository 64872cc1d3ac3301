#!/usr/bin/env python3
"""Writes the game's music loops and sound effects to assets/Audio/ as 16-bit mono WAV files.

Everything is synthesised here from sine partials, plucked envelopes and seeded noise, so the
sounds need no downloads and come out the same on every run. Run it again after changing a sound:

    python3 tools/make_game_audio.py [output-folder]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2 * math.pi


def note(name):
    """Frequency of a note such as "A4" or "C#5"."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semitone -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semitone + 12 * (octave - 4)) / 12)


class Track:
    """A mono buffer that notes are mixed into; with `loop`, tails wrap to the start."""

    def __init__(self, seconds, loop=False):
        self.samples = [0.0] * int(seconds * RATE)
        self.loop = loop

    def add(self, start, values):
        n = len(self.samples)
        first = int(start * RATE)
        for i, value in enumerate(values):
            index = first + i
            if index >= n:
                if not self.loop:
                    break
                index %= n
            self.samples[index] += value

    def tone(self, start, freq, seconds, volume=0.3, partials=(1.0, 0.3, 0.1), attack=0.01, decay=4.0,
             vibrato=0.0, slide=1.0):
        count = int(seconds * RATE)
        values = []
        phase = 0.0
        for i in range(count):
            t = i / RATE
            envelope = min(1.0, t / attack) * math.exp(-decay * t)
            f = freq * (slide ** (t / seconds)) * (1 + vibrato * math.sin(TAU * 5.5 * t))
            phase += f / RATE
            value = sum(a * math.sin(TAU * phase * (k + 1)) for k, a in enumerate(partials))
            values.append(volume * envelope * value)
        self.add(start, values)

    def noise(self, start, seconds, volume=0.3, decay=10.0, smooth=0.5, seed=1, rise=0.0):
        rng = random.Random(seed)
        count = int(seconds * RATE)
        values = []
        last = 0.0
        for i in range(count):
            t = i / RATE
            envelope = (min(1.0, t / rise) if rise > 0 else 1.0) * math.exp(-decay * t)
            last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
            values.append(volume * envelope * last)
        self.add(start, values)

    def write(self, path, peak=0.85):
        loudest = max(1e-9, max(abs(v) for v in self.samples))
        scale = min(1.0, peak / loudest)
        # Short fades keep one-shot effects from clicking at their ends; loops must not fade.
        fade = 0 if self.loop else int(0.004 * RATE)
        frames = bytearray()
        n = len(self.samples)
        for i, value in enumerate(self.samples):
            gain = 1.0
            if fade and i >= n - fade:
                gain = (n - 1 - i) / fade
            frames += struct.pack("<h", int(max(-1.0, min(1.0, value * scale * gain)) * 32767))
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(bytes(frames))


def music(bpm, beats, chords, melody, bass_volume=0.22, pluck=0.16, lead=0.14, drums=None):
    """A loop of `beats` beats: a bass note and an arpeggio per chord, a melody, optional drums."""
    beat = 60.0 / bpm
    track = Track(beats * beat, loop=True)
    beats_per_chord = beats / len(chords)
    for c, chord in enumerate(chords):
        start = c * beats_per_chord * beat
        track.tone(start, note(chord[0]), beats_per_chord * beat, volume=bass_volume, partials=(1.0, 0.5, 0.2),
                   attack=0.02, decay=1.2)
        steps = int(beats_per_chord * 2)
        for s in range(steps):
            pitch = chord[1 + s % (len(chord) - 1)]
            track.tone(start + s * beat / 2, note(pitch), beat * 0.9, volume=pluck, partials=(1.0, 0.25, 0.08),
                       attack=0.005, decay=6.0)
    for position, pitch, length in melody:
        track.tone(position * beat, note(pitch), length * beat, volume=lead, partials=(1.0, 0.15, 0.05),
                   attack=0.03, decay=1.5, vibrato=0.004)
    for position in drums or []:
        track.noise(position * beat, 0.15, volume=0.25, decay=30, smooth=0.6, seed=int(position * 10) + 7)
        track.tone(position * beat, 70, 0.18, volume=0.35, partials=(1.0,), attack=0.002, decay=18, slide=0.5)
    return track


def make_music(folder):
    music(128, 16, [("C3", "C5", "E5", "G5"), ("A2", "A4", "C5", "E5"), ("F2", "F4", "A4", "C5"),
                    ("G2", "G4", "B4", "D5")],
          [(0, "E5", 1), (1, "G5", 1), (2, "C6", 2), (4, "A5", 1.5), (6, "E5", 2), (8, "F5", 1), (9, "A5", 1),
           (10, "C6", 2), (12, "B5", 1), (13, "G5", 1), (14, "D5", 2)],
          drums=[0, 4, 8, 12]).write(os.path.join(folder, "bg_slot.wav"))
    music(84, 12, [("A2", "A4", "C5", "E5"), ("F2", "F4", "A4", "C5"), ("E2", "E4", "G#4", "B4")],
          [(0, "E5", 3), (4, "C5", 3), (8, "B4", 4)], pluck=0.12, lead=0.12).write(
              os.path.join(folder, "bg_level.wav"))
    music(112, 16, [("G2", "G4", "B4", "D5"), ("E2", "E4", "G4", "B4"), ("C3", "C5", "E5", "G5"),
                    ("D3", "D5", "F#5", "A5")],
          [(0, "D5", 0.5), (0.5, "E5", 0.5), (1, "G5", 1), (3, "E5", 1), (4, "B4", 1), (6, "D5", 2), (8, "E5", 1),
           (9, "G5", 1), (10, "A5", 2), (12, "F#5", 1), (14, "D5", 2)], pluck=0.18).write(
              os.path.join(folder, "bg_box.wav"))
    music(150, 12, [("D3", "D5", "F#5", "A5"), ("G2", "G4", "B4", "D5"), ("A2", "A4", "C#5", "E5"),
                    ("D3", "D5", "F#5", "A5")],
          [(0, "A5", 2), (3, "B5", 2), (6, "C#6", 2), (9, "D6", 3)], drums=[0, 3, 6, 9]).write(
              os.path.join(folder, "bg_wheel.wav"))
    music(120, 16, [("E2", "E4", "G4", "B4"), ("C3", "C5", "E5", "G5"), ("D3", "D5", "F#5", "A5"),
                    ("B2", "B4", "D#5", "F#5")],
          [(0, "B4", 1), (1, "E5", 1), (2, "G5", 2), (4, "E5", 1), (5, "G5", 1), (6, "C6", 2), (8, "A5", 2),
           (10, "F#5", 2), (12, "D#5", 2), (14, "B4", 2)],
          drums=[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15], bass_volume=0.26).write(
              os.path.join(folder, "bg_cannon.wav"))


def make_effects(folder):
    def save(name, track):
        track.write(os.path.join(folder, name + ".wav"))

    roll = Track(0.45)
    for i in range(9):
        roll.tone(i * 0.05, 1800 + 60 * i, 0.04, volume=0.3, partials=(1.0, 0.4), attack=0.001, decay=80)
    save("roll", roll)

    translation = Track(0.9)
    translation.noise(0.0, 0.9, volume=0.5, decay=3.0, smooth=0.92, seed=3, rise=0.35)
    translation.tone(0.0, 300, 0.9, volume=0.15, partials=(1.0,), attack=0.3, decay=3, slide=3.0)
    save("translation", translation)

    tick = Track(0.06)
    tick.tone(0.0, 2400, 0.06, volume=0.4, partials=(1.0, 0.5), attack=0.001, decay=90)
    save("wheel_count", tick)

    wheel = Track(2.0)
    t = 0.0
    gap = 0.04
    while t < 1.9:
        wheel.tone(t, 1500, 0.05, volume=0.3, partials=(1.0, 0.3), attack=0.001, decay=90)
        t += gap
        gap *= 1.07
    save("wheel", wheel)

    spin = Track(0.18)
    spin.tone(0.0, 660, 0.18, volume=0.45, partials=(1.0, 0.2), attack=0.003, decay=18, slide=1.5)
    save("spin", spin)

    fanfare = Track(1.2)
    for i, pitch in enumerate(["C5", "E5", "G5", "C6"]):
        fanfare.tone(i * 0.12, note(pitch), 0.9 - i * 0.1, volume=0.3, partials=(1.0, 0.4, 0.2), decay=3)
    fanfare.tone(0.48, note("E6"), 0.7, volume=0.2, partials=(1.0, 0.3), decay=3, vibrato=0.006)
    save("cannon_win", fanfare)

    shoot = Track(0.3)
    shoot.tone(0.0, 180, 0.3, volume=0.6, partials=(1.0, 0.3), attack=0.002, decay=14, slide=0.4)
    shoot.noise(0.0, 0.2, volume=0.35, decay=25, smooth=0.5, seed=11)
    save("shoot", shoot)

    boom = Track(0.8)
    boom.noise(0.0, 0.8, volume=0.8, decay=6, smooth=0.85, seed=13)
    boom.tone(0.0, 90, 0.6, volume=0.5, partials=(1.0, 0.5), attack=0.003, decay=7, slide=0.5)
    save("boom", boom)

    trigger = Track(1.0)
    for i in range(12):
        trigger.tone(i * 0.06, note("C5") * 2 ** (i / 6), 0.35, volume=0.2, partials=(1.0, 0.2), decay=8)
    trigger.tone(0.72, note("C7"), 0.28, volume=0.15, partials=(1.0,), decay=10, vibrato=0.01)
    save("triggle", trigger)

    knock = Track(0.14)
    knock.tone(0.0, 420, 0.14, volume=0.5, partials=(1.0, 0.6, 0.3), attack=0.001, decay=40)
    knock.noise(0.0, 0.05, volume=0.2, decay=80, smooth=0.3, seed=17)
    save("box_click", knock)

    coins = Track(0.7)
    for i, start in enumerate([0.0, 0.08, 0.15, 0.24, 0.3, 0.4]):
        coins.tone(start, 2600 + 300 * (i % 3), 0.3, volume=0.2, partials=(1.0, 0.5, 0.25), attack=0.001,
                   decay=14)
    save("coin_fly", coins)

    win = Track(0.8)
    for i, pitch in enumerate(["G5", "C6", "E6"]):
        win.tone(i * 0.1, note(pitch), 0.6, volume=0.3, partials=(1.0, 0.3, 0.1), decay=4)
    save("slot_win", win)

    reels = Track(3.4)
    t = 0.0
    while t < 3.35:
        reels.tone(t, 900, 0.03, volume=0.18, partials=(1.0, 0.5), attack=0.001, decay=120)
        t += 0.06
    reels.tone(0.0, 110, 3.4, volume=0.08, partials=(1.0, 0.5, 0.3), attack=0.15, decay=0.2)
    save("slot_slot", reels)

    stop = Track(0.22)
    stop.tone(0.0, 240, 0.22, volume=0.55, partials=(1.0, 0.5, 0.2), attack=0.001, decay=22, slide=0.7)
    stop.noise(0.0, 0.04, volume=0.25, decay=90, smooth=0.4, seed=19)
    save("slot_stop", stop)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Audio")
    os.makedirs(folder, exist_ok=True)
    make_music(folder)
    make_effects(folder)


if __name__ == "__main__":
    main()
