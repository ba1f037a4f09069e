#!/usr/bin/env python3
"""Draws the splash picture (PNG, standard library only).

Run from the source folder; the result is committed, so the build does not
need this script. The status text sits at (320, 363), inside the lower band.
"""
import math

from draw_ui_kit_images import write_png

WIDTH, HEIGHT = 500, 400
TOP = (0x55, 0x96, 0xCA)
BOTTOM = (0xE8, 0xF1, 0xF8)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def pixel(x, y):
    colour = mix(TOP, BOTTOM, min(1.0, y / 300))
    if y >= 340:
        colour = (0xFF, 0xFF, 0xFF)
    # a ring and a dot for the mark, edges smoothed over one pixel
    d = math.hypot(x - WIDTH / 2, y - 150)
    ring = max(0.0, 1.0 - abs(d - 60) / 8)
    dot = max(0.0, min(1.0, 25 - d))
    cover = min(1.0, ring + dot)
    colour = mix(colour, (0xFF, 0xFF, 0xFF), cover)
    return list(colour) + [255]


def main():
    pixels = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixels.extend(pixel(x + 0.5, y + 0.5))
    write_png("res/images/image_common/splash.png", WIDTH, HEIGHT, pixels)


if __name__ == "__main__":
    main()
