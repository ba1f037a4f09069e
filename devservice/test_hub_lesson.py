"""Simulated students in a lesson's data channels: every command a client sends on a
signalling channel or an RTS conference comes back from the student once, in order."""

import asyncio
import hashlib
import os
import re
import struct
import sys
import unittest

import aiohttp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hub_lesson  # noqa: E402
import lesson_services  # noqa: E402
from test_hub import LIN, TEACHER, WU  # noqa: E402
from test_hub_sig import SigTestCase  # noqa: E402

COMMANDS = ["draw %d" % i for i in range(20)]


async def answers(client, frame_type, field):
    """The texts of that frame type the client got from the student, after a fence
    that follows the student's answer to the last command."""
    await client.wait(frame_type, **{field: COMMANDS[-1]})
    await client.fence()
    return [f[field] for f in client.frames if f["type"] == frame_type and f["from_id"] == LIN]


class LessonStudentTest(SigTestCase):
    async def test_a_student_in_a_signalling_channel_answers_each_command_once(self):
        teacher = await self.sig(TEACHER)
        joined = await teacher.request("sig_channel_join", "sig_channel_join_result", channel="lesson-7")
        self.assertEqual(joined["code"], 200)
        reply = await self.control("students/%s/lesson/sig" % LIN, {"channel": "lesson-7"})
        self.assertEqual(reply["code"], 200)
        self.assertEqual((await self.control("sig/state"))["channels"]["lesson-7"], sorted([TEACHER, LIN]))
        for text in COMMANDS:
            await teacher.send("sig_channel_msg", channel="lesson-7", msg=text)
        self.assertEqual(await answers(teacher, "sig_channel_msg", "msg"), COMMANDS)

    async def test_a_student_in_a_conference_answers_each_command_once(self):
        teacher = await self.login(TEACHER)
        created = await teacher.request("rts_create_conf", "rts_create_conf_result", name="lesson-8")
        self.assertEqual(created["code"], 200)
        joined = await teacher.request("rts_join_conf", "rts_join_conf_result", name="lesson-8")
        reply = await self.control("students/%s/lesson/rts" % LIN, {"name": "lesson-8"})
        self.assertEqual((reply["code"], reply["session_id"]), (200, joined["session_id"]))
        for text in COMMANDS:
            await teacher.send("rts_data", session_id=joined["session_id"], data=text)
        self.assertEqual(await answers(teacher, "rts_data_notify", "data"), COMMANDS)

    async def test_students_answer_clients_only_and_refuse_bad_requests(self):
        for path, body, status in (("students/nobody/lesson/sig", {"channel": "c"}, 404),
                                   ("students/%s/lesson/sig" % LIN, {"channel": "a/b"}, 400),
                                   ("students/%s/lesson/rts" % LIN, {}, 400)):
            async with self.session.post(self.origin + "/_control/hub/" + path, json=body,
                                         ssl=self.ssl) as response:
                self.assertEqual(response.status, status, path)
        reply = await self.control("students/%s/lesson/rts" % LIN, {"name": "no-such"})
        self.assertEqual(reply["code"], 404)
        wu = await self.sig(WU)
        await wu.request("sig_channel_join", "sig_channel_join_result", channel="lesson-9")
        await self.control("students/%s/lesson/sig" % LIN, {"channel": "lesson-9"})
        await self.control("students/s_zhao_ming/lesson/sig", {"channel": "lesson-9"})
        await wu.send("sig_channel_msg", channel="lesson-9", msg="from a client")
        await wu.wait("sig_channel_msg", from_id=LIN)
        await wu.fence()
        # The two students answer the client, never each other.
        self.assertEqual(sorted(f["from_id"] for f in wu.frames if f["type"] == "sig_channel_msg"),
                         sorted([LIN, "s_zhao_ming"]))


