"""The HTML5 presentation page: its script interface, its audio and its misbehaviours."""

import asyncio
import io
import os
import sys
import unittest
import wave

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import h5_presentation  # noqa: E402

PAGE = "/h5/presentation/index.html"


class H5PresentationTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        h5_presentation.add_routes(app)
        return app

    async def set_mode(self, mode):
        async with self.client.post("/_control/h5_presentation", json={"mode": mode}) as reply:
            return reply.status

    async def state(self):
        async with self.client.get("/_control/h5_presentation") as reply:
            return await reply.json()

    async def test_the_page_offers_what_the_program_calls_and_calls_ppt(self):
        async with self.client.get(PAGE) as reply:
            self.assertEqual(reply.status, 200)
            text = await reply.text()
        for needed in ("Next: function", "Prev: function", "JumpToAnim: function",
                       "window.initAndroidPlatform", "'onSlideChange'", "'onMovToNxtAnim'",
                       "'onMovToPrvAnim'"):
            self.assertIn(needed, text)
        self.assertLess(text.index("<audio"), text.index("<script"), "the slide audio comes first")
        async with self.client.get("/h5/presentation/slide.wav") as reply:
            self.assertEqual(reply.status, 200)
            with wave.open(io.BytesIO(await reply.read())) as sound:
                self.assertEqual(sound.getnframes() // sound.getframerate(),
                                 h5_presentation.SLIDE_AUDIO_S)
        self.assertEqual((await self.state())["served"], 1)

    async def test_calls_are_recorded_and_bounded(self):
        call = {"call": "Next", "args": []}
        async with self.client.post("/h5/presentation/calls", json=call) as reply:
            self.assertEqual(reply.status, 200)
        for bad in ('[1]', '{"call": 5, "args": []}', '{"call": "Next"}', "not json",
                    '{"call": "' + "x" * 5000 + '", "args": []}'):
            with self.subTest(body=bad[:40]):
                async with self.client.post("/h5/presentation/calls", data=bad) as reply:
                    self.assertIn(reply.status, (400, 413))
        for _ in range(h5_presentation.MAX_CALLS + 5):
            await self.client.post("/h5/presentation/calls", json={"call": "Prev", "args": []})
        calls = (await self.state())["calls"]
        self.assertEqual(len(calls), h5_presentation.MAX_CALLS)
        self.assertEqual(calls[-1], {"call": "Prev", "args": []})

    async def test_wild_mode_calls_with_slide_0_and_10_to_the_9(self):
        self.assertEqual(await self.set_mode("wild"), 200)
        async with self.client.get(PAGE) as reply:
            text = await reply.text()
        self.assertIn('data-mode="wild"', text)
        self.assertIn("tell('onSlideChange', 0)", text)
        self.assertIn("tell('onSlideChange', 1000000000)", text)
        self.assertEqual(await self.set_mode("sideways"), 400)
        self.assertEqual((await self.state())["mode"], "wild")

    async def test_a_page_that_never_loads_sends_its_start_only(self):
        await self.set_mode("never_loads")
        async with self.client.get(PAGE) as reply:
            self.assertEqual(reply.status, 200)
            start = await reply.content.read(64)
            self.assertTrue(start.startswith(b"<!DOCTYPE html>"))
            with self.assertRaises(asyncio.TimeoutError):
                await asyncio.wait_for(reply.content.read(), 0.3)
        await self.set_mode("normal")
        h5_presentation.reset(self.app)
        self.assertEqual(await self.state(), {"mode": "normal", "served": 0, "calls": []})


if __name__ == "__main__":
    unittest.main()
