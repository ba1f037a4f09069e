"""The hub's ZEGO family: rooms, streams, playing, joining the live and mixing,
in process and over the hub's socket with a simulated student's stream."""

import json
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hub_zego  # noqa: E402
import server  # noqa: E402
from test_hub import CHEN, LIN, TEACHER, WU, HE, HubTestCase  # noqa: E402
from test_hub_fuzz import Recorder, demo_hub, mutated_frames  # noqa: E402

ZEGO_TEMPLATES = [
    {"type": "zego_login_room", "room_id": "r1", "role": 1, "room_name": "Lesson"},
    {"type": "zego_login_room", "room_id": "r2", "role": 2},
    {"type": "zego_logout_room"},
    {"type": "zego_publish", "stream_id": "s1", "title": "t", "extra_info": "x"},
    {"type": "zego_publish", "stream_id": "s2"},
    {"type": "zego_stop_publish", "stream_id": "s1"},
    {"type": "zego_play", "stream_id": "s2"},
    {"type": "zego_stop_play", "stream_id": "s2"},
    {"type": "zego_join_live_request", "request_seq": 3},
    {"type": "zego_join_live_respond", "to": "s_wu_you", "request_seq": 3, "answer": 0},
    {"type": "zego_mix", "output_stream_id": "m", "inputs": ["s1", "s2"], "mix_seq": 1},
]


