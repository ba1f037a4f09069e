"""The call service of the development service: start replies and their
signature, the students it knows, busy students."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import call_routes  # noqa: E402
from signing import md5_hex  # noqa: E402
from test_hub import LIN, TEACHER  # noqa: E402
from test_hub_sig import SigTestCase  # noqa: E402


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
                # The IM id the lesson's recording activation sends back as its path.
                self.assertEqual(extra["channelName"], str(call_id))
                self.assertEqual(extra["sign"] == call_routes.reply_sign("k", extra), valid)

    def test_unknown_or_busy_student_gets_the_service_code(self):
        cases = [("unknown", "1", 0, 404), ("not a number", "x", 0, 404), ("busy", self.uid, 1014, 1014)]
        for name, uid, mode, expected in cases:
            with self.subTest(name):
                self.calls.code = mode
                code, msg, data, extra = self.calls.start({"peerUid": uid})
                self.assertEqual(code, expected)
                self.assertIsNone(extra)

    def test_start_chat_gives_a_known_students_account_and_refuses_others(self):
        self.assertEqual(self.calls.chat_peer(int(self.uid)),
                         (0, "", {"peerAccid": students()[0]["accid"]}))
        code, msg, data = self.calls.chat_peer(int(self.uid) + len(students()))
        self.assertEqual((code, data), (404, None))
        self.assertTrue(msg)

    def test_student_custom_info_names_the_student_itself(self):
        student = students()[0]
        call = self.calls.open_call(student, student["accid"])
        info = json.loads(self.calls.student_custom_info(call, student, "https://localhost:1/p.png"))
        self.assertEqual(info["sNimId"], student["accid"])
        self.assertEqual(info["sLogoUrl"], "https://localhost:1/p.png")
        self.assertEqual(info["servImId"], str(call["id"]))


if __name__ == "__main__":
    unittest.main()


class StudentSessionsTest(unittest.TestCase):
    """Simulated students in NetEase real-time sessions: they answer a teacher's
    session as their answer says, and ring the teacher on request."""

    def setUp(self):
        from hub_students import Students
        from test_hub import LIN, TEACHER
        from test_hub_fuzz import Recorder, demo_hub
        import hub_frames
        self.lin, self.frames_of = LIN, hub_frames
        self.hub = demo_hub()
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
                  encoding="utf-8") as f:
            self.students = Students(self.hub, json.load(f), 0, schedule=lambda delay, action: action())
        self.students.start()
        self.teacher = Recorder()
        self.hub.enter(self.teacher, TEACHER)

    def of_type(self, frame_type):
        return [f for f in self.teacher.frames if f["type"] == frame_type]

    def test_a_student_answers_a_session_as_told(self):
        cases = [("accept", [True]), ("refuse", [False]), ("ignore", [])]
        for answer, acks in cases:
            with self.subTest(answer):
                self.teacher.frames.clear()
                self.students.answers[self.lin] = answer
                start = self.frames_of.make_frame("rts_start", 1, to=self.lin, channel_type=5,
                                                  custom_info="{}", channel_id="")
                self.hub.receive(self.teacher, self.frames_of.dumps(start))
                self.assertEqual(self.of_type("rts_start_result")[0]["code"], 200)
                self.assertEqual([f["accept"] for f in self.of_type("rts_ack_notify")], acks)

    def test_a_students_messages_are_named_apart_from_the_last_runs(self):
        from hub_students import Students
        from test_hub_fuzz import Recorder, demo_hub
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
                  encoding="utf-8") as f:
            data = json.load(f)
        ids = []
        for _ in range(2):
            hub, teacher = demo_hub(), Recorder()
            students = Students(hub, data, 0, schedule=lambda delay, action: action())
            students.start()
            hub.enter(teacher, self.teacher.account)
            students.students[self.lin].send(self.teacher.account, 0, "hello")
            ids.append([f["msg"]["client_msg_id"] for f in teacher.frames if f["type"] == "msg"])
        self.assertEqual([len(run) for run in ids], [1, 1])
        self.assertNotEqual(ids[0], ids[1])

    def test_a_student_rings_the_teacher_with_its_own_account(self):
        student = self.students.students[self.lin]
        self.assertTrue(student.start_session(self.teacher.account, '{"sNimId":"%s"}' % self.lin))
        code, session_id = student.last_session_result()
        self.assertEqual(code, 200)
        notice = self.of_type("rts_start_notify")[0]
        self.assertEqual((notice["session_id"], notice["from_id"]), (session_id, self.lin))


class StudentRingPortraitTest(SigTestCase):
    """A student's ring names the student's portrait, which the service serves."""

    async def ring(self, vendor):
        async with self.session.post(self.origin + "/_control/calls/students/%s/call" % LIN,
                                     json={"to": TEACHER, "vendor": vendor}, ssl=self.ssl) as response:
            self.assertEqual(response.status, 200)

    async def test_either_vendors_ring_names_the_students_portrait(self):
        rings = [("agora", self.sig, "sig_invite_received", "extra"),
                 ("netease", self.login, "rts_start_notify", "custom_info")]
        for vendor, enter, frame_type, field in rings:
            with self.subTest(vendor):
                teacher = await enter(TEACHER)
                await self.ring(vendor)
                portrait = json.loads((await teacher.wait(frame_type, from_id=LIN))[field])["sLogoUrl"]
                self.assertEqual(portrait, self.origin + "/static/portrait/%s.png" % LIN)
                async with self.session.get(portrait, ssl=self.ssl) as response:
                    self.assertEqual((response.status, (await response.read())[:4]), (200, b"\x89PNG"))
                await teacher.ws.close()

    async def test_a_netease_ring_names_the_calls_channel(self):
        # The teacher's lesson start reports this channel; an empty one left the lesson without it.
        teacher = await self.login(TEACHER)
        async with self.session.post(self.origin + "/_control/calls/students/%s/call" % LIN,
                                     json={"to": TEACHER, "vendor": "netease"}, ssl=self.ssl) as response:
            answer = await response.json()
        notice = await teacher.wait("rts_start_notify", from_id=LIN)
        self.assertTrue(notice["channel_id"])
        self.assertEqual(notice["channel_id"], answer.get("channel"))
        await teacher.ws.close()
