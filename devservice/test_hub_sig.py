"""The hub's signalling and room families over the hub's secure WebSocket, with
simulated students driven by the test controls."""

import json
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hub_room  # noqa: E402
import hub_sig  # noqa: E402
from hub_students import FIRST_STUDENT_UID, Students  # noqa: E402
from test_hub import HE, HubTestCase, LIN, TEACHER, WU, CHEN  # noqa: E402
from test_hub_fuzz import Recorder, demo_hub, mutated_frames  # noqa: E402

TEMPLATES = [
    {"type": "sig_invite", "channel": "c1", "to": WU, "extra": "x"},
    {"type": "sig_invite", "channel": "c1", "to": LIN},
    {"type": "sig_invite_accept", "channel": "c1", "to": TEACHER, "uid": 0, "extra": ""},
    {"type": "sig_invite_refuse", "channel": "c1", "to": TEACHER, "uid": 0},
    {"type": "sig_invite_end", "channel": "c1", "to": WU, "uid": 0},
    {"type": "sig_channel_join", "channel": "c1"},
    {"type": "sig_channel_leave", "channel": "c1"},
    {"type": "sig_channel_msg", "channel": "c1", "msg": "m", "msg_id": "1"},
    {"type": "sig_instant_msg", "to": HE, "msg": "m", "msg_id": ""},
    {"type": "room_join", "channel": "r1", "uid": 0},
    {"type": "room_join", "channel": "r1", "uid": 9},
    {"type": "room_leave", "channel": "r1"},
    {"type": "room_volume", "channel": "r1", "volume": 20},
]


class SigTestCase(HubTestCase):
    async def join(self, account, family):
        client = await self.connect()
        result = await client.request("login", "login_result", account=account, token=await self.token(account),
                                      family=family)
        self.assertEqual((result["code"], result["family"]), (200, family), result)
        return client

    async def sig(self, account):
        return await self.join(account, "sig")

    async def nothing_of(self, client, *types):
        await client.fence()
        return [f for f in client.frames if f["type"] in types]


class Fuzz(unittest.TestCase):
    def test_mutated_frames_are_answered_and_members_stay_consistent(self):
        hub = demo_hub()
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
                  encoding="utf-8") as f:
            students = Students(hub, json.load(f), 0, schedule=lambda delay, action: action())
        students.start()
        sig, room = hub_sig.SigFamily(hub, students), hub_room.RoomFamily(hub, students)
        hub.register_family(hub_sig.SIG, sig)
        hub.register_family(hub_room.ROOM, room)
        parties = []
        for account in (TEACHER, WU, HE):
            for family in (hub_sig.SIG, hub_room.ROOM):
                party = Recorder()
                party.family = family
                hub.enter(party, account)
                parties.append(party)
        rng = random.Random(20261214)
        with self.assertLogs("hub", "WARNING"):
            for frame_type, text in mutated_frames(rng, TEMPLATES, 3000):
                party = rng.choice(parties)
                before = len(party.frames)
                hub.receive(party, text)
                if frame_type != "room_volume":
                    self.assertGreater(len(party.frames), before, text)
                for name, members in sig.channels.items():
                    self.assertTrue(members, name)
                    self.assertTrue(all(p.family == hub_sig.SIG for p in members), name)
                for name, members in room.rooms.items():
                    uids = [m.uid for m in members]
                    self.assertEqual(len(uids), len(set(uids)), name)
        for party in parties:
            for frame in party.frames:
                self.assertEqual(json.loads(json.dumps(frame)), frame)


