#!/usr/bin/env python3
"""Draws the courseware library's tile pictures: the folder icon, the empty
thumbnail and the state strips laid over a thumbnail (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import (any_of, circle, frame, lines, minus, polygon, rect,  # noqa: E402
                                render, rounded_rect, segment, write_png)

FOLDER = "res/images/image_courseware"
BLUE = (0x55, 0x96, 0xCA, 255)
PALE_BLUE = (0xE8, 0xF1, 0xF9, 255)
YELLOW = (0xF5, 0xB9, 0x42, 255)
LIGHT_YELLOW = (0xFB, 0xD2, 0x6A, 255)
ORANGE = (0xF0, 0x8A, 0x24, 230)
RED = (0xE0, 0x4F, 0x4F, 230)
STRIP_BLUE = (0x55, 0x96, 0xCA, 230)
GREY = (0xB8, 0xC2, 0xCA, 255)
WHITE = (255, 255, 255, 255)


def folder_icon(path):
    tab = rounded_rect(6, 6, 26, 16, 3)
    back = rounded_rect(6, 11, 54, 42, 3)
    front = polygon((6, 18), (54, 18), (54, 42), (6, 42))
    write_png(path, 60, 48, render(60, 48, [(any_of(tab, back), YELLOW), (front, LIGHT_YELLOW)]))


def empty_thumbnail(path):
    card = rounded_rect(0, 0, 60, 60, 4)
    page = any_of(frame(20, 14, 40, 46, 2, 1.0), lines((25, 24), (35, 24), half=1.0),
                  lines((25, 30), (35, 30), half=1.0), lines((25, 36), (31, 36), half=1.0))
    write_png(path, 60, 60, render(60, 60, [(card, PALE_BLUE), (page, GREY)]))


def strip(path, colour, glyph):
    """A 60 x 17 band over the top of a thumbnail, with a white sign in its middle."""
    band = rect(0, 0, 60, 17)
    write_png(path, 60, 17, render(60, 17, [(band, colour), (glyph, WHITE)]))


def arrow(up):
    tip, tail = (3.5, 13.5) if up else (13.5, 3.5)
    head = (tip + 4) if up else (tip - 4)
    return any_of(lines((30, tail), (30, tip), half=1.1),
                  lines((26, head), (30, tip), (34, head), half=1.1))


def bang():
    return any_of(lines((30, 3.5), (30, 10), half=1.2), circle(30, 13, 1.3))


def cross():
    return any_of(segment(26.5, 5, 33.5, 12, 1.1), segment(33.5, 5, 26.5, 12, 1.1))


def turning():
    ring = minus(circle(30, 8.5, 5.5), circle(30, 8.5, 3.6))
    gap = polygon((30, 8.5), (37, 2), (37, 8.5))
    return any_of(minus(ring, gap), polygon((33, 1.5), (37.5, 5.5), (32.5, 7)))


def bought_corner(path):
    corner = polygon((36, 0), (60, 0), (60, 17))
    write_png(path, 60, 17, render(60, 17, [(corner, ORANGE), (circle(53, 4.5, 1.6), WHITE)]))


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    folder_icon(FOLDER + "/folder.png")
    empty_thumbnail(FOLDER + "/file_bk.png")
    strip(FOLDER + "/uploading.png", STRIP_BLUE, arrow(True))
    strip(FOLDER + "/upload_failed.png", RED, bang())
    strip(FOLDER + "/downloading.png", STRIP_BLUE, arrow(False))
    strip(FOLDER + "/download_failed.png", RED, bang())
    strip(FOLDER + "/transforming.png", ORANGE, turning())
    strip(FOLDER + "/transform_failed.png", RED, cross())
    bought_corner(FOLDER + "/buy_corner.png")
