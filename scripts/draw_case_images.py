#!/usr/bin/env python3
"""Draws the home page's pictures: the three built-in banners, the new-demand corner
mark, the card's small icons and the trial panel's success mark (PNG, standard
library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import (circle, polygon, rect, render, ring, rounded_rect,  # noqa: E402
                                segment, write_png)

OUT = "res/images/image_case"
BLUE = (0x38, 0xA1, 0xF6, 255)
ORANGE = (0xF5, 0x8A, 0x2E, 255)
RED = (0xF0, 0x4A, 0x3C, 255)
GREEN = (0x2E, 0xB8, 0x72, 255)
WHITE = (255, 255, 255, 255)
GREY = (0x9A, 0xA5, 0xB1, 255)


def path(name):
    return os.path.join(OUT, name)


def banner(name, left, right, spots):
    """A 500 x 200 diagonal gradient with soft light circles (drawn directly, no sampling)."""
    width, height = 500, 200
    pixels = []
    for y in range(height):
        for x in range(width):
            t = (x / width + y / height) / 2
            colour = [left[i] + (right[i] - left[i]) * t for i in range(3)]
            for cx, cy, radius in spots:
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2:
                    colour = [c + (255 - c) * 0.18 for c in colour]
            pixels += [round(c) for c in colour] + [255]
    write_png(path(name), width, height, pixels)


def corner():
    layers = [(polygon((0, 0), (42, 0), (0, 42)), RED),
              (segment(7, 18, 18, 7, 1.3), WHITE), (circle(9, 9, 2.2), WHITE)]
    write_png(path("new_corner.png"), 42, 42, render(42, 42, layers))


def icon(name, layers, side=14):
    write_png(path(name), side, side, render(side, side, layers))


def main():
    os.makedirs(OUT, exist_ok=True)
    banner("show_banner_0.png", (0x38, 0xA1, 0xF6), (0x6C, 0x5C, 0xE7),
           [(420, 40, 70), (80, 170, 50)])
    banner("show_banner_1.png", (0xF5, 0x8A, 0x2E), (0xF6, 0xC1, 0x6B),
           [(100, 50, 60), (430, 160, 80)])
    banner("show_banner_2.png", (0x2E, 0xB8, 0x72), (0x38, 0xA1, 0xF6),
           [(250, 100, 90), (40, 30, 30)])
    corner()
    icon("icon_province.png", [(circle(6.5, 5.5, 4.5), GREY), (polygon((2.5, 7), (10.5, 7), (6.5, 12.5)), GREY),
                               (circle(6.5, 5.5, 1.8), WHITE)], 13)
    icon("icon_grade_subject.png", [(rounded_rect(2, 1, 12, 13, 1.5), BLUE), (rect(4, 4, 10, 5), WHITE),
                                    (rect(4, 7, 10, 8), WHITE), (rect(4, 10, 8, 11), WHITE)])
    icon("icon_source.png", [(ring(7, 7, 5.5, 1.0), BLUE), (segment(7, 7, 7, 3.5, 0.8), BLUE),
                             (segment(7, 7, 10, 7, 0.8), BLUE)])
    icon("icon_price.png", [(circle(7, 7, 6), ORANGE), (segment(4.5, 3.5, 7, 7, 0.8), WHITE),
                            (segment(9.5, 3.5, 7, 7, 0.8), WHITE), (segment(7, 7, 7, 11, 0.8), WHITE),
                            (rect(4.5, 7.5, 9.5, 8.3), WHITE)])
    icon("icon_comment.png", [(rounded_rect(1, 2, 13, 10, 2), GREEN), (polygon((3, 9), (7, 9), (3, 13)), GREEN),
                              (rect(3.5, 5, 10.5, 6), WHITE)])
    write_png(path("apply_success.png"), 110, 110,
              render(110, 110, [(circle(55, 55, 50), GREEN), (segment(32, 56, 48, 72, 5), WHITE),
                                (segment(48, 72, 79, 40, 5), WHITE)]))


if __name__ == "__main__":
    main()
