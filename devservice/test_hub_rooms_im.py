"""IM audio/video rooms and chat rooms on the hub's IM connections, with
simulated students driven by the test controls."""

import json
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hub_chatroom  # noqa: E402
import hub_room  # noqa: E402
from hub_students import Students  # noqa: E402
from test_hub import HE, HubTestCase, LIN, TEACHER, WU  # noqa: E402
from test_hub_fuzz import Recorder, demo_hub, mutated_frames  # noqa: E402

TEMPLATES = [
    {"type": "room_create", "channel": "r1", "custom_info": "vexa-pc"},
    {"type": "room_join", "channel": "r1"},
    {"type": "room_leave", "channel": "r1"},
    {"type": "room_volume", "channel": "r1", "volume": 20},
    {"type": "chatroom_request_enter", "room_id": 7},
    {"type": "chatroom_enter", "room_id": 7, "enter_data": "t"},
    {"type": "chatroom_exit", "room_id": 7},
    {"type": "chatroom_send_msg", "room_id": 7, "msg": {"msg_type": 0, "msg_attach": "a", "client_msg_id": "c"}},
    {"type": "chatroom_members", "room_id": 7, "offset": 0, "limit": 10},
    {"type": "chatroom_members_by_ids", "room_id": 7, "ids": [TEACHER]},
    {"type": "chatroom_kick", "room_id": 7, "id": WU},
    {"type": "chatroom_info", "room_id": 7},
    {"type": "chatroom_history", "room_id": 7, "start": 0, "limit": 10, "reverse": False},
    {"type": "chatroom_set_member_attribute", "room_id": 7, "account": WU, "attribute": -2, "opt": True},
    {"type": "chatroom_temp_mute", "room_id": 7, "account": WU, "duration": 60, "notify": True},
    {"type": "chatroom_update_my_role", "room_id": 7, "nick": "n", "ext": "{}", "notify": True},
    {"type": "chatroom_update_room_info", "room_id": 7, "info": {"name": "x"}, "notify": True},
    {"type": "chatroom_queue_offer", "room_id": 7, "key": "k", "value": "v"},
    {"type": "chatroom_queue_poll", "room_id": 7, "key": ""},
    {"type": "chatroom_queue_list", "room_id": 7},
    {"type": "chatroom_queue_drop", "room_id": 7},
]


class Fuzz(unittest.TestCase):
    def test_mutated_frames_are_answered_and_rooms_stay_consistent(self):
        hub = demo_hub()
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
                  encoding="utf-8") as f:
            students = Students(hub, json.load(f), 0, schedule=lambda delay, action: action())
        room, chatrooms = hub_room.RoomFamily(hub, students), hub_chatroom.ChatRooms(hub)
        hub.extend_im(room)
        hub.extend_im(chatrooms)
        parties = [Recorder() for _ in range(3)]
        for party, account in zip(parties, (TEACHER, WU, HE)):
            hub.enter(party, account)
        rng = random.Random(20261215)
        with self.assertLogs("hub", "WARNING"):
            for frame_type, text in mutated_frames(rng, TEMPLATES, 3000):
                party = rng.choice(parties)
                # A ticket of the sender's, so that some enters pass.
                chatrooms.tickets["t"] = (party.account, 7)
                before = len(party.frames)
                hub.receive(party, text)
                if frame_type != "room_volume":
                    self.assertGreater(len(party.frames), before, text)
                for chat in chatrooms.rooms.values():
                    accounts = [m.account for m in chat.members]
                    self.assertTrue(accounts)
                    self.assertEqual(len(accounts), len(set(accounts)))
                self.assertEqual(set(room.rooms), set(room.details))
        for party in parties:
            hub.leave(party)
        self.assertEqual((room.rooms, chatrooms.rooms), ({}, {}))


