"""The lesson records' bound per channel: texts past it are dropped, other channels keep theirs."""

import unittest

from lesson_records import LessonTexts, record


class LessonTextsBoundTest(unittest.TestCase):
    def test_texts_past_the_bound_are_dropped_per_channel(self):
        texts = LessonTexts(max_channel_bytes=3 * len(record("abcd")))
        for text in ["abcd", "efgh", "ijkl", "mnop", "q"]:
            texts.add("lesson-1", text)
        texts.add("lesson-2", "other")
        # "mnop" would pass the bound; the shorter "q" still fits below it.
        self.assertEqual(texts.file("lesson-1"), b"".join(record(t) for t in ["abcd", "efgh", "ijkl"]))
        self.assertEqual(texts.file("lesson-2"), record("other"))


if __name__ == "__main__":
    unittest.main()
