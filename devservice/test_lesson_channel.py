"""Lesson channels: the greeting, relaying to the other parties only, the checks on what is
relayed, and the drop and refuse controls."""

import json
import os
import sys

from aiohttp import WSMsgType, web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import websocket_channel  # noqa: E402

BASE = "/tablet/socket/channel/"


def command(text, user):
    return json.dumps({"msg": text, "type": "0", "userId": user})


class LessonChannelTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        websocket_channel.add_routes(app)
        return app

    async def join(self, channel, user):
        ws = await self.client.ws_connect(BASE + channel + "/" + user, autoping=False)
        greeting = json.loads((await ws.receive(timeout=5)).data)
        self.assertEqual(greeting, {"type": 1, "userId": user})
        return ws

    async def state(self):
        async with self.client.get("/_control/channel/state") as reply:
            return await reply.json()

    async def test_commands_reach_every_other_party_once_and_in_order(self):
        teacher = await self.join("c1", "42")
        student = await self.join("c1", "7")
        tablet = await self.join("c1", "8")
        elsewhere = await self.join("c2", "9")
        for index in range(20):
            await teacher.send_str(command("draw %d" % index, "42"))
        await teacher.send_str(command("fence", "42"))
        for party in (student, tablet):
            texts = []
            while True:
                text = json.loads((await party.receive(timeout=5)).data)["msg"]
                if text == "fence":
                    break
                texts.append(text)
            self.assertEqual(texts, ["draw %d" % i for i in range(20)])
        await elsewhere.send_str(command("probe", "9"))
        await elsewhere.ping(b"p")
        self.assertEqual((await elsewhere.receive(timeout=5)).type, WSMsgType.PONG,
                         "c2 heard nothing of c1, and the sender never hears itself")
        await teacher.ping(b"p")
        self.assertEqual((await teacher.receive(timeout=5)).type, WSMsgType.PONG)
        state = await self.state()
        self.assertEqual(state["c1"]["connects"], 3)
        self.assertEqual([p["relayed"] for p in state["c1"]["parties"]], [21, 0, 0])
        self.assertEqual(state["c1"]["parties"][0]["pings"], 1)

    async def test_what_is_not_the_sender_s_own_command_is_dropped(self):
        teacher = await self.join("c3", "42")
        student = await self.join("c3", "7")
        for text in ("not json", json.dumps([1]), command("forged", "7"),
                     json.dumps({"msg": "typed", "type": 0, "userId": "42"}),
                     json.dumps({"msg": 5, "type": "0", "userId": "42"})):
            await teacher.send_str(text)
        await teacher.send_str(command("real", "42"))
        self.assertEqual(json.loads((await student.receive(timeout=5)).data)["msg"], "real")

    async def test_paths_that_are_not_lessons_stay_an_echo(self):
        for path in ("44", "a/b/c", "c1/" + "x" * 65, "c1/..", "c1/"):
            with self.subTest(path=path):
                ws = await self.client.ws_connect(BASE + path)
                await ws.send_str("hello")
                self.assertEqual((await ws.receive(timeout=5)).data, "hello")
                await ws.close()

    async def test_drop_closes_the_parties_and_refuse_turns_connects_away(self):
        teacher = await self.join("c4", "42")
        async with self.client.post("/_control/channel/c4/drop", json={"code": 4000}) as reply:
            self.assertEqual((await reply.json())["dropped"], 1)
        closing = await teacher.receive(timeout=5)
        self.assertEqual((closing.type, closing.data), (WSMsgType.CLOSE, 4000))
        async with self.client.post("/_control/channel/c4/refuse", json={"refuse": True}) as reply:
            self.assertEqual(reply.status, 200)
        for _ in range(3):
            async with self.client.get(BASE + "c4/42") as reply:
                self.assertEqual(reply.status, 503)
        self.assertEqual((await self.state())["c4"]["refused"], 3)
        async with self.client.post("/_control/channel/c4/refuse", json={"refuse": False}):
            pass
        await self.join("c4", "42")
        for body in ({"refuse": 1}, {"code": 99}):
            name = "refuse" if "refuse" in body else "drop"
            async with self.client.post("/_control/channel/c4/" + name, json=body) as reply:
                self.assertEqual(reply.status, 400)

    async def test_a_full_channel_closes_further_parties(self):
        parties = [await self.join("c5", str(i)) for i in range(16)]
        extra = await self.client.ws_connect(BASE + "c5/99")
        message = await extra.receive(timeout=5)
        self.assertEqual(message.type, WSMsgType.CLOSE)
        self.assertEqual(extra.close_code, 1013)
        self.assertEqual(len((await self.state())["c5"]["parties"]), len(parties))

    async def test_the_simulated_student_answers_each_command_until_the_course_ends(self):
        teacher = await self.join("c6", "42")
        async with self.client.post("/_control/channel/c6/student", json={"user": "2001"}) as reply:
            self.assertEqual(reply.status, 200)
        for text in ("7:5551,1700000000;", "13:13,1;", "25:0.5,0.5;", "8:5551;", "after the end"):
            await teacher.send_str(command(text, "42"))
        await teacher.ping(b"fence")
        heard = []
        while (message := await teacher.receive(timeout=5)).type != WSMsgType.PONG:
            heard.append(json.loads(message.data))
        answers = ("12:5551;", "13:13,2;", "25:0.5,0.5;")
        self.assertEqual(heard, [json.loads(command(text, "2001")) for text in answers])
        self.assertIsNone((await self.state())["c6"]["student"])
        for body in ({"user": "a/b"}, {"user": 7}, {}):
            async with self.client.post("/_control/channel/c6/student", json=body) as reply:
                self.assertEqual(reply.status, 400, body)