class InProcess(unittest.TestCase):
    def setUp(self):
        self.hub = demo_hub()
        hub_zego.attach(self.hub)
        self.parties = {}

    def party(self, account):
        if account not in self.parties:
            party = Recorder()
            party.family = hub_zego.FAMILY
            self.hub.enter(party, account)
            self.parties[account] = party
        return self.parties[account]

    def send(self, account, type_, **fields):
        party = self.party(account)
        party.frames.clear()
        self.hub.receive(party, json.dumps(dict({"v": 1, "type": type_, "seq": 1}, **fields)))
        return party.frames[-1]

    def frames(self, account, type_):
        return [f for f in self.party(account).frames if f["type"] == type_]

    def enter_room(self, account, role, room_id="r1"):
        answer = self.send(account, "zego_login_room", room_id=room_id, role=role, room_name="Lesson")
        self.assertEqual(answer["code"], 200, answer)
        return answer

    def test_streams_reach_the_others_of_the_room_and_a_joiner_sees_what_runs(self):
        self.enter_room(TEACHER, 1)
        self.enter_room(WU, 2)
        self.enter_room(HE, 2, room_id="r2")
        self.party(TEACHER).frames.clear()
        self.assertEqual(self.send(WU, "zego_publish", stream_id="s-wu", extra_info="x")["code"], 200)
        update = self.frames(TEACHER, "zego_stream_update")
        self.assertEqual(update, [{"v": 1, "type": "zego_stream_update", "room_id": "r1", "update_type": 2001,
                                   "streams": [{"stream_id": "s-wu", "user_id": WU, "user_name": "吴悠",
                                                "extra_info": "x"}]}])
        self.assertEqual(self.frames(HE, "zego_stream_update"), [])

        self.assertEqual(self.send(TEACHER, "zego_publish", stream_id="s-t")["code"], 200)
        answer = self.enter_room(HE, 2)
        self.assertEqual(sorted(s["stream_id"] for s in answer["streams"]), ["s-t", "s-wu"])

    def test_answers_to_stream_requests(self):
        self.enter_room(TEACHER, 1)
        self.enter_room(WU, 2)
        self.send(WU, "zego_publish", stream_id="s-wu")
        cases = [
            ("a stream id another party publishes", HE, "zego_publish", {"stream_id": "s-wu"}, 404),
            ("publishing outside a room", HE, "zego_publish", {"stream_id": "s-he"}, 404),
            ("a taken stream id", TEACHER, "zego_publish", {"stream_id": "s-wu"}, 417),
            ("playing a stream of the room", TEACHER, "zego_play", {"stream_id": "s-wu"}, 200),
            ("playing an unknown stream", TEACHER, "zego_play", {"stream_id": "nope"}, 404),
            ("playing before the mix exists", WU, "zego_play", {"stream_id": "mixed"}, 404),
            ("stopping another's stream", TEACHER, "zego_stop_publish", {"stream_id": "s-wu"}, 404),
            ("logging out of no room", HE, "zego_logout_room", {}, 404),
            ("a join request without an anchor", TEACHER, "zego_join_live_request", {"request_seq": 1}, 404),
            ("answering someone outside the room", TEACHER, "zego_join_live_respond",
             {"to": HE, "request_seq": 1, "answer": 0}, 404),
        ]
        for name, account, type_, fields, code in cases:
            with self.subTest(name):
                self.assertEqual(self.send(account, type_, **fields)["code"], code)

    def test_mixes_are_playable_until_emptied(self):
        self.enter_room(TEACHER, 1)
        self.enter_room(WU, 2)
        self.send(TEACHER, "zego_publish", stream_id="s-t")
        answer = self.send(TEACHER, "zego_mix", output_stream_id="mixed", inputs=["s-t", "gone"], mix_seq=4)
        self.assertEqual((answer["code"], answer["mix_seq"], answer["missing"]), (200, 4, 1))
        played = self.send(WU, "zego_play", stream_id="mixed")
        self.assertEqual((played["code"], played["mixed"]), (200, True))
        self.send(TEACHER, "zego_mix", output_stream_id="mixed", inputs=[], mix_seq=5)
        self.assertEqual(self.send(WU, "zego_play", stream_id="mixed")["code"], 404)

    def test_join_requests_go_to_the_anchor_and_answers_to_the_asker(self):
        self.enter_room(TEACHER, 1)
        self.enter_room(WU, 2)
        self.assertEqual(self.send(WU, "zego_join_live_request", request_seq=3)["code"], 200)
        notify = self.frames(TEACHER, "zego_join_live_request_notify")[-1]
        self.assertEqual((notify["request_seq"], notify["from_id"], notify["room_id"]), (3, WU, "r1"))
        self.assertEqual(self.send(TEACHER, "zego_join_live_respond", to=WU, request_seq=3, answer=0)["code"], 200)
        response = self.frames(WU, "zego_join_live_response_notify")[-1]
        self.assertEqual((response["request_seq"], response["result"], response["from_id"]), (3, 0, TEACHER))

    def test_leaving_ends_the_partys_streams_and_an_empty_room_goes(self):
        self.enter_room(TEACHER, 1)
        self.enter_room(WU, 2)
        self.send(WU, "zego_publish", stream_id="s-wu")
        self.send(WU, "zego_publish", stream_id="s-wu2")
        ended = [f["streams"][0]["stream_id"] for f in self.frames(TEACHER, "zego_stream_update")
                 if f["update_type"] == 2002]
        self.assertEqual(ended, ["s-wu"])
        self.hub.leave(self.party(WU))
        ended = [f["streams"][0]["stream_id"] for f in self.frames(TEACHER, "zego_stream_update")
                 if f["update_type"] == 2002]
        self.assertEqual(ended, ["s-wu", "s-wu2"])
        self.send(TEACHER, "zego_logout_room")
        self.assertEqual(self.hub.zego.state(), {})

    def test_bad_fields_are_refused_before_anything_changes(self):
        self.enter_room(TEACHER, 1)
        cases = [
            ("zego_login_room", {"room_id": "r1", "role": 3}, "bad_field", "role"),
            ("zego_login_room", {"room_id": "a/b", "role": 1}, "bad_id", "room_id"),
            ("zego_publish", {}, "bad_id", "stream_id"),
            ("zego_publish", {"stream_id": "s", "extra_info": "x" * 512}, "bad_field", "extra_info"),
            ("zego_mix", {"output_stream_id": "m", "inputs": "s"}, "bad_field", "inputs"),
            ("zego_mix", {"output_stream_id": "m", "inputs": ["s"] * 17}, "bad_field", "inputs"),
            ("zego_mix", {"output_stream_id": "m", "inputs": ["s", 5]}, "bad_id", "id"),
            ("zego_join_live_respond", {"to": WU, "request_seq": "1", "answer": 0}, "bad_field", "request_seq"),
            ("zego_publish", {"stream_id": "s", "from_id": WU}, "spoofed_sender", "from_id"),
        ]
        for type_, fields, reason, detail in cases:
            with self.subTest(type_=type_, fields=fields):
                answer = self.send(TEACHER, type_, **fields)
                self.assertEqual((answer["type"], answer["reason"], answer["detail"]), ("error", reason, detail))
        self.assertEqual(self.hub.zego.state()["r1"]["streams"], [])


class Fuzz(unittest.TestCase):
    def test_mutated_frames_are_answered_and_rooms_stay_consistent(self):
        hub = demo_hub()
        rooms = hub_zego.attach(hub)
        parties = []
        for account in (TEACHER, WU, HE):
            party = Recorder()
            party.family = hub_zego.FAMILY
            hub.enter(party, account)
            parties.append(party)
        rng = random.Random(20261214)
        with self.assertLogs("hub", "WARNING"):
            for _, text in mutated_frames(rng, ZEGO_TEMPLATES, 3000):
                party = rng.choice(parties)
                before = len(party.frames)
                hub.receive(party, text)
                self.assertGreater(len(party.frames), before, text)
                for room_id, room in rooms.rooms.items():
                    self.assertTrue(room.members, room_id)
                    for member in room.members:
                        self.assertIs(rooms.room_of[member], room)
                    for stream in room.streams.values():
                        self.assertIn(stream["owner"], room.members)
        for party in parties:
            for frame in party.frames:
                self.assertEqual(json.loads(json.dumps(frame)), frame)


