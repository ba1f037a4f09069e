"""The update archive the service offers."""

import os
import sys
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import updates  # noqa: E402


class ArchiveTest(unittest.TestCase):
    def test_the_digest_holds_for_an_archive_made_later(self):
        # The version check and the download make the archive at different moments.
        first, digest = updates.archive_for("good")
        with mock.patch("time.time", return_value=4102444800.0):
            later, _ = updates.archive_for("good")
        self.assertEqual(first, later)
        self.assertNotEqual(updates.archive_for("tampered")[0], first)
        self.assertEqual(updates.archive_for("tampered")[1], digest)


if __name__ == "__main__":
    unittest.main()
