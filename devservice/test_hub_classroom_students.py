"""Simulated students of a group class on the hub: entering with joining texts, hands,
camera reports, data requests, answers to the teacher, leaving; and the cut signalling link."""

import asyncio
import hashlib
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hub_routes  # noqa: E402
from test_hub import DEADLINE, TEACHER  # noqa: E402
from test_hub_sig import SigTestCase  # noqa: E402

ROOM = 7000123
CHANNEL = "class_123"
SUN = "c_sun_yue"


def command(text):
    return json.loads(text)["data"]


def room_command(number, **members):
    data = {"room_id": str(ROOM), "command": number}
    data.update(members)
    return json.dumps({"type": 10, "data": data})


class ClassStudentsTest(SigTestCase):
    async def teacher_in_class(self):
        teacher = await self.login(TEACHER)
        ticket = await teacher.request("chatroom_request_enter", "chatroom_request_enter_result", room_id=ROOM)
        entered = await teacher.request("chatroom_enter", "chatroom_enter_result", room_id=ROOM,
                                        enter_data=ticket["enter_data"])
        self.assertEqual(entered["code"], 200)
        sig = await self.sig(TEACHER)
        await sig.request("sig_channel_join", "sig_channel_join_result", channel=CHANNEL)
        return teacher, sig

    async def act(self, accid, action, **extra):
        return await self.control("classroom/students/%s/act" % accid, dict(room_id=ROOM, action=action, **extra))

    async def student_state(self, accid):
        state = await self.control("classroom/state")
        return next(s for s in state["students"] if s["accid"] == accid)

    async def test_nine_students_enter_with_joining_texts_and_act_as_their_clients(self):
        teacher, sig = await self.teacher_in_class()
        entered = await self.control("classroom/enter", {"room_id": ROOM, "count": 9, "channel": CHANNEL})
        self.assertEqual(len(entered["entered"]), 9)
        self.assertTrue(all(e == {"chatroom": 200, "channel": 200} for e in entered["entered"].values()))
        members = await teacher.request("chatroom_members", "chatroom_members_result", room_id=ROOM, offset=0,
                                        limit=20)
        joining = {m["account_id"]: json.loads(m["ext"]) for m in members["members"] if m["ext"]}
        self.assertEqual(len(joining), 9)
        self.assertEqual((joining[SUN]["userId"], joining[SUN]["nickName"], joining[SUN]["agora_uid"]),
                         ("3001", "孙悦", 3001))
        portrait = self.origin + "/static/portrait/%s.png" % SUN
        avatars = {m["account_id"]: m["avatar"] for m in members["members"]}
        self.assertEqual((joining[SUN]["portraitUrl"], avatars[SUN]), (portrait, portrait))

        self.assertEqual((await self.act(SUN, "hand_up"))["code"], 200)
        hand = (await teacher.wait("chatroom_msg"))["msg"]
        self.assertEqual((hand["from_id"], hand["msg_type"], command(hand["msg_attach"])["command"]),
                         (SUN, 100, 10))
        self.assertEqual((await self.act(SUN, "camera", on=False))["channels"], 1)
        self.assertEqual((await sig.wait("sig_channel_msg", from_id=SUN))["msg"], "56:3001,0;")
        await self.act("c_zhou_hang", "ask_data")
        self.assertEqual((await sig.wait("sig_channel_msg", from_id="c_zhou_hang"))["msg"], "52:;")

        # The teacher's commands: the room's, a notification to one member, the data address.
        for text in (room_command(20, lesson_id=88), room_command(2)):
            await teacher.request("chatroom_send_msg", "chatroom_send_msg_ack", room_id=ROOM,
                                  msg={"msg_type": 100, "msg_attach": text, "client_msg_id": "t%d" % len(text)})
        await teacher.request("send_sysmsg", "send_sysmsg_ack", sysmsg={
            "msg_type": 100, "to_account": SUN, "attach": room_command(19, lesson_id=88, uid=SUN),
            "client_msg_id": "n1"})
        self.app[hub_routes.HUB]["classroom_students"].fetch = lambda url: b"lesson data"
        await sig.request("sig_channel_msg", "sig_msg_result", channel=CHANNEL,
                          msg="36:;37:https://store.example/1765000000_7000123_tea.gz;", msg_id="m1")
        answer = await teacher.wait("sysmsg")
        self.assertEqual(answer["sysmsg"]["from_account"], SUN)
        self.assertEqual((command(answer["sysmsg"]["attach"])["command"],
                          command(answer["sysmsg"]["attach"])["is_speak"]), (3, False))
        await teacher.fence()
        await sig.request("echo", "echo", data="fence")

        state = await self.student_state(SUN)
        self.assertEqual([(c["transport"], c["data"]["command"]) for c in state["commands"]],
                         [("room", 20), ("room", 2), ("member", 19)])
        self.assertEqual(state["fetched"], [{
            "url": "https://store.example/1765000000_7000123_tea.gz", "status": 200, "size": 11,
            "sha256": hashlib.sha256(b"lesson data").hexdigest()}])

        left = await self.act(SUN, "leave")
        self.assertEqual((left["rooms"], left["channels"]), ([ROOM], [CHANNEL]))
        self.assertEqual((await sig.wait("sig_user_left", account=SUN))["channel"], CHANNEL)
        await teacher.fence()
        notes = [(f["notification"]["id"], f["notification"]["target"]) for f in teacher.frames
                 if f["type"] == "chatroom_notify"]
        self.assertEqual(sum(1 for n, _ in notes if n == 301), 10)  # the teacher and nine students
        self.assertEqual(notes[-1], (302, [SUN]))

    async def test_an_allowed_student_speaks_and_a_forbidden_one_stops(self):
        teacher, _ = await self.teacher_in_class()
        await self.control("classroom/enter", {"room_id": ROOM, "count": 2, "channel": CHANNEL})
        for number, uid in ((11, "c_zhou_hang"), (11, SUN), (23, SUN)):
            await teacher.request("chatroom_send_msg", "chatroom_send_msg_ack", room_id=ROOM, msg={
                "msg_type": 100, "msg_attach": room_command(number, uid=uid), "client_msg_id": "s%d%s" % (number, uid)})

        def said():
            return [(f["msg"]["from_id"], command(f["msg"]["msg_attach"])["command"])
                    for f in teacher.frames if f["type"] == "chatroom_msg"]
        while len(said()) < 3:
            teacher.frames.append(json.loads((await asyncio.wait_for(teacher.ws.receive(), DEADLINE)).data))
        self.assertEqual(sorted(said()), sorted([("c_zhou_hang", 17), (SUN, 17), (SUN, 18)]))

    async def test_a_state_query_is_answered_with_the_state_the_student_has_when_it_answers(self):
        teacher, _ = await self.teacher_in_class()
        await self.control("classroom/enter", {"room_id": ROOM, "count": 1, "channel": CHANNEL})
        # The answers wait until the actions taken meanwhile were said.
        held = []
        self.app[hub_routes.HUB]["students"].schedule = lambda delay, action: held.append(action)
        cases = [
            ((), (False, False)),
            (("hand_up",), (False, True)),
            (("hand_up", "hand_down"), (False, False)),
            (("hand_up", "speak"), (True, False)),
        ]
        for actions, (is_speak, is_handup) in cases:
            with self.subTest(actions=actions):
                await teacher.request("chatroom_send_msg", "chatroom_send_msg_ack", room_id=ROOM, msg={
                    "msg_type": 100, "msg_attach": room_command(2), "client_msg_id": "q%s" % "-".join(actions)})
                await teacher.fence()
                teacher.frames.clear()
                for action in actions:
                    self.assertEqual((await self.act(SUN, action))["code"], 200)
                while held:
                    held.pop(0)()
                answer = command((await teacher.wait("sysmsg"))["sysmsg"]["attach"])
                self.assertEqual((answer["command"], answer["is_speak"], answer["is_handup"]),
                                 (3, is_speak, is_handup))
                await self.act(SUN, "leave")
                await self.control("classroom/enter", {"room_id": ROOM, "count": 1, "channel": CHANNEL})

    async def test_a_student_asked_for_its_camera_joins_the_media_room_until_it_is_closed(self):
        _, sig = await self.teacher_in_class()
        await self.control("classroom/enter", {"room_id": ROOM, "count": 2, "channel": CHANNEL})

        async def media():
            state = await self.control("room/state")
            return [(m["account"], m["uid"]) for m in state["rooms"].get(CHANNEL, [])]

        # Another student's opening and a malformed one move no one.
        for text in ("54:3002,1;", "54:3001;", "1:;54:3001,0;"):
            await sig.request("sig_channel_msg", "sig_msg_result", channel=CHANNEL, msg=text, msg_id=text)
        self.assertEqual((await sig.wait("sig_channel_msg", from_id=SUN))["msg"], "56:3001,1;")
        self.assertEqual(sorted(await media()), [(SUN, 3001), ("c_zhou_hang", 3002)])
        self.assertEqual((await self.student_state(SUN))["media"], [CHANNEL])

        await sig.request("sig_channel_msg", "sig_msg_result", channel=CHANNEL, msg="55:3001;", msg_id="c1")
        await sig.request("echo", "echo", data="fence")
        self.assertEqual(await media(), [("c_zhou_hang", 3002)])
        left = await self.act("c_zhou_hang", "leave")
        self.assertEqual(left["channels"], [CHANNEL])
        self.assertEqual(await media(), [])
        self.assertEqual((await self.student_state(SUN))["media"], [])

    async def test_the_teachers_signalling_link_is_cut_and_the_students_see_her_go(self):
        _, sig = await self.teacher_in_class()
        await self.control("classroom/enter", {"room_id": ROOM, "count": 1, "channel": CHANNEL})
        dropped = await self.control("drop", {"account": TEACHER, "family": "sig"})
        self.assertEqual(dropped["dropped"], 1)
        await sig.closed()
        state = await self.control("sig/state")
        self.assertEqual(state["channels"][CHANNEL], [SUN])

    async def test_a_student_floods_the_room_with_texts_in_the_background(self):
        teacher, _ = await self.teacher_in_class()
        await self.control("classroom/enter", {"room_id": ROOM, "count": 1, "channel": CHANNEL})
        self.assertEqual((await self.act(SUN, "texts", count=300, length=20))["texts"], 300)

        def texts():
            return [f["msg"] for f in teacher.frames if f["type"] == "chatroom_msg" and f["msg"]["msg_type"] == 0]
        while len(texts()) < 300:
            teacher.frames.append(json.loads((await asyncio.wait_for(teacher.ws.receive(), DEADLINE)).data))
        self.assertTrue(all(t["from_id"] == SUN and len(t["msg_attach"]) == 20 for t in texts()))
        self.assertEqual(len({t["msg_attach"] for t in texts()}), 300)
        self.assertEqual((await self.student_state(SUN))["texts_said"], 300)

    async def test_bad_requests_are_refused(self):
        cases = [
            ("classroom/enter", {"room_id": "7000123"}),
            ("classroom/enter", {"room_id": ROOM, "count": 0}),
            ("classroom/enter", {"room_id": ROOM, "count": 99}),
            ("classroom/enter", {"room_id": ROOM, "channel": "../x"}),
            ("classroom/students/%s/act" % SUN, {"room_id": ROOM, "action": "fly"}),
            ("classroom/students/%s/act" % SUN, {"room_id": ROOM, "action": "camera", "on": "yes"}),
            ("classroom/students/%s/act" % SUN, {"room_id": ROOM, "action": "texts", "count": 0}),
            ("classroom/students/%s/act" % SUN, {"room_id": ROOM, "action": "texts", "count": "9"}),
            ("classroom/students/%s/act" % SUN, {"room_id": ROOM, "action": "texts", "length": 99999}),
            ("classroom/students/%s/act" % SUN, {"room_id": ROOM, "action": "texts", "seconds": 0}),
            ("drop", {"account": TEACHER, "family": "radio"}),
        ]
        for path, body in cases:
            with self.subTest(path=path, body=body):
                async with self.session.post(self.origin + "/_control/hub/" + path, json=body,
                                             ssl=self.ssl) as response:
                    self.assertEqual(response.status, 400)
        async with self.session.post(self.origin + "/_control/hub/classroom/students/s_nobody/act",
                                     json={"room_id": ROOM, "action": "hand_up"}, ssl=self.ssl) as response:
            self.assertEqual(response.status, 404)


if __name__ == "__main__":
    unittest.main()