class LessonStudentAnswersTest(SigTestCase):
    async def record_file(self, channel):
        async with self.session.get(self.origin + "/tablet/external/channel/%s.gz" % channel,
                                    ssl=self.ssl) as response:
            return response.status, await response.read()

    async def test_the_student_answers_a_course_start_and_a_version_and_leaves_at_the_end(self):
        await self.control("lesson/version", {"version": 21})
        teacher = await self.sig(TEACHER)
        await teacher.request("sig_channel_join", "sig_channel_join_result", channel="call-9")
        await self.control("students/%s/lesson/sig" % LIN, {"channel": "call-9"})
        await teacher.send("sig_channel_msg", channel="call-9", msg="7:5551,1700000000;")
        await teacher.wait("sig_channel_msg", msg="12:5551;")
        await teacher.send("sig_channel_msg", channel="call-9", msg="13:13,1;")
        await teacher.wait("sig_channel_msg", msg="13:21,2;")
        sent = await self.control("students/%s/lesson/send" % LIN, {"text": "25:0.5,0.5;"})
        self.assertEqual(sent["channels"], 1)
        await teacher.wait("sig_channel_msg", msg="25:0.5,0.5;")
        await teacher.send("sig_channel_msg", channel="call-9", msg="8:5551;")
        await teacher.fence()
        received = await self.control("students/%s/lesson/received" % LIN)
        self.assertEqual(received["texts"], ["7:5551,1700000000;", "13:13,1;", "8:5551;"])
        for _ in range(50):
            if LIN not in (await self.control("sig/state"))["channels"].get("call-9", []):
                break
            await asyncio.sleep(0.02)
        self.assertEqual((await self.control("sig/state"))["channels"]["call-9"], [TEACHER])

        status, data = await self.record_file("call-9")
        self.assertEqual(status, 200)
        texts, at = [], 0
        while at < len(data):
            length = struct.unpack_from("<i", data, at)[0]
            texts.append(data[at + 8:at + length].decode())
            at += length
        self.assertEqual(texts, ["7:5551,1700000000;", "12:5551;", "13:13,1;", "13:21,2;", "25:0.5,0.5;",
                                 "8:5551;"])

    async def test_an_unknown_record_file_is_not_found(self):
        self.assertEqual((await self.record_file("nobody"))[0], 404)
        self.assertEqual((await self.record_file("x"))[0], 404)


class AnswerTextTest(unittest.TestCase):
    def test_answers(self):
        cases = [
            ("7:42,100;", (["12:42;"], False)),
            ("1:0.5,0.5;7:42,100;13:13,0;", (["12:42;", "13:13,2;"], False)),
            ("8:42;", ([], True)),
            ("8", ([], True)),
            ("18:;", (["18:;"], False)),
            ("17:1,2;", (["17:1,2;"], False)),
            ("88:;", (["88:;"], False)),
        ]
        for text, expected in cases:
            self.assertEqual(hub_lesson.answer_text(text, 13), expected, text)


class LessonStudentJoinsConnectedCallsTest(SigTestCase):
    async def channel_members(self, channel):
        for _ in range(100):
            members = (await self.control("sig/state"))["channels"].get(channel, [])
            if LIN in members:
                break
            await asyncio.sleep(0.02)
        return members

    async def test_the_student_joins_the_channel_of_a_call_that_connects_either_way(self):
        teacher = await self.sig(TEACHER)
        await self.control("students/%s/sig_answer" % LIN, {"answer": "accept"})
        await teacher.request("sig_invite", "sig_invite_result", channel="call-to-lin", to=LIN)
        await teacher.wait("sig_invite_accepted", channel="call-to-lin")
        self.assertEqual(await self.channel_members("call-to-lin"), [LIN])

        await self.control("students/%s/sig_invite" % LIN, {"to": TEACHER, "channel": "call-from-lin"})
        await teacher.wait("sig_invite_received", channel="call-from-lin")
        await teacher.request("sig_invite_accept", "sig_invite_answer_result", channel="call-from-lin", to=LIN)
        self.assertEqual(await self.channel_members("call-from-lin"), [LIN])

    async def test_a_refused_call_leaves_the_student_outside(self):
        teacher = await self.sig(TEACHER)
        await self.control("students/%s/sig_answer" % LIN, {"answer": "refuse"})
        await teacher.request("sig_invite", "sig_invite_result", channel="call-refused", to=LIN)
        await teacher.wait("sig_invite_refused", channel="call-refused")
        self.assertNotIn("call-refused", (await self.control("sig/state"))["channels"])

    async def test_the_student_leaves_when_the_client_leaves(self):
        teacher = await self.sig(TEACHER)
        await teacher.request("sig_channel_join", "sig_channel_join_result", channel="call-left")
        await self.control("students/%s/lesson/sig" % LIN, {"channel": "call-left"})
        await teacher.request("sig_channel_leave", "sig_channel_leave_result", channel="call-left")
        for _ in range(100):
            if "call-left" not in (await self.control("sig/state"))["channels"]:
                break
            await asyncio.sleep(0.02)
        self.assertNotIn("call-left", (await self.control("sig/state"))["channels"])


