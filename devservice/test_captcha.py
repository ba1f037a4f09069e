"""The captcha page: a fresh challenge per page, checks that the control passes or fails."""

import asyncio
import os
import re
import sys
import unittest

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import captcha  # noqa: E402


class CaptchaTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        captcha.add_routes(app)
        return app

    async def challenge(self):
        async with self.client.get("/accessory/geetest/") as reply:
            self.assertEqual(reply.status, 200)
            text = await reply.text()
        self.assertIn("OnGetJiYanParam", text)
        return re.search(r'data-challenge="([0-9a-f]+)"', text).group(1)

    async def check(self, challenge):
        async with self.client.post("/accessory/geetest/verify", json={"challenge": challenge}) as reply:
            return await reply.json()

    async def set_mode(self, mode):
        async with self.client.post("/_control/captcha", json={"mode": mode}) as reply:
            return reply.status

    async def test_passed_challenge_gives_the_four_values_once(self):
        challenge = await self.challenge()
        answer = await self.check(challenge)
        self.assertTrue(answer["passed"])
        self.assertEqual(set(answer["result"]),
                         {"geetest_challenge", "geetest_validate", "geetest_seccode", "gt-id"})
        self.assertEqual(answer["result"]["geetest_challenge"], challenge)
        self.assertFalse((await self.check(challenge))["passed"], "a challenge passes once")

    async def test_failed_and_unknown_challenges_give_nothing(self):
        self.assertEqual(await self.set_mode("fail"), 200)
        challenge = await self.challenge()
        self.assertEqual(await self.check(challenge), {"passed": False})
        await self.set_mode("pass")
        self.assertTrue((await self.check(challenge))["passed"], "a failed try can be retried")
        for bad in ("0" * 32, None, 5, ["x"]):
            with self.subTest(challenge=bad):
                self.assertEqual(await self.check(bad), {"passed": False})
        async with self.client.post("/accessory/geetest/verify", data="not json") as reply:
            self.assertEqual(await reply.json(), {"passed": False})

    async def test_silent_mode_never_answers(self):
        await self.set_mode("silent")
        challenge = await self.challenge()
        with self.assertRaises(asyncio.TimeoutError):
            await asyncio.wait_for(self.check(challenge), 0.3)

    async def test_unknown_mode_is_refused(self):
        self.assertEqual(await self.set_mode("maybe"), 400)


if __name__ == "__main__":
    unittest.main()