class InvitationTest(SigTestCase):
    async def test_an_invitation_reaches_the_invited_account_only_with_the_inviter_the_hub_saw(self):
        teacher, wu, he = await self.sig(TEACHER), await self.sig(WU), await self.sig(HE)
        wu_im = await self.login(WU)
        result = await teacher.request("sig_invite", "sig_invite_result", channel="lesson-1", to=WU.upper(),
                                       extra='{"call":1}')
        self.assertEqual((result["code"], result["to"]), (200, WU))
        got = await wu.wait("sig_invite_received")
        self.assertEqual({k: got[k] for k in ("channel", "from_id", "to", "extra")},
                         {"channel": "lesson-1", "from_id": TEACHER, "to": WU, "extra": '{"call":1}'})
        self.assertEqual(await self.nothing_of(he, "sig_invite_received"), [])
        self.assertEqual(await self.nothing_of(wu_im, "sig_invite_received"), [])

        answer = await wu.request("sig_invite_accept", "sig_invite_answer_result", channel="lesson-1", to=TEACHER,
                                  uid=0, extra="ok")
        self.assertEqual(answer["code"], 200)
        accepted = await teacher.wait("sig_invite_accepted")
        self.assertEqual((accepted["from_id"], accepted["extra"]), (WU, "ok"))
        # Answered once: a second answer or an end finds nothing open.
        again = await wu.request("sig_invite_refuse", "sig_invite_answer_result", channel="lesson-1", to=TEACHER)
        self.assertEqual(again["code"], 404)

    async def test_the_inviter_ends_an_open_invitation(self):
        teacher, wu = await self.sig(TEACHER), await self.sig(WU)
        await teacher.request("sig_invite", "sig_invite_result", channel="c2", to=WU)
        ended = await teacher.request("sig_invite_end", "sig_invite_end_result", channel="c2", to=WU, uid=0)
        self.assertEqual(ended["code"], 200)
        self.assertEqual((await wu.wait("sig_invite_ended"))["from_id"], TEACHER)
        late = await wu.request("sig_invite_accept", "sig_invite_answer_result", channel="c2", to=TEACHER)
        self.assertEqual(late["code"], 404)

    async def test_invitations_that_cannot_arrive_are_answered_with_their_code(self):
        teacher = await self.sig(TEACHER)
        await self.login(HE)  # online in IM only: no signalling connection to reach
        for name, to, code in [("unknown", "nobody_here", 404), ("oneself", TEACHER, 414),
                               ("no signalling connection", HE, 408), ("offline student", CHEN, 408)]:
            with self.subTest(name):
                result = await teacher.request("sig_invite", "sig_invite_result", channel="c", to=to, extra="x")
                self.assertEqual((result["code"], result["extra"]), (code, "x"))

    async def test_simulated_students_answer_as_the_control_says(self):
        teacher = await self.sig(TEACHER)
        for answer, expected in [("accept", "sig_invite_accepted"), ("refuse", "sig_invite_refused"),
                                 ("ignore", None)]:
            with self.subTest(answer):
                await self.control("students/%s/sig_answer" % LIN, {"answer": answer})
                channel = "c-" + answer
                result = await teacher.request("sig_invite", "sig_invite_result", channel=channel, to=LIN)
                self.assertEqual(result["code"], 200)
                if expected:
                    got = await teacher.wait(expected, channel=channel)
                    self.assertEqual(got["from_id"], LIN)
                else:
                    await teacher.fence()
                    state = await self.control("sig/state")
                    self.assertIn([channel, TEACHER, LIN], state["invitations"])
                    self.assertEqual([f for f in teacher.frames if f.get("channel") == channel
                                      and f["type"] != "sig_invite_result"], [])
        received = (await self.control("sig/state"))["students"][LIN]
        self.assertEqual([f["from_id"] for f in received if f["type"] == "sig_invite_received"], [TEACHER] * 3)

    async def test_a_student_invites_the_client_who_sees_the_student_as_inviter(self):
        teacher = await self.sig(TEACHER)
        result = await self.control("students/%s/sig_invite" % LIN, {"to": TEACHER, "channel": "from-lin",
                                                                     "extra": "call"})
        self.assertEqual(result["code"], 200)
        got = await teacher.wait("sig_invite_received")
        self.assertEqual((got["from_id"], got["to"], got["channel"], got["extra"]),
                         (LIN, TEACHER, "from-lin", "call"))
        answer = await teacher.request("sig_invite_accept", "sig_invite_answer_result", channel="from-lin", to=LIN)
        self.assertEqual(answer["code"], 200)
        received = (await self.control("sig/state"))["students"][LIN]
        self.assertEqual(received[-1]["type"], "sig_invite_accepted")
        self.assertEqual(received[-1]["from_id"], TEACHER)