class LessonStudentFollowsNeteaseCallsTest(SigTestCase):
    async def call_session(self, teacher, student_calls):
        """The session of a NetEase call between the teacher and the student, connected."""
        if student_calls:
            async with self.session.post(self.origin + "/_control/calls/students/%s/call" % LIN,
                                         json={"to": TEACHER, "vendor": "netease"}, ssl=self.ssl) as response:
                self.assertEqual(response.status, 200)
            session_id = (await teacher.wait("rts_start_notify", from_id=LIN))["session_id"]
            await teacher.request("rts_ack", "rts_ack_result", session_id=session_id, channel_type=5,
                                  accept=True)
        else:
            started = await teacher.request("rts_start", "rts_start_result", to=LIN, channel_type=5)
            session_id = started["session_id"]
        await teacher.wait("rts_connect_notify", session_id=session_id)
        return session_id

    async def test_the_student_answers_in_the_session_of_a_call_that_connects_either_way(self):
        for student_calls in (False, True):
            with self.subTest(student_calls=student_calls):
                teacher = await self.login(TEACHER)
                session_id = await self.call_session(teacher, student_calls)
                for text in COMMANDS:
                    await teacher.send("rts_data", session_id=session_id, data=text)
                self.assertEqual(await answers(teacher, "rts_data_notify", "data"), COMMANDS)
                await teacher.request("rts_hangup", "rts_hangup_result", session_id=session_id)
                await teacher.ws.close()

    async def test_the_student_takes_a_course_start_and_stops_answering_at_the_end(self):
        teacher = await self.login(TEACHER)
        session_id = await self.call_session(teacher, False)
        await teacher.send("rts_data", session_id=session_id, data="7:5551,1700000000;")
        await teacher.wait("rts_data_notify", data="12:5551;")
        await teacher.send("rts_data", session_id=session_id, data="8:5551;")
        await teacher.send("rts_data", session_id=session_id, data="after the end")
        await teacher.fence()
        self.assertEqual([f["data"] for f in teacher.frames if f["type"] == "rts_data_notify"], ["12:5551;"])

    async def test_the_student_joins_the_conference_named_after_its_connected_call(self):
        await self.control("students/%s/sig_answer" % LIN, {"answer": "accept"})
        sig = await self.sig(TEACHER)
        await sig.request("sig_invite", "sig_invite_result", channel="call-conf", to=LIN)
        await sig.wait("sig_invite_accepted", channel="call-conf")
        teacher = await self.login(TEACHER)
        for name in ("other-conf", "call-conf"):
            await teacher.request("rts_create_conf", "rts_create_conf_result", name=name)
            joined = await teacher.request("rts_join_conf", "rts_join_conf_result", name=name)
        await teacher.wait("rts_member_notify", session_id=joined["session_id"], accid=LIN, change=0)
        for text in COMMANDS:
            await teacher.send("rts_data", session_id=joined["session_id"], data=text)
        self.assertEqual(await answers(teacher, "rts_data_notify", "data"), COMMANDS)
        self.assertEqual([f["session_id"] for f in teacher.frames if f["type"] == "rts_member_notify"],
                         [joined["session_id"]])


