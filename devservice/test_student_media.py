"""What a simulated student sends can be fetched from this service."""

import json
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import transfers  # noqa: E402


class StudentMediaTest(unittest.TestCase):
    def test_the_student_picture_is_served_at_its_declared_size(self):
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
                  encoding="utf-8") as f:
            image = json.load(f)["attachments"]["image"]
        served = transfers.fresh_state()["files"]
        prefix = "/files/"
        self.assertTrue(image["path"].startswith(prefix))
        picture = served.get(image["path"][len(prefix):])
        self.assertIsNotNone(picture, "nothing is served at " + image["path"])
        self.assertEqual(picture[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", picture[16:24]), (image["w"], image["h"]))


if __name__ == "__main__":
    unittest.main()
