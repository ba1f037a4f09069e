#!/usr/bin/env python3
"""Draws the new-friends drop-down's frame: a white panel with a thin border
and a pointer at the top towards the button that opens it (PNG, standard
library only).

Run from the source folder; the result is committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import any_of, polygon, render, rounded_rect, write_png  # noqa: E402

OUT = "res/images/image_friends"
BORDER = (0xDD, 0xE3, 0xEA, 255)
WHITE = (255, 255, 255, 255)
WIDTH, HEIGHT = 320, 440


def frame():
    outer = any_of(rounded_rect(0, 8, WIDTH, HEIGHT, 8), polygon((150, 9), (160, 0), (170, 9)))
    inner = any_of(rounded_rect(1, 9, WIDTH - 1, HEIGHT - 1, 7),
                   polygon((151.5, 10), (160, 1.5), (168.5, 10)))
    write_png(os.path.join(OUT, "new_friend_frame.png"), WIDTH, HEIGHT,
              render(WIDTH, HEIGHT, [(outer, BORDER), (inner, WHITE)]))


def main():
    os.makedirs(OUT, exist_ok=True)
    frame()


if __name__ == "__main__":
    main()
