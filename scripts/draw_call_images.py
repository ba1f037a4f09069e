#!/usr/bin/env python3
"""Draws the call window's answer and hang-up handsets, the wave around the calling
head and the head's ring (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import any_of, arc, render, ring, segment, write_png  # noqa: E402

SIZE = 28
WHITE = (255, 255, 255, 255)
# The wave: frames side by side, each with rings moving out from the head by
# one ring spacing over the frames, so that the last frame leads into the first.
WAVE_FRAMES, WAVE_SIZE = 15, 250
RING_FIRST, RING_SPACING, RING_COUNT, RING_HALF = 60.0, 20.0, 3, 1.2
WAVE_BLUE = (0x55, 0x96, 0xCA)


def handset():
    """A shallow arch with a pad at each end, the pads down: the hang-up look."""
    return any_of(arc(10, 16, 8, 205, 335, 1.6),
                  segment(2.8, 13.0, 3.6, 16.6, 2.3), segment(17.2, 13.0, 16.4, 16.6, 2.3))


def turned(shape, degrees, cx=10, cy=12.5):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return lambda x, y: shape(cx + (x - cx) * c + (y - cy) * s, cy - (x - cx) * s + (y - cy) * c)


def draw(path, shape):
    scale = 20.0 / SIZE
    layers = [(lambda x, y: shape(x * scale, y * scale + 2.5), WHITE)]
    write_png(path, SIZE, SIZE, render(SIZE, SIZE, layers))


def wave(path):
    pixels = []
    centre = WAVE_SIZE / 2
    for y in range(WAVE_SIZE):
        for frame in range(WAVE_FRAMES):
            radii = [RING_FIRST + RING_SPACING * (k + frame / WAVE_FRAMES) for k in range(RING_COUNT)]
            for x in range(WAVE_SIZE):
                d = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
                alpha = 0.0
                for r in radii:
                    cover = max(0.0, min(1.0, RING_HALF + 0.5 - abs(d - r)))
                    if cover:
                        fade = max(0.0, 1 - (r - RING_FIRST) / (centre - RING_FIRST))
                        grow = min(1.0, 0.3 + (r - RING_FIRST) / 6)
                        alpha = max(alpha, cover * fade * grow * 0.45)
                pixels += list(WAVE_BLUE) + [round(alpha * 255)]
    write_png(path, WAVE_SIZE * WAVE_FRAMES, WAVE_SIZE, pixels)


def head_ring(path):
    """Laid over the round head: a white rim with a thin line of the wave's blue outside."""
    side = 116
    c = side / 2
    write_png(path, side, side, render(side, side, [(ring(c, c, c - 1.0, 0.6), WAVE_BLUE + (160,)),
                                                    (ring(c, c, c - 3.2, 1.6), WHITE)]))


if __name__ == "__main__":
    head_ring("res/images/image_head/head_116.png")
    wave("res/images/image_call/weave.png")
    draw("res/images/image_call/call_reject.png", handset())
    draw("res/images/image_call/call_accept.png", turned(handset(), -135))
