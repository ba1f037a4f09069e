"""Hub tokens at the hub: every family's login takes a live token of the account itself,
and a connection goes when its token ends."""

import os
import sys
import time
import unittest
import unittest.mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hub_routes  # noqa: E402
import hub_tokens  # noqa: E402
import server  # noqa: E402
from test_hub import TEACHER, WU, HubTestCase  # noqa: E402

FAMILIES = ("im", "sig", "room", "zego")
SIGN_IN = ("sign-in token", "sign-in auth")


class HubTokensTest(HubTestCase):
    def zego_credentials(self, family):
        """What a family asks for besides the token: the ZEGO application's id and sign."""
        if family != "zego":
            return {}
        app_id, app_sign = self.app[server.STATE]["settings"]["zego_app"]
        return {"app_id": app_id, "app_sign": app_sign}

    async def family_login(self, family, token, client_type=4):
        client = await self.connect()
        fields = dict(self.zego_credentials(family), account=TEACHER, family=family, client_type=client_type)
        if token is not None:
            fields["token"] = token
        return client, await client.request("login", "login_result", **fields)

    async def test_every_family_takes_only_a_live_token_of_the_account_itself(self):
        own, others = await self.token(TEACHER), await self.token(WU)
        cases = [("no token", None, 302), ("another account's token", others, 302), ("its own token", own, 200)]
        with self.assertLogs("hub", "WARNING"):
            for family in FAMILIES:
                for name, token, code in cases:
                    with self.subTest(family=family, token=name):
                        client, result = await self.family_login(family, token)
                        self.assertEqual(result["code"], code, result)
                        if code != 200:
                            self.assertEqual(await client.closed(), 1008)

    async def test_a_connection_of_any_family_closes_when_its_token_ends(self):
        tokens = self.hub_state["tokens"]
        ends = [
            ("logout", lambda: tokens.end_sign_in(SIGN_IN)),
            ("a new sign-in", lambda: tokens.end_sign_ins(TEACHER, keep=("next", "sign-in"))),
            ("newer tokens", lambda: [tokens.issue(TEACHER) for _ in range(hub_tokens.KEPT_PER_ACCOUNT)]),
        ]
        for name, end in ends:
            with self.subTest(name):
                token = tokens.issue(TEACHER, SIGN_IN)
                ending = [(await self.family_login(family, token))[0] for family in FAMILIES]
                # A client of the account with a token of its own stays.
                staying, _ = await self.family_login("im", tokens.issue(TEACHER), client_type=16)
                with self.assertLogs("hub", "WARNING"):
                    end()
                    for client in ending:
                        self.assertEqual(await client.closed(), 1008)
                if name != "newer tokens":
                    await staying.fence()
                state = await self.control("state")
                self.assertEqual(state["online"].get(TEACHER, []), [] if name == "newer tokens" else [16])
                await staying.ws.close()

    async def test_a_connection_closes_when_its_token_expires(self):
        tokens = self.hub_state["tokens"]
        with unittest.mock.patch.object(hub_routes, "LOGIN_SECONDS", 0.2):
            clients = [(await self.family_login(family, await self.token(TEACHER)))[0] for family in FAMILIES]
            with self.assertLogs("hub", "WARNING"):
                tokens.clock = lambda: time.monotonic() + hub_tokens.LIFETIME_SECONDS
                for client in clients:
                    self.assertEqual(await client.closed(), 1008)


if __name__ == "__main__":
    unittest.main()
