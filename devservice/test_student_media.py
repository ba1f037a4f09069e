"""What a simulated student sends can be fetched from this service."""

import json
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import transfers  # noqa: E402


def attachments():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
              encoding="utf-8") as f:
        return json.load(f)["attachments"]


def served(attachment):
    """The bytes the service serves at the attachment's address, or None."""
    prefix = "/files/"
    assert attachment["path"].startswith(prefix)
    return transfers.fresh_state()["files"].get(attachment["path"][len(prefix):])


def adts_frames(data):
    """The (sampling rate, channels, samples) of each ADTS frame, in order."""
    rates = [96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000]
    frames, at = [], 0
    while at < len(data):
        head = data[at:at + 7]
        assert head[0] == 0xFF and head[1] & 0xF6 == 0xF0, "no ADTS frame at %d" % at
        length = ((head[3] & 3) << 11) | (head[4] << 3) | (head[5] >> 5)
        channels = ((head[2] & 1) << 2) | (head[3] >> 6)
        frames.append((rates[(head[2] >> 2) & 0xF], channels, 1024 * ((head[6] & 3) + 1)))
        at += length
    return frames


class StudentMediaTest(unittest.TestCase):
    def test_the_student_picture_is_served_at_its_declared_size(self):
        image = attachments()["image"]
        picture = served(image)
        self.assertIsNotNone(picture, "nothing is served at " + image["path"])
        self.assertEqual(picture[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", picture[16:24]), (image["w"], image["h"]))

    def test_the_student_voice_message_is_aac_of_its_declared_length(self):
        voice = attachments()["audio"]
        data = served(voice)
        self.assertIsNotNone(data, "nothing is served at " + voice["path"])
        frames = adts_frames(data)
        rate, channels, _ = frames[0]
        self.assertEqual(channels, 1)
        milliseconds = sum(samples for _, _, samples in frames) * 1000 / rate
        self.assertAlmostEqual(milliseconds, voice["dur"], delta=1024 * 1000 / rate)

    def test_the_student_file_is_a_pdf(self):
        file = attachments()["file"]
        data = served(file)
        self.assertIsNotNone(data, "nothing is served at " + file["path"])
        self.assertTrue(data.startswith(b"%PDF-"))
        self.assertTrue(data.rstrip().endswith(b"%%EOF"))


if __name__ == "__main__":
    unittest.main()
