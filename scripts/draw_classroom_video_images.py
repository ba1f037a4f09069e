#!/usr/bin/env python3
"""Draws the student video grid's pictures: the microphone states beside a
student's name (may speak, muted, hand raised), the hover cover's enlarge and
close glyphs and the enlarged view's return glyph (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_lesson_images import CAMERA_OFF, CLASS, draw, scaled  # noqa: E402
from draw_main_window_images import WHITE  # noqa: E402
from draw_ui_kit_images import any_of, arc, frame, lines, rounded_rect, segment  # noqa: E402

GREEN = (0x3C, 0xD0, 0x7A, 255)
RED = (0xF0, 0x5A, 0x4F, 255)
AMBER = (0xFF, 0xC2, 0x3D, 255)

MIC = any_of(frame(4, 1.5, 7, 8.5, 1.5, 0.9), arc(5.5, 6.5, 3.6, 0, 180, 0.7),
             lines((5.5, 10.8), (5.5, 13.2), half=0.7), lines((3.5, 13.5), (7.5, 13.5), half=0.7))
HAND = any_of(rounded_rect(2.5, 7, 9.5, 14, 2.5),
              *(rounded_rect(x, top, x + 1.6, 9, 0.8) for x, top in
                ((2.6, 3.5), (4.4, 2), (6.2, 2.5), (8, 4))),
              segment(2.8, 10, 1.2, 7.5, 0.9))


def arrow_corners(inward):
    """Four corner arrows: pointing out to enlarge, in to return."""
    shapes = []
    for cx, cy in ((4, 4), (16, 4), (4, 16), (16, 16)):
        dx, dy = (1 if cx < 10 else -1), (1 if cy < 10 else -1)
        tip = (cx + 4.5 * dx, cy + 4.5 * dy) if inward else (cx, cy)
        tail = (cx, cy) if inward else (cx + 4.5 * dx, cy + 4.5 * dy)
        sx, sy = (-dx, -dy) if inward else (dx, dy)
        shapes.append(lines(tail, tip, half=1.0))
        shapes.append(lines((tip[0] + 3.5 * sx, tip[1]), tip, (tip[0], tip[1] + 3.5 * sy), half=1.0))
    return any_of(*shapes)


def microphones():
    draw(CLASS + "/video_mic_normal.png", 11, 15, [(MIC, GREEN)])
    draw(CLASS + "/video_mic_mute.png", 11, 15,
         [(MIC, WHITE), (segment(1.5, 2, 9.5, 13, 0.9), RED)])
    draw(CLASS + "/video_mic_hand.png", 12, 15, [(HAND, AMBER)])


def cover_glyphs():
    for name, shape in (("video_zoom_out", arrow_corners(False)),
                        ("video_zoom_in", arrow_corners(True)),
                        ("video_close", CAMERA_OFF)):
        draw("%s/%s.png" % (CLASS, name), 16, 16, [(scaled(shape, 16, 16, 16), WHITE)])


if __name__ == "__main__":
    microphones()
    cover_glyphs()