class OverTheSocket(HubTestCase):
    async def zego_login(self, account, **credentials):
        client = await self.connect()
        result = await client.request("login", "login_result", account=account, family="zego", **credentials)
        return client, result

    async def login_zego(self, account):
        """As the SDK stand-in logs in: the configured application's id and sign, with
        the hub token of its user's sign-in."""
        app_id, app_sign = self.app[server.STATE]["settings"]["zego_app"]
        client, result = await self.zego_login(account, app_id=app_id, app_sign=app_sign,
                                               token=await self.token(account))
        self.assertEqual((result["code"], result["family"]), (200, "zego"), result)
        return client

    async def test_only_the_configured_application_with_the_users_own_token_is_admitted(self):
        app_id, app_sign = self.app[server.STATE]["settings"]["zego_app"]
        other_sign = ("0" if app_sign[0] != "0" else "1") + app_sign[1:]
        token = await self.token(TEACHER)
        refused = [
            (TEACHER, {"app_id": app_id, "app_sign": app_sign}),
            (LIN, {"app_id": app_id, "app_sign": app_sign, "token": token}),
            (TEACHER, {"token": token}),
            (TEACHER, {"app_id": app_id, "app_sign": other_sign, "token": token}),
            (TEACHER, {"app_id": app_id + 1, "app_sign": app_sign, "token": token}),
            (TEACHER, {"app_id": str(app_id), "app_sign": app_sign, "token": token}),
            (TEACHER, {"app_id": app_id, "app_sign": None, "token": token}),
            (TEACHER, {"app_id": app_id, "token": token}),
        ]
        for account, credentials in refused:
            client, result = await self.zego_login(account, **credentials)
            self.assertEqual(result["code"], 302, (account, credentials))
            self.assertEqual(await client.closed(), 1008)
        _, result = await self.zego_login(TEACHER, app_id=app_id, app_sign=app_sign, token=token)
        self.assertEqual(result["code"], 200)

    async def test_the_teacher_plays_a_simulated_students_test_pattern(self):
        im_client = await self.login(TEACHER)
        teacher = await self.login_zego(TEACHER)
        answer = await teacher.request("zego_login_room", "zego_login_room_result", room_id="lesson-1", role=1)
        self.assertEqual(answer["code"], 200)
        joined = await self.control("zego/rooms/lesson-1/students/" + LIN, {})
        self.assertEqual(joined["published"], True)
        update = await teacher.wait("zego_stream_update", update_type=2001)
        stream = update["streams"][0]
        self.assertEqual((stream["stream_id"], stream["user_id"]), (LIN + "-pattern", LIN))
        self.assertEqual(json.loads(stream["extra_info"]), {"pattern": "bars"})
        played = await teacher.request("zego_play", "zego_play_result", stream_id=stream["stream_id"])
        self.assertEqual((played["code"], played["user_id"]), (200, LIN))

        async with self.session.delete(self.origin + "/_control/hub/zego/rooms/lesson-1/students/" + LIN,
                                       ssl=self.ssl) as response:
            self.assertEqual(response.status, 200)
        await teacher.wait("zego_stream_update", update_type=2002)
        state = await self.control("zego/state")
        self.assertEqual([m["account"] for m in state["lesson-1"]["members"]], [TEACHER])
        # The IM connection of the same account heard nothing of the room.
        await im_client.fence()
        self.assertEqual([f["type"] for f in im_client.frames if f["type"].startswith("zego_")], [])

    async def test_a_student_anchor_answers_join_requests_and_offline_students_cannot_join(self):
        teacher = await self.login_zego(TEACHER)
        self.assertIn("zego", teacher.frames[0]["families"])
        await self.control("zego/rooms/lesson-2/students/" + LIN, {"role": 1, "stream_id": "lin-cam"})
        await teacher.request("zego_login_room", "zego_login_room_result", room_id="lesson-2", role=2)
        asked = await teacher.request("zego_join_live_request", "zego_join_live_request_result", request_seq=8)
        self.assertEqual(asked["code"], 200)
        response = await teacher.wait("zego_join_live_response_notify", request_seq=8)
        self.assertEqual((response["result"], response["from_id"]), (0, LIN))

        async with self.session.post(self.origin + "/_control/hub/zego/rooms/lesson-2/students/" + CHEN,
                                     json={}, ssl=self.ssl) as response:
            self.assertEqual(response.status, 409)


if __name__ == "__main__":
    unittest.main()
