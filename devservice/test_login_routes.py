"""The sign-in accounts of the development service: codes, their lifetime, sessions."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import login_routes  # noqa: E402


def teachers():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "teachers.json"),
              encoding="utf-8") as f:
        return json.load(f)


class FakeRequest:
    def __init__(self, headers):
        self.headers = headers


class AccountsTest(unittest.TestCase):
    def setUp(self):
        self.now = 1000.0
        self.data = teachers()
        self.accounts = login_routes.Accounts(self.data, clock=lambda: self.now)
        self.mobile = self.data["accounts"][1]["mobile"]
        self.code = self.data["sms_demo_code"]

    def test_code_is_accepted_only_while_fresh_after_a_request(self):
        lifetime = self.data["sms_code_lifetime_s"]
        cases = [
            ("no code requested", None, self.code, login_routes.EXPIRED_CODE),
            ("wrong code", 0, "000000", login_routes.WRONG_CODE),
            ("fresh", 0, self.code, None),
            ("last second", lifetime, self.code, None),
            ("expired", lifetime + 1, self.code, login_routes.EXPIRED_CODE),
        ]
        for name, age, code, expected in cases:
            with self.subTest(name):
                self.accounts.sent_codes.clear()
                if age is not None:
                    self.accounts.sent_codes[self.mobile] = self.now - age
                self.assertEqual(self.accounts.check_code(self.mobile, code), expected)

    def test_sessions_name_their_teacher_until_reset(self):
        account = self.accounts.by_mobile[self.mobile]
        token, auth = self.accounts.open_session(account)
        self.assertIs(self.accounts.session_account(FakeRequest({"token": token, "auth": auth})),
                      account)
        self.assertIsNone(self.accounts.session_account(FakeRequest({"token": token, "auth": "x"})))
        self.accounts.reset()
        self.assertIsNone(self.accounts.session_account(FakeRequest({"token": token, "auth": auth})))

    def test_second_teacher_is_known_to_the_hub(self):
        import hub_routes
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
                  encoding="utf-8") as f:
            accounts = {a["accid"] for a in hub_routes.directory(json.load(f))["accounts"]}
        for teacher in self.data["accounts"]:
            self.assertIn(teacher["accid"], accounts)


if __name__ == "__main__":
    unittest.main()