class ChannelTest(SigTestCase):
    async def test_channel_messages_reach_the_members_only(self):
        teacher, wu, he = await self.sig(TEACHER), await self.sig(WU), await self.sig(HE)
        joined = await teacher.request("sig_channel_join", "sig_channel_join_result", channel="room-1")
        self.assertEqual((joined["code"], joined["members"]), (200, []))
        joined = await wu.request("sig_channel_join", "sig_channel_join_result", channel="room-1")
        self.assertEqual(joined["members"], [TEACHER])
        self.assertEqual((await teacher.wait("sig_user_joined"))["account"], WU)

        sent = await teacher.request("sig_channel_msg", "sig_msg_result", channel="room-1", msg="draw 1",
                                     msg_id="m1")
        self.assertEqual((sent["code"], sent["msg_id"]), (200, "m1"))
        got = await wu.wait("sig_channel_msg")
        self.assertEqual((got["from_id"], got["msg"], got["channel"]), (TEACHER, "draw 1", "room-1"))
        self.assertEqual(await self.nothing_of(he, "sig_channel_msg"), [])
        self.assertEqual(await self.nothing_of(teacher, "sig_channel_msg"), [])

        outsider = await he.request("sig_channel_msg", "sig_msg_result", channel="room-1", msg="x")
        self.assertEqual(outsider["code"], 403)
        self.assertEqual(await self.nothing_of(wu, "sig_channel_msg"), [got])

        left = await wu.request("sig_channel_leave", "sig_channel_leave_result", channel="room-1")
        self.assertEqual(left["code"], 200)
        self.assertEqual((await teacher.wait("sig_user_left"))["account"], WU)
        await wu.ws.close()
        self.assertEqual((await self.control("sig/state"))["channels"], {"room-1": [TEACHER]})

    async def test_a_class_rooms_channel_brings_the_senders_texts_back(self):
        teacher, wu = await self.sig(TEACHER), await self.sig(WU)
        for party in (teacher, wu):
            await party.request("sig_channel_join", "sig_channel_join_result", channel="class_31001")
        await teacher.request("sig_channel_msg", "sig_msg_result", channel="class_31001", msg="36:;")
        for party in (teacher, wu):
            got = await party.wait("sig_channel_msg")
            self.assertEqual((got["from_id"], got["msg"], got["channel"]), (TEACHER, "36:;", "class_31001"))
        # Not a demo room's channel: no echo.
        await teacher.request("sig_channel_join", "sig_channel_join_result", channel="class_31999")
        await teacher.request("sig_channel_msg", "sig_msg_result", channel="class_31999", msg="x")
        self.assertEqual([m["msg"] for m in await self.nothing_of(teacher, "sig_channel_msg")], ["36:;"])

    async def test_a_lost_connection_leaves_its_channels(self):
        teacher, wu = await self.sig(TEACHER), await self.sig(WU)
        for client in (teacher, wu):
            await client.request("sig_channel_join", "sig_channel_join_result", channel="r")
        await wu.ws.close()
        self.assertEqual((await teacher.wait("sig_user_left"))["account"], WU)

    async def test_the_state_names_the_accounts_online_in_signalling_only(self):
        teacher, _ = await self.sig(TEACHER), await self.join(WU, "im")
        self.assertEqual((await self.control("sig/state"))["online"], [TEACHER])
        await teacher.request("logout", "logout_result")
        self.assertEqual((await self.control("sig/state"))["online"], [])

    async def test_instant_messages_go_to_the_signalling_connections_of_one_account(self):
        teacher, wu = await self.sig(TEACHER), await self.sig(WU)
        sent = await teacher.request("sig_instant_msg", "sig_msg_result", to=WU, uid=0, msg="busy?", msg_id="")
        self.assertEqual(sent["code"], 200)
        got = await wu.wait("sig_instant_msg")
        self.assertEqual((got["from_id"], got["msg"]), (TEACHER, "busy?"))
        offline = await teacher.request("sig_instant_msg", "sig_msg_result", to=HE, msg="x", msg_id="m")
        self.assertEqual((offline["code"], offline["msg_id"]), (408, "m"))

    async def test_bad_frames_are_refused(self):
        teacher = await self.sig(TEACHER)
        im = await self.login(WU)
        cases = [
            (teacher, "sig_channel_join", {"channel": "a/b"}, "bad_id"),
            (teacher, "sig_channel_join", {"channel": "x" * 65}, "bad_id"),
            (teacher, "sig_instant_msg", {"to": WU, "msg": "t" * 8193}, "bad_field"),
            (teacher, "sig_invite", {"channel": "c", "to": WU, "from_id": WU}, "spoofed_sender"),
            (teacher, "send_msg", {"msg": {}}, "unknown_type"),
            (im, "sig_invite", {"channel": "c", "to": TEACHER}, "unknown_type"),
        ]
        for client, type_, fields, reason in cases:
            with self.subTest(type_ + " " + reason):
                with self.assertLogs("hub", "WARNING"):
                    error = await client.request(type_, "error", **fields)
                self.assertEqual(error["reason"], reason)


