#!/usr/bin/env python3
"""Draws the IM windows' own pictures: the team head, the add-members button and
the muted-team bell (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import (any_of, arc, circle, lines, minus, rect, render, ring,  # noqa: E402
                                segment, write_png)

FOLDER = "res/images/image_message"
BLUE = (0x55, 0x96, 0xCA, 255)
GREY = (0x99, 0x99, 0x99, 255)
WHITE = (255, 255, 255, 255)


def draw(name, width, height, layers):
    write_png(os.path.join(FOLDER, name), width, height, render(width, height, layers))


def team_head():
    """Two people on the product's blue, square: the head mask rounds it."""
    def person(cx, head_y, head_r, body_w, body_h, grow=0.0):
        head = circle(cx, head_y, head_r + grow)
        base = 44 + grow
        body = lambda x, y: (y <= base and ((x - cx) / (body_w + grow)) ** 2 +  # noqa: E731
                             ((y - 44) / (body_h + grow)) ** 2 <= 1)
        return any_of(head, body)
    front, gap = person(23, 22, 6.5, 12, 11), person(23, 22, 6.5, 12, 11, 1.8)
    back = person(35, 23.5, 5.5, 9.5, 9.5)
    draw("team_head.png", 56, 56, [(rect(0, 0, 56, 56), BLUE), (minus(back, gap), WHITE), (front, WHITE)])


def add_member():
    draw("add_member.png", 20, 20, [(any_of(ring(10, 10, 9, 0.7), segment(10, 5.5, 10, 14.5, 0.9),
                                            segment(5.5, 10, 14.5, 10, 0.9)), BLUE)])


def silence():
    """A bell struck through: the team's messages do not ring."""
    bell = any_of(arc(6, 6.5, 3.6, 180, 360, 0.7), lines((2.4, 6.5), (2.4, 9.5), (1.2, 11), (10.8, 11),
                                                          (9.6, 9.5), (9.6, 6.5), half=0.7),
                  circle(6, 12.4, 1.1), circle(6, 2.2, 0.8))
    slash = segment(1.5, 1.5, 10.5, 12.5, 0.7)
    clear = segment(1.5, 1.5, 10.5, 12.5, 1.6)
    draw("silence.png", 12, 14, [(any_of(minus(bell, clear), slash), GREY)])


if __name__ == "__main__":
    team_head()
    add_member()
    silence()
