"""Simulated students in a lesson's data channels: every command a client sends on a
signalling channel or an RTS conference comes back from the student once, in order."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from test_hub import LIN, TEACHER, WU  # noqa: E402
from test_hub_sig import SigTestCase  # noqa: E402

COMMANDS = ["draw %d" % i for i in range(20)]


class LessonStudentTest(SigTestCase):
    async def answers(self, client, frame_type, field):
        """The texts of that frame type the client got from the student, after a fence
        that follows the student's answer to the last command."""
        await client.wait(frame_type, **{field: COMMANDS[-1]})
        await client.fence()
        return [f[field] for f in client.frames if f["type"] == frame_type and f["from_id"] == LIN]

    async def test_a_student_in_a_signalling_channel_answers_each_command_once(self):
        teacher = await self.sig(TEACHER)
        joined = await teacher.request("sig_channel_join", "sig_channel_join_result", channel="lesson-7")
        self.assertEqual(joined["code"], 200)
        reply = await self.control("students/%s/lesson/sig" % LIN, {"channel": "lesson-7"})
        self.assertEqual(reply["code"], 200)
        self.assertEqual((await self.control("sig/state"))["channels"]["lesson-7"], sorted([TEACHER, LIN]))
        for text in COMMANDS:
            await teacher.send("sig_channel_msg", channel="lesson-7", msg=text)
        self.assertEqual(await self.answers(teacher, "sig_channel_msg", "msg"), COMMANDS)

    async def test_a_student_in_a_conference_answers_each_command_once(self):
        teacher = await self.login(TEACHER)
        created = await teacher.request("rts_create_conf", "rts_create_conf_result", name="lesson-8")
        self.assertEqual(created["code"], 200)
        joined = await teacher.request("rts_join_conf", "rts_join_conf_result", name="lesson-8")
        reply = await self.control("students/%s/lesson/rts" % LIN, {"name": "lesson-8"})
        self.assertEqual((reply["code"], reply["session_id"]), (200, joined["session_id"]))
        for text in COMMANDS:
            await teacher.send("rts_data", session_id=joined["session_id"], data=text)
        self.assertEqual(await self.answers(teacher, "rts_data_notify", "data"), COMMANDS)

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