class RoomTest(SigTestCase):
    async def test_joins_leaves_and_volumes_reach_the_other_members(self):
        teacher, wu = await self.join(TEACHER, "room"), await self.join(WU, "room")
        await teacher.send("room_join", channel="media-1", uid=7)
        self.assertEqual((await teacher.wait("room_join_result"))["uid"], 7)
        await wu.send("room_join", channel="media-1", uid=0)
        wu_uid = (await wu.wait("room_join_result"))["uid"]
        self.assertGreater(wu_uid, 0)
        self.assertEqual((await wu.wait("room_user_joined"))["uid"], 7)
        self.assertEqual((await teacher.wait("room_user_joined"))["uid"], wu_uid)

        taken = await (await self.join(HE, "room")).request("room_join", "room_join_result", channel="media-1",
                                                             uid=7)
        self.assertEqual(taken["code"], 417)

        await wu.send("room_volume", channel="media-1", volume=80)
        volume = await teacher.wait("room_volume")
        self.assertEqual((volume["total"], volume["speakers"]), (80, [{"uid": wu_uid, "account": WU, "volume": 80}]))

        left = await wu.request("room_leave", "room_leave_result", channel="media-1")
        self.assertEqual(left["code"], 200)
        offline = await teacher.wait("room_user_offline")
        self.assertEqual((offline["uid"], offline["reason"]), (wu_uid, 0))

    async def test_a_dropped_member_and_a_student_in_the_room(self):
        teacher = await self.join(TEACHER, "room")
        await teacher.request("room_join", "room_join_result", channel="media-2", uid=1)
        joined = await self.control("students/%s/room" % LIN, {"channel": "media-2", "uid": 55})
        self.assertEqual(joined["code"], 200)
        self.assertEqual((await teacher.wait("room_user_joined"))["uid"], 55)
        await self.control("students/%s/room_volume" % LIN, {"channel": "media-2", "volume": 30})
        self.assertEqual((await teacher.wait("room_volume"))["speakers"], [{"uid": 55, "account": LIN, "volume": 30}])
        await self.control("students/%s/room" % LIN, {"channel": "media-2", "join": False})
        self.assertEqual((await teacher.wait("room_user_offline"))["reason"], 0)

        wu = await self.join(WU, "room")
        await wu.request("room_join", "room_join_result", channel="media-2", uid=2)
        await wu.ws.close()
        dropped = await teacher.wait("room_user_offline", uid=2)
        self.assertEqual(dropped["reason"], 1)


    async def test_a_students_connected_call_brings_it_into_the_calls_media_room_with_its_uid(self):
        teacher, media = await self.sig(TEACHER), await self.join(TEACHER, "room")
        await self.control("students/%s/sig_invite" % LIN, {"to": TEACHER, "channel": "call-media", "extra": "c"})
        invited = await teacher.wait("sig_invite_received")
        self.assertEqual(invited["uid"], FIRST_STUDENT_UID)
        await teacher.request("sig_invite_accept", "sig_invite_answer_result", channel="call-media", to=LIN)
        await media.request("room_join", "room_join_result", channel="call-media", uid=9)
        joined = await media.wait("room_user_joined")
        self.assertEqual((joined["uid"], joined["account"]), (FIRST_STUDENT_UID, LIN))
        # The student leaves with the last client.
        await media.request("room_leave", "room_leave_result", channel="call-media")
        self.assertNotIn("call-media", (await self.control("room/state"))["rooms"])


if __name__ == "__main__":
    unittest.main()
