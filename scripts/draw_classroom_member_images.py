#!/usr/bin/env python3
"""Draws the pictures of the group class's student strip and camera chooser:
portrait mask, shadow and gender rings, the empty place, the raised hand, the
video marks, the class-video button and the chooser's tick and remove marks
(PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import (any_of, circle, minus, polygon, rect, render,  # noqa: E402
                                ring, rounded_rect, segment, write_png)

OUT = "res/images/image_classroom"
WHITE = (255, 255, 255, 255)
BLUE = (0x1E, 0x96, 0xE6, 255)
BLUE_DARK = (0x15, 0x7C, 0xC4, 255)
PINK = (0xF0, 0x6E, 0xA0, 255)
GREY = (0xC8, 0xCE, 0xD6, 255)
PALE = (0xEE, 0xF3, 0xF8, 255)
GREEN = (0x2E, 0xBD, 0x6B, 255)
ORANGE = (0xFF, 0xA9, 0x2E, 255)


def draw(name, width, height, layers):
    write_png(os.path.join(OUT, name), width, height, render(width, height, layers))


def camera(x0, y0, scale):
    """A camera glyph whose body is 10 x 7 units from (x0, y0)."""
    def at(shape):
        return lambda x, y: shape((x - x0) / scale, (y - y0) / scale)
    return any_of(at(rounded_rect(0, 0, 7, 7, 1.2)), at(polygon((7.5, 3.5), (10, 1), (10, 6))))


def hand():
    """A raised hand: four fingers, a thumb and the palm, in a 20 x 24 box."""
    fingers = [segment(4 + 3.4 * i, 3 + abs(1.5 - i) * 1.2, 4 + 3.4 * i, 13, 1.5) for i in range(4)]
    return any_of(*fingers, rounded_rect(2.5, 10, 16.5, 22, 5), segment(2, 12, -1, 8, 1.5))


def portraits():
    draw("head_mask.png", 40, 40, [(circle(20, 20, 20), WHITE)])
    shadow = [(circle(23, 23, 23 - i * 0.8), (0x7B, 0x90, 0x9A, 9)) for i in range(6)]
    draw("head_shadow.png", 46, 46, shadow)
    draw("male_border.png", 40, 40, [(ring(20, 20, 19, 1.1), BLUE)])
    draw("female_border.png", 40, 40, [(ring(20, 20, 19, 1.1), PINK)])
    draw("empty_border.png", 40, 40, [(ring(20, 20, 19, 0.8), GREY)])
    draw("empty_head.png", 40, 40, [(circle(20, 20, 20), PALE), (circle(20, 15, 6.5), GREY),
                                    (lambda x, y: circle(20, 36, 12)(x, y) and y <= 34, GREY)])


def hand_badge():
    badge = circle(36, 12, 11)
    shape = hand()
    draw("handing.png", 54, 54, [(badge, ORANGE),
                                 (lambda x, y: shape((x - 27) * 1.25, (y - 1.5) * 1.25), WHITE)])


def speaking_shadow():
    """The round ground under the white speaking bars, at the bars' place."""
    draw("speaking_shadow.png", 54, 54, [(circle(27, 27, 12), GREEN)])


def video_marks():
    pill = rounded_rect(0, 0, 48, 16, 8)
    draw("video_open_mark.png", 48, 16, [(pill, GREEN), (camera(18, 4.5, 1.0), WHITE)])
    draw("video_open_mark_hover.png", 48, 16,
         [(pill, (0x24, 0x9C, 0x57, 255)), (camera(18, 4.5, 1.0), WHITE)])
    body = rounded_rect(0, 0, 108, 40, 6)
    draw("class_video.png", 108, 40, [(body, BLUE), (camera(38, 10, 2.8), WHITE)])
    draw("class_video_hover.png", 108, 40, [(body, BLUE_DARK), (camera(38, 10, 2.8), WHITE)])


def chooser_marks():
    draw("tick_off.png", 16, 16, [(ring(8, 8, 7, 0.7), GREY)])
    draw("tick_on.png", 16, 16, [(circle(8, 8, 7.7), BLUE),
                                 (any_of(segment(4.3, 8.2, 7, 10.8, 0.9),
                                         segment(7, 10.8, 11.8, 5.4, 0.9)), WHITE)])
    cross = any_of(segment(1, 1, 7, 7, 0.8), segment(7, 1, 1, 7, 0.8))
    draw("remove_mark.png", 8, 8, [(cross, (0x99, 0x99, 0x99, 255))])
    draw("remove_mark_hover.png", 8, 8, [(cross, (0xF0, 0x4A, 0x3C, 255))])


def main():
    os.makedirs(OUT, exist_ok=True)
    portraits()
    hand_badge()
    speaking_shadow()
    video_marks()
    chooser_marks()


if __name__ == "__main__":
    main()