class LessonStudentFetchesPicturesTest(SigTestCase):
    async def store(self, key, data):
        form = aiohttp.FormData()
        form.add_field("token", "dev-token")
        form.add_field("key", key)
        form.add_field("file", data, filename=key)
        async with self.session.post(self.origin + "/qiniu/", data=form, ssl=self.ssl) as response:
            self.assertEqual(response.status, 200, await response.text())

    async def test_the_student_fetches_each_announced_picture_from_the_cloud_store(self):
        data = b"\x89PNG picture of page 3"
        key = "PC_rtst_pic_page3_leaf3_42_1700000000000"
        await self.store(key, data)
        address = self.origin + "/qiniu-objects/" + key
        async with self.session.get(address, ssl=self.ssl) as response:
            self.assertEqual((response.status, await response.read()), (200, data))
        teacher = await self.sig(TEACHER)
        await teacher.request("sig_channel_join", "sig_channel_join_result", channel="call-11")
        await self.control("students/%s/lesson/sig" % LIN, {"channel": "call-11"})
        other_host = address.replace("localhost", "127.0.0.1")
        await teacher.send("sig_channel_msg", channel="call-11",
                           msg="5:0;6:%s;6:%s;6:%s/qiniu-objects/nothing;" % (address, other_host, self.origin))
        await teacher.wait("sig_channel_msg", from_id=LIN)
        got = (await self.control("students/%s/lesson/pictures" % LIN))["pictures"]
        self.assertEqual([(p["url"], p["status"], p["size"]) for p in got],
                         [(address, 200, len(data)), (other_host, 404, 0),
                          (self.origin + "/qiniu-objects/nothing", 404, 0)])
        self.assertEqual(got[0]["sha256"], hashlib.sha256(data).hexdigest())


class StudentActionsTest(unittest.TestCase):
    def test_each_action_is_the_text_a_students_client_sends(self):
        cases = [
            ("draw", {}, "25:0.2,0.2;26:0.4,0.3;26:0.6,0.5;27:0.6,0.5;"),
            ("undo", {}, "15:;"),
            ("clear", {}, "17:;"),
            ("page", {"kind": 1, "page": 3}, "23:3;"),
            ("page", {}, "22:0;"),
            ("page", {"kind": 3, "page": 1}, None),
            ("page", {"kind": 2, "page": 201}, None),
            ("page", {"kind": 2, "page": True}, None),
            ("picture", {}, "6:https://h:1/files/pages/stu_rtsp_pic_page1_leaf1.png;"),
            ("recharge", {}, "10:;"),
            ("end", {}, "8:0;"),
            ("fly", {}, None),
        ]
        for action, body, text in cases:
            self.assertEqual(hub_lesson.action_text(action, body, "https://h:1"), text, (action, body))
        self.assertRegex(hub_lesson.action_text("sync", {}, ""), r"^53:[0-9]{13};$")
        self.assertEqual(hub_lesson.action_text("picture", {}, "https://h:1", 12),
                         "6:https://h:1/files/pages/stu_rtsp_pic_page12_leaf12.png;")

    def test_a_withheld_receipt_leaves_the_start_unanswered_and_not_echoed(self):
        self.assertEqual(hub_lesson.answer_text("7:42,100;", 13, withhold_start=True), ([], False))
        self.assertEqual(hub_lesson.answer_text("7:42,100;13:1,1;", 13, withhold_start=True),
                         (["13:13,2;"], False))


