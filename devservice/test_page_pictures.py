"""The whiteboard's page pictures are served, and the JPEGs are well-formed."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import page_pictures  # noqa: E402
import transfers  # noqa: E402


def segments(jpeg):
    """(marker, payload) of each header segment up to the scan, and the scan's bytes."""
    assert jpeg[:2] == b"\xff\xd8"
    at, found = 2, []
    while True:
        marker = jpeg[at + 1]
        length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        found.append((marker, jpeg[at + 4:at + 2 + length]))
        at += 2 + length
        if marker == 0xDA:
            return found, jpeg[at:]


class PagePicturesTest(unittest.TestCase):
    def test_the_pages_are_served(self):
        served = page_pictures.page_files(transfers.make_png)
        for name in ("page.png", "page", "page.jpeg", "large.jpeg", "broken.png"):
            self.assertIn("pages/" + name, served)
        self.assertEqual(served["pages/page"][:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(served["pages/page"], served["pages/page.png"])

    def test_a_students_picture_is_served_on_any_page_its_name_agrees_on(self):
        cases = [("pages/stu_rtsp_pic_page1_leaf1.png", True), ("pages/stu_rtsp_pic_page37_leaf37.png", True),
                 ("pages/stu_rtsp_pic_page3_leaf4.png", False), ("pages/stu_rtsp_pic_page0_leaf0.png", False),
                 ("pages/stu_rtsp_pic_page2_leaf2.png.x", False), ("stu_rtsp_pic_page2_leaf2.png", False)]
        for name, served in cases:
            data = page_pictures.page_file(transfers.make_png, name)
            self.assertEqual(data is not None, served, name)
        self.assertEqual(page_pictures.page_file(transfers.make_png, "pages/page.png"),
                         page_pictures.page_files(transfers.make_png)["pages/page.png"])

    def test_jpegs_declare_their_size_and_end_their_scan(self):
        for width, height in ((4000, 3000), (64, 48)):
            found, scan = segments(page_pictures.make_jpeg(width, height))
            frame = dict(found)[0xC0]
            self.assertEqual(struct.unpack(">BHHB", frame[:6]), (8, height, width, 3))
            self.assertEqual(scan[-2:], b"\xff\xd9")
            body = scan[:-2]
            # Every 0xFF inside the entropy-coded data is stuffed.
            for i in range(len(body)):
                if body[i] == 0xFF:
                    self.assertEqual(body[i + 1], 0)

    def test_flat_picture_codes_one_difference_then_repeats(self):
        one = page_pictures.make_jpeg(16, 8, lambda *_: (255, 255, 255))
        two = page_pictures.make_jpeg(32, 8, lambda *_: (255, 255, 255))
        # Blocks after the first code zero differences: the scan grows by a few bits a block.
        self.assertLess(len(two) - len(one), 4)


if __name__ == "__main__":
    unittest.main()
