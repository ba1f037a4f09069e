#!/usr/bin/env python3
"""Makes the ring and notification sounds under res/audio/ (standard library only).

Run from the source folder; the results are committed, so the build does not
need this script. Each sound is 16-bit mono PCM at 16 kHz: a few tones with
soft edges, so a loop restart does not click.
"""
import math
import os
import struct
import wave

RATE = 16000
VOLUME = 0.35
FADE_S = 0.01

# name: [(frequencies in Hz (one or two mixed), seconds)], frequency () is silence
SOUNDS = {
    "new_message.wav": [((880,), 0.09), ((), 0.03), ((1320,), 0.14)],
    "voip_connecting.wav": [((440,), 0.8), ((), 1.2)],
    "voip_no_response.wav": [((620,), 0.25), ((), 0.1), ((520,), 0.25), ((), 0.1), ((420,), 0.45)],
    "voip_peer_busy.wav": [((480, 620), 0.35), ((), 0.35)] * 3,
    "voip_peer_reject.wav": [((660,), 0.2), ((), 0.08), ((440,), 0.35)],
    "voip_ring.wav": [((440, 480), 1.0), ((), 0.25), ((440, 480), 1.0), ((), 1.75)],
    "course_over.wav": [((523,), 0.2), ((659,), 0.2), ((784,), 0.2), ((1047,), 0.5)],
}


def tone(frequencies, seconds):
    count = int(RATE * seconds)
    fade = int(RATE * FADE_S)
    samples = []
    for i in range(count):
        value = 0.0
        for f in frequencies:
            value += math.sin(2 * math.pi * f * i / RATE) / len(frequencies)
        edge = min(1.0, i / fade, (count - 1 - i) / fade) if fade else 1.0
        samples.append(int(32767 * VOLUME * value * max(0.0, edge)))
    return samples


def write_sound(path, parts):
    samples = []
    for frequencies, seconds in parts:
        samples.extend(tone(frequencies, seconds))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    folder = os.path.join("res", "audio")
    os.makedirs(folder, exist_ok=True)
    for name, parts in SOUNDS.items():
        write_sound(os.path.join(folder, name), parts)


if __name__ == "__main__":
    main()
