#!/usr/bin/env python3
"""Draws the splash picture (PNG, standard library only).

Run from the source folder; the result is committed, so the build does not
need this script. The status text sits at (320, 363), inside the lower band.
"""
from draw_ui_kit_images import mark, render, write_png

WIDTH, HEIGHT = 500, 400
TOP = (0x55, 0x96, 0xCA)
BOTTOM = (0xE8, 0xF1, 0xF8)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


MARK_SIZE, MARK_BOX = 110, 120
MARK_LEFT, MARK_TOP = (WIDTH - MARK_BOX) // 2, 90


def background(x, y):
    colour = mix(TOP, BOTTOM, min(1.0, y / 300))
    return (0xFF, 0xFF, 0xFF) if y >= 340 else colour


def main():
    """The gradient with the product's mark in white, the lower band white for the status."""
    inset = (MARK_BOX - MARK_SIZE) / 2
    logo = render(MARK_BOX, MARK_BOX, mark(inset, inset, MARK_SIZE, (255, 255, 255, 255), TOP + (255,)))
    pixels = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            colour = background(x + 0.5, y + 0.5)
            mx, my = x - MARK_LEFT, y - MARK_TOP
            if 0 <= mx < MARK_BOX and 0 <= my < MARK_BOX:
                i = (my * MARK_BOX + mx) * 4
                colour = mix(colour, logo[i:i + 3], logo[i + 3] / 255.0)
            pixels.extend(list(colour) + [255])
    write_png("res/images/image_common/splash.png", WIDTH, HEIGHT, pixels)


if __name__ == "__main__":
    main()
