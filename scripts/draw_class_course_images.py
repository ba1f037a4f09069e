#!/usr/bin/env python3
"""Draws the small icons of the class course's detail page: the lesson clock, the
period, the course, the grade, the book version, the buyers and the price (PNG,
standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import (circle, polygon, rect, render, ring, rounded_rect,  # noqa: E402
                                segment, write_png)

OUT = "res/images/image_class"
BLUE = (0x38, 0xA1, 0xF6, 255)
ORANGE = (0xF5, 0x8A, 0x2E, 255)
GREY = (0x9A, 0xA5, 0xB1, 255)
WHITE = (255, 255, 255, 255)


def icon(name, width, height, layers):
    write_png(os.path.join(OUT, name), width, height, render(width, height, layers))


def main():
    os.makedirs(OUT, exist_ok=True)
    icon("classcourse_clock.png", 16, 17, [(ring(8, 8.5, 6.5, 0.9), BLUE), (segment(8, 8.5, 8, 4.5, 0.8), BLUE),
                                           (segment(8, 8.5, 11, 8.5, 0.8), BLUE)])
    icon("classcourse_time.png", 16, 16, [(rounded_rect(1.5, 2.5, 14.5, 14.5, 1.5), GREY),
                                          (rect(3, 6.5, 13, 13), WHITE), (rect(4.5, 0.5, 5.8, 4.5), GREY),
                                          (rect(10.2, 0.5, 11.5, 4.5), GREY), (rect(4.5, 8, 6.5, 10), GREY),
                                          (rect(9.5, 8, 11.5, 10), GREY)])
    icon("classcourse_info.png", 16, 16, [(rounded_rect(2, 1, 14, 15, 1.5), BLUE), (rect(4.5, 4, 11.5, 5), WHITE),
                                          (rect(4.5, 7.5, 11.5, 8.5), WHITE), (rect(4.5, 11, 9, 12), WHITE)])
    icon("classcourse_grade.png", 16, 16, [(polygon((8, 2), (15.5, 6), (8, 10), (0.5, 6)), GREY),
                                           (polygon((4, 8.5), (12, 8.5), (12, 12.5), (8, 14), (4, 12.5)), GREY),
                                           (segment(14, 6.5, 14, 11, 0.6), GREY)])
    icon("classcourse_bookversion.png", 16, 16, [(polygon((1, 3), (7.5, 4.5), (7.5, 14), (1, 12.5)), GREY),
                                                 (polygon((8.5, 4.5), (15, 3), (15, 12.5), (8.5, 14)), GREY)])
    icon("classcourse_stu_count.png", 16, 14, [(circle(8, 4, 3.3), BLUE),
                                               (polygon((1.5, 14), (3.5, 9), (8, 8), (12.5, 9), (14.5, 14)), BLUE)])
    icon("classcourse_price.png", 14, 14, [(circle(7, 7, 6), ORANGE), (segment(4.5, 3.5, 7, 7, 0.8), WHITE),
                                           (segment(9.5, 3.5, 7, 7, 0.8), WHITE),
                                           (segment(7, 7, 7, 11, 0.8), WHITE), (rect(4.5, 7.5, 9.5, 8.3), WHITE)])


if __name__ == "__main__":
    main()
