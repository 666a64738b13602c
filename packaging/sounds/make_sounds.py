#!/usr/bin/env python3
"""Writes the program's default event sounds: short tones, synthesised here so that the same bytes
come out on every machine. Usage: make_sounds.py OUTPUT_FOLDER"""

import math
import os
import struct
import sys
import wave

RATE = 22050

# Each sound: a list of (frequency in Hz, length in seconds); a frequency of 0 is a pause.
SOUNDS = {
    "Run started.wav": [(523.25, 0.12), (659.25, 0.18)],
    "Run finished.wav": [(659.25, 0.12), (523.25, 0.12), (392.00, 0.22)],
    "No differences found.wav": [(440.00, 0.25)],
    "Not enough storage space.wav": [(220.00, 0.18), (0, 0.06), (196.00, 0.30)],
    "There is a problem.wav": [(330.00, 0.15), (0, 0.07), (330.00, 0.15)],
    "Interruption.wav": [(392.00, 0.09), (0, 0.05), (392.00, 0.09), (0, 0.05), (392.00, 0.09)],
    "Double modifications.wav": [(587.33, 0.10), (493.88, 0.10), (587.33, 0.10), (493.88, 0.10)],
    "Size differences.wav": [(349.23, 0.12), (523.25, 0.20)],
    "Preview.wav": [(880.00, 0.10)],
}


def samples(notes):
    out = bytearray()
    fade = int(0.01 * RATE)
    for frequency, seconds in notes:
        count = int(seconds * RATE)
        for i in range(count):
            if frequency == 0:
                value = 0.0
            else:
                envelope = min(1.0, i / fade, (count - 1 - i) / fade)
                value = 0.4 * envelope * math.sin(2 * math.pi * frequency * i / RATE)
            out += struct.pack("<h", int(round(value * 32767)))
    return bytes(out)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, notes in SOUNDS.items():
        with wave.open(os.path.join(folder, name), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(samples(notes))


if __name__ == "__main__":
    main()
