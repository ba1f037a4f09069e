#!/usr/bin/env python3
"""Draws the student pages' pictures: the round call button, the note viewer's
arrows, the new-note badge, the card's warning mark, the remark pencil, the
gender marks and the empty-list pictures (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_call_images import handset, turned  # noqa: E402
from draw_ui_kit_images import (any_of, chevron, circle, exclamation, polygon, rect,  # noqa: E402
                                render, ring, rounded_rect, segment, write_png)

OUT = "res/images/image_student"
BLUE = (0x1E, 0x96, 0xE6, 255)
BLUE_DARK = (0x15, 0x7C, 0xC4, 255)
WHITE = (255, 255, 255, 255)
GREY = (0xC8, 0xCE, 0xD6, 255)
PALE = (0xEE, 0xF3, 0xF8, 255)


def path(name):
    return os.path.join(OUT, name)


def call_button(name, colour):
    scale = 90 / 28.0
    phone = turned(handset(), -135)
    layers = [(circle(45, 45, 44), colour),
              (lambda x, y: phone((x - 45) / scale * 1.6 + 10, (y - 45) / scale * 1.6 + 12.5), WHITE)]
    write_png(path(name), 90, 90, render(90, 90, layers))


def new_badge():
    layers = [(polygon((4, 0), (24, 0), (24, 20)), (0xF0, 0x4A, 0x3C, 255)),
              (segment(15.5, 3.5, 20.5, 8.5, 0.9), WHITE)]
    write_png(path("new_mark.png"), 24, 24, render(24, 24, layers))


def pencil():
    layers = [(segment(3, 11, 11, 3, 1.4), BLUE), (segment(2, 12.5, 3.5, 11, 0.8), BLUE_DARK)]
    write_png(path("remark_pencil.png"), 14, 14, render(14, 14, layers))


def gender(name, colour):
    layers = [(circle(7, 7, 6.5), colour), (ring(7, 7, 2.6, 0.9), WHITE)]
    write_png(path(name), 14, 14, render(14, 14, layers))


def blank(name, width, height):
    sx, sy = width / 200.0, height / 185.0
    layers = [(lambda x, y: rounded_rect(40, 40, 160, 160, 10)(x / sx, y / sy), PALE),
              (lambda x, y: rect(62, 70, 138, 76)(x / sx, y / sy), GREY),
              (lambda x, y: rect(62, 92, 138, 98)(x / sx, y / sy), GREY),
              (lambda x, y: rect(62, 114, 114, 120)(x / sx, y / sy), GREY),
              (lambda x, y: any_of(ring(150, 140, 18, 2.5),
                                   segment(163, 153, 178, 168, 3))(x / sx, y / sy), BLUE)]
    write_png(path(name), width, height, render(width, height, layers))


def main():
    os.makedirs(OUT, exist_ok=True)
    call_button("call.png", BLUE)
    call_button("call_hover.png", BLUE_DARK)
    chevron(path("arrow_left.png"), (0x99, 0x99, 0x99, 255), 40, 60, True)
    chevron(path("arrow_right.png"), (0x99, 0x99, 0x99, 255), 40, 60, False)
    new_badge()
    exclamation(path("warn.png"))
    pencil()
    gender("male.png", BLUE)
    gender("female.png", (0xF0, 0x6E, 0xA0, 255))
    blank("blank.png", 200, 185)
    blank("blank_small.png", 120, 111)


if __name__ == "__main__":
    main()
