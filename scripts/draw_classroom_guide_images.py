#!/usr/bin/env python3
"""Draws the three pages of the group-class window's guide: a card that names
one part of the window and says how to go on. The guide lays them, centred,
over the dimmed window.

They carry Chinese text, so this script uses ImageMagick's `convert` with the
Noto Sans CJK font (Debian: imagemagick, fonts-noto-cjk). Run from the source
folder; the results are committed, so the build does not need this script.
"""
import os
import subprocess

OUT = "res/images/image_classroom"
WIDTH, HEIGHT = 560, 200
FONT = "Noto-Sans-CJK-SC"
BOLD = "Noto-Sans-CJK-SC-Bold"
BLUE = "#3A8EE6"
TEXT = "#333333"
HINT = "#999999"

PAGES = [
    ("左侧：白板、图片和课件",
     ["上方切换白板、图片和课件，缩略图在左侧一栏；",
      "点击“开始上课”后，才能用画笔、橡皮、撤销和清空。"]),
    ("右侧：自己的摄像头和聊天",
     ["开关自己的摄像头，点击“开始上课”和“结束上课”；",
      "在下方和全班学生文字聊天。"]),
    ("下方：学生",
     ["学生举手时举手图标会闪动，点击学生可以允许发言或请出教室；",
      "右侧的视频按钮可以同时打开最多八位学生的视频。"]),
]


def draw(number, title, lines):
    name = os.path.join(OUT, "guide_page_%d.png" % number)
    command = ["convert", "-size", "%dx%d" % (WIDTH, HEIGHT), "xc:none",
               "-fill", "white", "-draw", "roundrectangle 0,0,%d,%d,10,10" % (WIDTH - 1, HEIGHT - 1),
               "-fill", BLUE, "-draw", "rectangle 0,24,5,56",
               "-font", BOLD, "-pointsize", "20", "-fill", BLUE,
               "-annotate", "+28+50", title,
               "-font", FONT, "-pointsize", "15", "-fill", TEXT]
    for row, line in enumerate(lines):
        command += ["-annotate", "+28+%d" % (92 + 30 * row), line]
    command += ["-pointsize", "13", "-fill", HINT,
                "-annotate", "+28+178", "点击任意处继续（%d/%d）" % (number, len(PAGES)),
                "-strip", name]
    subprocess.run(command, check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    for number, (title, lines) in enumerate(PAGES, start=1):
        draw(number, title, lines)


if __name__ == "__main__":
    main()
