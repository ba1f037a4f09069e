#!/usr/bin/env python3
"""Draws the screen-capture toolbar's pictures (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import (any_of, circle, render, rounded_rect, segment,  # noqa: E402
                                write_png)

FOLDER = "res/images/image_message"
CAPTURE_BLUE = (0x00, 0xAE, 0xFF, 255)
PRESSED_BLUE = (0x00, 0x8C, 0xD6, 255)
BORDER = (0xDC, 0xDC, 0xDC, 255)
WHITE = (255, 255, 255, 255)
GREY = (0x99, 0x99, 0x99, 255)
DARK = (0x66, 0x66, 0x66, 255)


def ring(cx, cy, outer, inner):
    return lambda x, y: outer ** 2 >= (x - cx) ** 2 + (y - cy) ** 2 >= inner ** 2


def draw(name, width, height, layers):
    write_png(os.path.join(FOLDER, name), width, height, render(width, height, layers))


def toolbar():
    """The bar behind both buttons: a white card with a thin grey edge."""
    w, h = 172, 78
    draw("tool_bar_bg.png", w, h, [(rounded_rect(0, 0, w, h, 6), BORDER),
                                   (rounded_rect(1, 1, w - 1, h - 1, 5), WHITE)])


def cancel(name, colour):
    cross = any_of(segment(11, 11, 21, 21, 1.3), segment(21, 11, 11, 21, 1.3))
    draw(name, 32, 32, [(ring(16, 16, 15, 13.5), colour), (cross, colour)])


def confirm(name, colour):
    tick = any_of(segment(9.5, 16.5, 14, 21, 1.5), segment(14, 21, 23, 11.5, 1.5))
    draw(name, 32, 32, [(circle(16, 16, 15), colour), (tick, WHITE)])


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    toolbar()
    cancel("capture_cancel.png", GREY)
    cancel("capture_cancel_hover.png", DARK)
    confirm("capture_confirm.png", CAPTURE_BLUE)
    confirm("capture_confirm_hover.png", PRESSED_BLUE)