class ImRoomTest(HubTestCase):
    async def test_created_room_keeps_its_channel_id_and_members_are_named_by_account(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        created = await teacher.request("room_create", "room_create_result", channel="lesson-1",
                                        custom_info="vexa-pc")
        self.assertEqual(created["code"], 200)
        again = await wu.request("room_create", "room_create_result", channel="lesson-1")
        self.assertEqual((again["code"], again["channel_id"]), (417, created["channel_id"]))

        joined = await teacher.request("room_join", "room_join_result", channel="lesson-1")
        self.assertEqual((joined["code"], joined["channel_id"], joined["custom_info"]),
                         (200, created["channel_id"], "vexa-pc"))
        await wu.request("room_join", "room_join_result", channel="lesson-1")
        self.assertEqual((await wu.wait("room_user_joined"))["account"], TEACHER)
        self.assertEqual((await teacher.wait("room_user_joined"))["account"], WU)

        await wu.send("room_volume", channel="lesson-1", volume=120)
        speakers = (await teacher.wait("room_volume"))["speakers"]
        self.assertEqual([(s["account"], s["volume"]) for s in speakers], [(WU, 120)])

        await wu.send("logout")
        offline = await teacher.wait("room_user_offline")
        self.assertEqual((offline["account"], offline["reason"]), (WU, 1))
        await teacher.request("room_leave", "room_leave_result", channel="lesson-1")
        self.assertEqual((await self.control("room/state"))["rooms"], {})

    async def test_a_student_joins_on_request_and_reports_a_volume(self):
        teacher = await self.login(TEACHER)
        await teacher.request("room_join", "room_join_result", channel="lesson-2")
        await self.control("students/%s/room" % LIN, {"channel": "lesson-2"})
        self.assertEqual((await teacher.wait("room_user_joined"))["account"], LIN)
        await self.control("students/%s/room_volume" % LIN, {"channel": "lesson-2", "volume": 40})
        self.assertEqual((await teacher.wait("room_volume"))["speakers"][0]["account"], LIN)
        await self.control("students/%s/room" % LIN, {"channel": "lesson-2", "join": False})
        self.assertEqual((await teacher.wait("room_user_offline"))["account"], LIN)


class ChatRoomTest(HubTestCase):
    @staticmethod
    async def notes(client):
        """(id, targets) of every chat-room notification the client got so far."""
        await client.fence()
        return [(f["notification"]["id"], f["notification"]["target"]) for f in client.frames
                if f["type"] == "chatroom_notify"]

    async def enter(self, client, room_id):
        ticket = await client.request("chatroom_request_enter", "chatroom_request_enter_result", room_id=room_id)
        return await client.request("chatroom_enter", "chatroom_enter_result", room_id=room_id,
                                    enter_data=ticket["enter_data"])

    async def test_enter_message_members_and_exit(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        entered = await self.enter(teacher, 9001)
        self.assertEqual((entered["code"], entered["info"]["creator_id"], entered["member"]["type"]),
                         (200, TEACHER, 1))
        self.assertEqual((await self.enter(wu, 9001))["member"]["type"], 0)

        ack = await wu.request("chatroom_send_msg", "chatroom_send_msg_ack", room_id=9001,
                               msg={"msg_type": 0, "msg_attach": "hello", "client_msg_id": "c1"})
        self.assertEqual(ack["code"], 200)
        got = (await teacher.wait("chatroom_msg"))["msg"]
        self.assertEqual((got["from_id"], got["msg_attach"], got["room_id"]), (WU, "hello", 9001))

        for limit in (10, 0):
            members = await wu.request("chatroom_members", "chatroom_members_result", room_id=9001, offset=0,
                                       limit=limit)
            self.assertEqual([m["account_id"] for m in members["members"]], [TEACHER, WU], limit)

        left = await wu.request("chatroom_exit", "chatroom_exit_result", room_id=9001)
        self.assertEqual(left["code"], 200)
        self.assertEqual(await self.notes(teacher), [(301, [TEACHER]), (301, [WU]), (302, [WU])])

    async def test_entering_takes_the_senders_own_fresh_ticket(self):
        teacher, he = await self.login(TEACHER), await self.login(HE)
        ticket = await teacher.request("chatroom_request_enter", "chatroom_request_enter_result", room_id=77)
        cases = [(he, 77, ticket["enter_data"]), (teacher, 78, ticket["enter_data"]), (teacher, 77, "made-up")]
        for client, room_id, enter_data in cases:
            with self.subTest(room_id=room_id, enter_data=enter_data):
                refused = await client.request("chatroom_enter", "chatroom_enter_result", room_id=room_id,
                                               enter_data=enter_data)
                self.assertEqual(refused["code"], 403)
        self.assertEqual((await self.control("chatroom/state"))["rooms"], {})
        # Those failed tries left the ticket to its own account, which it serves once.
        entered = await teacher.request("chatroom_enter", "chatroom_enter_result", room_id=77,
                                        enter_data=ticket["enter_data"])
        self.assertEqual(entered["code"], 200)
        again = await teacher.request("chatroom_enter", "chatroom_enter_result", room_id=77,
                                      enter_data=ticket["enter_data"])
        self.assertEqual(again["code"], 403)

    async def test_only_the_creator_kicks_and_the_kicked_member_is_told(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        await self.enter(teacher, 5)
        await self.enter(wu, 5)
        refused = await wu.request("chatroom_kick", "chatroom_kick_result", room_id=5, id=TEACHER)
        self.assertEqual(refused["code"], 403)
        kicked = await teacher.request("chatroom_kick", "chatroom_kick_result", room_id=5, id=WU,
                                       notify_ext="bye")
        self.assertEqual(kicked["code"], 200)
        self.assertEqual((await wu.wait("chatroom_exit_notify"))["reason"], 2)
        self.assertEqual((await self.notes(teacher))[-1], (313, [WU]))
        outsider = await wu.request("chatroom_send_msg", "chatroom_send_msg_ack", room_id=5,
                                    msg={"msg_type": 0, "msg_attach": "still here?", "client_msg_id": "c2"})
        self.assertEqual(outsider["code"], 403)

    async def test_a_student_enters_and_speaks_on_request(self):
        teacher = await self.login(TEACHER)
        await self.enter(teacher, 12)
        self.assertEqual((await self.control("students/%s/chatroom" % LIN, {"room_id": 12}))["code"], 200)
        self.assertEqual((await self.notes(teacher))[-1], (301, [LIN]))
        await self.control("students/%s/chatroom_msg" % LIN, {"room_id": 12, "attach": "hi teacher"})
        self.assertEqual((await teacher.wait("chatroom_msg"))["msg"]["from_id"], LIN)
        await teacher.request("chatroom_send_msg", "chatroom_send_msg_ack", room_id=12,
                              msg={"msg_type": 0, "msg_attach": "hi", "client_msg_id": "c3"})
        kept = (await self.control("chatroom/state"))["students"][LIN]
        self.assertEqual(kept[-1]["msg"]["msg_attach"], "hi")

    async def test_history_newest_first_or_from_a_time_oldest_first(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        await self.enter(teacher, 31)
        await self.enter(wu, 31)
        for n in range(4):
            self.hub_state["hub"].clock = lambda n=n: 1000 + 100 * n
            await wu.request("chatroom_send_msg", "chatroom_send_msg_ack", room_id=31,
                             msg={"msg_type": 0, "msg_attach": "line %d" % n, "client_msg_id": "h%d" % n})
        cases = [({}, ["line 3", "line 2", "line 1", "line 0"]),
                 ({"limit": 2}, ["line 3", "line 2"]),
                 ({"start": 1100}, ["line 1", "line 0"]),
                 ({"start": 1100, "reverse": True, "limit": 2}, ["line 1", "line 2"])]
        for fields, expected in cases:
            with self.subTest(fields=fields):
                got = await teacher.request("chatroom_history", "chatroom_history_result", room_id=31, **fields)
                self.assertEqual([m["msg_attach"] for m in got["msgs"]], expected)
        self.hub_state["hub"].clock = lambda: 5000
        outsider = await (await self.login(HE)).request("chatroom_history", "chatroom_history_result", room_id=31)
        self.assertEqual((outsider["code"], outsider["msgs"]), (403, []))

    async def test_roles_mutes_and_the_black_list(self):
        teacher, wu, he = await self.login(TEACHER), await self.login(WU), await self.login(HE)
        for client in (teacher, wu, he):
            await self.enter(client, 41)

        async def attribute(client, account, value, opt=True):
            return (await client.request("chatroom_set_member_attribute", "chatroom_set_member_attribute_result",
                                         room_id=41, account=account, attribute=value, opt=opt))["code"]

        async def say(client, text):
            return (await client.request("chatroom_send_msg", "chatroom_send_msg_ack", room_id=41,
                                         msg={"msg_type": 0, "msg_attach": text, "client_msg_id": "m" + text}))["code"]

        self.assertEqual(await attribute(wu, HE, -2), 403)  # a plain member manages nobody
        self.assertEqual(await attribute(teacher, WU, 1), 200)
        self.assertEqual(await attribute(wu, HE, 1), 403)  # only the creator names managers
        self.assertEqual(await attribute(wu, TEACHER, -2), 403)  # nobody touches the creator
        self.assertEqual(await attribute(wu, HE, -2), 200)
        self.assertEqual(await say(he, "muted"), 13004)
        self.assertEqual(await attribute(wu, HE, -2, opt=False), 200)
        self.assertEqual(await say(he, "free"), 200)

        self.hub_state["hub"].clock = lambda: 10_000
        muted = await wu.request("chatroom_temp_mute", "chatroom_temp_mute_result", room_id=41, account=HE,
                                 duration=60)
        self.assertEqual((muted["code"], muted["member"]["temp_mute_duration"]), (200, 60))
        self.assertEqual(await say(he, "early"), 13004)
        self.hub_state["hub"].clock = lambda: 70_000
        self.assertEqual(await say(he, "later"), 200)

        self.assertEqual(await attribute(teacher, HE, -1), 200)
        self.assertEqual((await he.wait("chatroom_exit_notify"))["reason"], 2)
        again = await self.enter(he, 41)
        self.assertEqual(again["code"], 13003)
        notes = [n for n, _ in await self.notes(teacher)]
        self.assertEqual(notes[3:], [307, 305, 306, 314, 303, 313])

    async def test_own_role_and_room_info(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        await self.enter(teacher, 51)
        await self.enter(wu, 51)
        role = await wu.request("chatroom_update_my_role", "chatroom_update_my_role_result", room_id=51,
                                nick="吴同学", ext='{"userId":"2002"}', notify=True)
        self.assertEqual((role["code"], role["member"]["nick"], role["member"]["ext"]),
                         (200, "吴同学", '{"userId":"2002"}'))
        refused = await wu.request("chatroom_update_room_info", "chatroom_update_room_info_result", room_id=51,
                                   info={"name": "mine"})
        self.assertEqual(refused["code"], 403)
        info = await teacher.request("chatroom_update_room_info", "chatroom_update_room_info_result", room_id=51,
                                     info={"name": "三年级数学", "announcement": "请准时上课"})
        self.assertEqual((info["info"]["name"], info["info"]["announcement"]), ("三年级数学", "请准时上课"))
        self.assertEqual((await wu.request("chatroom_info", "chatroom_info_result", room_id=51))["info"]["name"],
                         "三年级数学")
        self.assertEqual([n for n, _ in await self.notes(wu)][-2:], [316, 312])

    async def test_queue_offer_poll_list_and_drop(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        await self.enter(teacher, 61)
        await self.enter(wu, 61)
        for key, value in (("hand-1", "s1"), ("hand-2", "s2"), ("hand-1", "s1b")):
            offered = await wu.request("chatroom_queue_offer", "chatroom_queue_offer_result", room_id=61, key=key,
                                       value=value)
            self.assertEqual(offered["code"], 200)
        listed = await wu.request("chatroom_queue_list", "chatroom_queue_list_result", room_id=61)
        self.assertEqual(listed["items"], [{"key": "hand-1", "value": "s1b"}, {"key": "hand-2", "value": "s2"}])
        polled = await teacher.request("chatroom_queue_poll", "chatroom_queue_poll_result", room_id=61, key="hand-2")
        self.assertEqual((polled["code"], polled["value"]), (200, "s2"))
        missing = await teacher.request("chatroom_queue_poll", "chatroom_queue_poll_result", room_id=61, key="hand-2")
        self.assertEqual(missing["code"], 404)
        self.assertEqual((await wu.request("chatroom_queue_drop", "chatroom_queue_drop_result", room_id=61))["code"],
                         403)
        self.assertEqual((await teacher.request("chatroom_queue_drop", "chatroom_queue_drop_result",
                                                room_id=61))["code"], 200)
        first = await teacher.request("chatroom_queue_poll", "chatroom_queue_poll_result", room_id=61)
        self.assertEqual(first["code"], 404)
        await teacher.fence()
        changes = [f["notification"]["queueChange"]["event"] for f in teacher.frames
                   if f["type"] == "chatroom_notify" and f["notification"]["id"] == 317]
        self.assertEqual(changes, ["OFFER", "OFFER", "OFFER", "POLL", "DROP"])

    async def test_bad_fields_are_refused(self):
        teacher = await self.login(TEACHER)
        cases = [
            ("chatroom_request_enter", {"room_id": 0}, "bad_field"),
            ("chatroom_request_enter", {"room_id": "12"}, "bad_field"),
            ("chatroom_members_by_ids", {"room_id": 1, "ids": ["../x"]}, "bad_id"),
            ("chatroom_members_by_ids", {"room_id": 1, "ids": "a"}, "bad_field"),
            ("chatroom_members", {"room_id": 1, "limit": 1000}, "bad_field"),
            ("chatroom_send_msg", {"room_id": 1, "msg": {"msg_type": 5, "client_msg_id": "c"}}, "bad_field"),
            ("room_create", {"channel": "r", "custom_info": "x" * 2000}, "bad_field"),
            ("chatroom_set_member_attribute", {"room_id": 1, "account": WU, "attribute": 3}, "bad_field"),
            ("chatroom_set_member_attribute", {"room_id": 1, "account": WU, "attribute": True}, "bad_field"),
            ("chatroom_temp_mute", {"room_id": 1, "account": WU, "duration": -5}, "bad_field"),
            ("chatroom_temp_mute", {"room_id": 1, "account": WU, "duration": 10 ** 9}, "bad_field"),
            ("chatroom_update_my_role", {"room_id": 1, "nick": ""}, "bad_field"),
            ("chatroom_update_room_info", {"room_id": 1, "info": "name"}, "bad_field"),
            ("chatroom_queue_offer", {"room_id": 1, "key": "", "value": "v"}, "bad_field"),
            ("chatroom_queue_offer", {"room_id": 1, "key": "k", "value": "v" * 5000}, "bad_field"),
            ("chatroom_history", {"room_id": 1, "limit": 0}, "bad_field"),
        ]
        for type_, fields, reason in cases:
            with self.subTest(type_=type_, fields=fields):
                with self.assertLogs("hub", "WARNING"):
                    error = await teacher.request(type_, "error", **fields)
                self.assertEqual(error["reason"], reason)


if __name__ == "__main__":
    unittest.main()
