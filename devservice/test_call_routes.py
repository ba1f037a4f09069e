"""The call service of the development service: start replies and their
signature, the students it knows, busy students."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import call_routes  # noqa: E402
from signing import md5_hex  # noqa: E402


def students():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
              encoding="utf-8") as f:
        return json.load(f)["students"]


class CallsTest(unittest.TestCase):
    def setUp(self):
        self.calls = call_routes.Calls(students(), "k")
        self.uid = str(call_routes.FIRST_STUDENT_UID)

    def test_reply_sign_is_the_sorted_digest_of_key_and_member_texts(self):
        extra = {"b": "2", "a": 10, "flag": True, "sign": "ignored"}
        self.assertEqual(call_routes.reply_sign("k", extra), md5_hex(b"".join(sorted([b"k", b"2", b"10", b"true"]))))

    def test_start_reply_names_the_student_and_signs_unless_told_otherwise(self):
        cases = [("good", True), ("bad", False)]
        for sign, valid in cases:
            with self.subTest(sign):
                self.calls.sign_good = sign == "good"
                code, _, call_id, extra = self.calls.start({"peerUid": self.uid, "launchFrom": "pc_chat"})
                self.assertEqual(code, 0)
                self.assertEqual(extra["peerAccid"], students()[0]["accid"])
                self.assertEqual(extra["channelName"], "call-%d" % call_id)
                self.assertEqual(extra["sign"] == call_routes.reply_sign("k", extra), valid)

    def test_unknown_or_busy_student_gets_the_service_code(self):
        cases = [("unknown", "1", 0, 404), ("not a number", "x", 0, 404), ("busy", self.uid, 1014, 1014)]
        for name, uid, mode, expected in cases:
            with self.subTest(name):
                self.calls.code = mode
                code, msg, data, extra = self.calls.start({"peerUid": uid})
                self.assertEqual(code, expected)
                self.assertIsNone(extra)

    def test_student_custom_info_names_the_student_itself(self):
        student = students()[0]
        call = self.calls.open_call(student, student["accid"])
        info = json.loads(self.calls.student_custom_info(call, student))
        self.assertEqual(info["sNimId"], student["accid"])
        self.assertEqual(info["servImId"], str(call["id"]))


if __name__ == "__main__":
    unittest.main()