class StudentLinkTest(SigTestCase):
    async def in_lesson(self, channel):
        teacher = await self.sig(TEACHER)
        await teacher.request("sig_channel_join", "sig_channel_join_result", channel=channel)
        await self.control("students/%s/lesson/sig" % LIN, {"channel": channel})
        return teacher

    async def act(self, body):
        return await self.control("students/%s/lesson/act" % LIN, body)

    async def test_actions_reach_the_teacher_and_the_picture_is_served(self):
        teacher = await self.in_lesson("act-1")
        for body in ({"action": "draw"}, {"action": "page", "kind": 2, "page": 4}, {"action": "picture"}):
            sent = await self.act(body)
            self.assertEqual(sent["channels"], 1)
            await teacher.wait("sig_channel_msg", msg=sent["text"], from_id=LIN)
        address = sent["text"][2:-1]
        self.assertIn("rtsp", address)
        async with self.session.get(address, ssl=self.ssl) as response:
            self.assertEqual(response.status, 200)
            self.assertEqual((await response.read())[:8], b"\x89PNG\r\n\x1a\n")
        async with self.session.post(self.origin + "/_control/hub/students/%s/lesson/act" % LIN,
                                     json={"action": "fly"}, ssl=self.ssl) as response:
            self.assertEqual(response.status, 400)

    async def test_student_and_phone_pictures_take_the_lessons_pages_in_turn(self):
        next_phone_page = self.app[lesson_services.LESSONS]["lessons"].next_phone_page
        teacher = await self.in_lesson("7001")
        self.assertEqual(next_phone_page(7001), 1)
        pages = []
        for _ in range(2):
            sent = await self.act({"action": "picture"})
            await teacher.wait("sig_channel_msg", msg=sent["text"], from_id=LIN)
            pages.append(sent["text"])
            async with self.session.get(sent["text"][2:-1], ssl=self.ssl) as response:
                self.assertEqual((await response.read())[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual([re.search(r"_page([0-9]+)_leaf([0-9]+)\.png;$", text).groups() for text in pages],
                         [("2", "2"), ("3", "3")])
        self.assertEqual(next_phone_page(7001), 4)

    async def test_a_withholding_student_does_not_confirm_the_start(self):
        teacher = await self.in_lesson("act-2")
        self.assertTrue((await self.act({"action": "withhold_start"}))["withholding"])
        await teacher.send("sig_channel_msg", channel="act-2", msg="7:88,1700000000;")
        await teacher.send("sig_channel_msg", channel="act-2", msg="marker")
        await teacher.wait("sig_channel_msg", msg="marker", from_id=LIN)
        self.assertEqual(await self.nothing_of_text(teacher, "12:88;"), [])
        self.assertFalse((await self.act({"action": "withhold_start", "on": False}))["withholding"])
        await teacher.send("sig_channel_msg", channel="act-2", msg="7:89,1700000000;")
        await teacher.wait("sig_channel_msg", msg="12:89;", from_id=LIN)

    async def nothing_of_text(self, client, text):
        await client.fence()
        return [f for f in client.frames if f["type"] == "sig_channel_msg" and f["msg"] == text]

    async def test_a_student_that_drops_and_returns_tells_the_teacher(self):
        teacher = await self.in_lesson("act-3")
        self.assertEqual((await self.act({"action": "drop"}))["channels"], ["act-3"])
        await teacher.wait("sig_user_left", channel="act-3", account=LIN)
        # Gone from signalling: the teacher's "student left" message gets no answer.
        await teacher.send("sig_instant_msg", to=LIN, msg='{"code":2,"msg":"1"}')
        self.assertEqual(await self.nothing_of(teacher, "sig_instant_msg"), [])
        self.assertEqual((await self.act({"action": "rejoin"}))["channels"], ["act-3"])
        back = await teacher.wait("sig_instant_msg", from_id=LIN)
        self.assertEqual(hub_lesson.link_code(back["msg"]), 3)
        self.assertIn(LIN, (await self.control("sig/state"))["channels"]["act-3"])
        # Back in its channel, it answers the teacher's 2 with 3.
        teacher.frames.clear()
        await teacher.send("sig_instant_msg", to=LIN, msg='{"code":2,"msg":"1"}')
        answer = await teacher.wait("sig_instant_msg", from_id=LIN)
        self.assertEqual(hub_lesson.link_code(answer["msg"]), 3)

    async def test_a_student_waits_in_its_channel_while_the_teachers_link_is_lost(self):
        lost = await self.in_lesson("act-5")
        await lost.ws.close()
        # Back on a new link, the teacher finds the student still there to answer her 2.
        teacher = await self.sig(TEACHER)
        await teacher.request("sig_channel_join", "sig_channel_join_result", channel="act-5")
        await teacher.send("sig_instant_msg", to=LIN, msg='{"code":2,"msg":"1"}')
        answer = await teacher.wait("sig_instant_msg", from_id=LIN)
        self.assertEqual(hub_lesson.link_code(answer["msg"]), 3)
        self.assertEqual((await self.control("sig/state"))["channels"]["act-5"], sorted([TEACHER, LIN]))

    async def test_a_student_that_leaves_its_channel_comes_back_to_it(self):
        teacher = await self.in_lesson("act-4")
        self.assertEqual((await self.act({"action": "leave"}))["channels"], ["act-4"])
        await teacher.wait("sig_user_left", channel="act-4", account=LIN)
        self.assertEqual((await self.control("sig/state"))["channels"]["act-4"], [TEACHER])
        await self.act({"action": "rejoin"})
        await teacher.wait("sig_instant_msg", from_id=LIN)
        self.assertEqual((await self.control("sig/state"))["channels"]["act-4"], sorted([TEACHER, LIN]))
