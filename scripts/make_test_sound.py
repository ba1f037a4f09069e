#!/usr/bin/env python3
"""Makes res/audio/soundTest.wav, the speaker test sound (standard library only).

Run from the source folder; the result is committed. The player reads it as
16-bit mono PCM at 8 kHz whatever its header says, so it is recorded in exactly
that format: a short rising melody, about four seconds, with soft note edges.
"""
import math
import struct
import wave

RATE = 8000
VOLUME = 0.4
FADE_S = 0.015
NOTES = [523, 587, 659, 698, 784, 880, 988, 1047]
NOTE_S = 0.45
GAP_S = 0.05


def note(frequency, seconds):
    count = int(RATE * seconds)
    fade = int(RATE * FADE_S)
    samples = []
    for i in range(count):
        edge = min(1.0, i / fade, (count - 1 - i) / fade)
        value = math.sin(2 * math.pi * frequency * i / RATE)
        samples.append(int(32767 * VOLUME * value * max(0.0, edge)))
    return samples


def main():
    samples = []
    for frequency in NOTES:
        samples.extend(note(frequency, NOTE_S))
        samples.extend([0] * int(RATE * GAP_S))
    with wave.open("res/audio/soundTest.wav", "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))


if __name__ == "__main__":
    main()
