#!/usr/bin/env python3
"""Draws the call window's answer and hang-up handsets (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_main_window_images import WHITE, arc  # noqa: E402
from draw_ui_kit_images import any_of, render, segment, write_png  # noqa: E402

SIZE = 28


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


if __name__ == "__main__":
    draw("res/images/image_call/call_reject.png", handset())
    draw("res/images/image_call/call_accept.png", turned(handset(), -135))
