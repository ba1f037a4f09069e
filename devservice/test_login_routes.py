"""The sign-in accounts of the development service: codes, their lifetime, sessions."""

import json
import os
import sys
import unittest
import unittest.mock
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hub_tokens  # noqa: E402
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


class SignInRequest:
    """A request of the signed-in client, for the route functions themselves."""

    scheme, host = "https", "localhost:1"

    def __init__(self, app, sign_in=(None, None)):
        self.app = app
        self.headers = {"token": sign_in[0], "auth": sign_in[1]}


class HubTokensEndWithTheirSignInTest(unittest.IsolatedAsyncioTestCase):
    def setUp(self):
        self.now = 0.0
        self.data = teachers()
        self.account = self.data["accounts"][0]
        self.tokens = hub_tokens.TokenBook([self.account["accid"]], clock=lambda: self.now)
        self.app = {login_routes.LOGIN: {"accounts": login_routes.Accounts(self.data),
                                         "hub_tokens": lambda: self.tokens}}

    async def sign_in(self):
        body = urllib.parse.urlencode({"mobile": self.account["mobile"], "password": self.account["password"],
                                       "source": "1", "countryId": "86"})
        data = json.loads((await login_routes.sign_in(SignInRequest(self.app), body)).text)["data"]
        sign_in = (data["token"], data["auth"])
        reply = await login_routes.vendor_tokens(SignInRequest(self.app, sign_in), "")
        return sign_in, json.loads(reply.text)["data"]["token"]

    def valid(self, token):
        return self.tokens.check(self.account["accid"], token)

    async def test_logout_expiry_and_the_next_sign_in_end_a_token(self):
        first, first_token = await self.sign_in()
        second, second_token = await self.sign_in()
        self.assertEqual((self.valid(first_token), self.valid(second_token)), (False, True))
        await login_routes.logout(SignInRequest(self.app, second), "")
        self.assertFalse(self.valid(second_token))

        _, third_token = await self.sign_in()
        request = SignInRequest(self.app)

        async def body():
            return {"mobile": self.account["mobile"]}

        with unittest.mock.patch.object(login_routes, "json_object", lambda _: body()):
            await login_routes.control_expire(request)
        self.assertFalse(self.valid(third_token))

        _, fourth_token = await self.sign_in()
        self.now += hub_tokens.LIFETIME_SECONDS
        self.assertFalse(self.valid(fourth_token))


if __name__ == "__main__":
    unittest.main()
