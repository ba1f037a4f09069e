"""The IM hub over its secure WebSocket on loopback, with clients made from
aiohttp's own WebSocket client and the service's CA."""

import asyncio
import json
import os
import ssl
import sys
import tempfile
import unittest
import unittest.mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import aiohttp  # noqa: E402
from aiohttp import web  # noqa: E402

import certs  # noqa: E402
import hub_routes  # noqa: E402
import server  # noqa: E402
import hub as hub_module  # noqa: E402
import hub_frames  # noqa: E402
from hub_students import Students  # noqa: E402
from test_hub_fuzz import Recorder, demo_hub  # noqa: E402

TEACHER, WU, HE = "t_wang_demos", "s_wu_you", "s_he_tian"
LIN, ZHAO, CHEN = "s_lin_xiaoyu", "s_zhao_ming", "s_chen_si"
TEAM = "1001"
DEADLINE = 10.0


def settings():
    path = os.path.join(server.HERE, "data", "service.json")
    return server.load_settings(path, os.path.join(server.HERE, "..", "res", "config", "app_config.json"))


def carried_session(msg, unread_count):
    """The session record a msg frame or an ack stands for: what the message says, with the
    unread count carried beside it."""
    return {"id": msg["talk_id"], "type": msg["to_type"], "unread_count": unread_count,
            "msg_client_id": msg["client_msg_id"], "msg_server_id": msg["msg_id_server"],
            "msg_from_account": msg["from_id"], "msg_time": msg["time"], "msg_type": msg["msg_type"],
            "msg_body": msg["msg_body"], "msg_attach": msg["msg_attach"]}


class Client:
    """One hub connection; keeps every frame it received, in order."""

    def __init__(self, ws):
        self.ws = ws
        self.frames = []
        self.seq = 0

    async def send(self, type_, **fields):
        self.seq += 1
        await self.send_text(json.dumps(dict({"v": 1, "type": type_, "seq": self.seq}, **fields)))
        return self.seq

    async def send_text(self, text):
        await self.ws.send_str(text)

    async def wait(self, type_, **match):
        """The first kept or coming frame of that type whose fields match."""
        for frame in self.frames:
            if frame["type"] == type_ and all(frame.get(k) == v for k, v in match.items()):
                return frame
        while True:
            message = await asyncio.wait_for(self.ws.receive(), DEADLINE)
            if message.type != aiohttp.WSMsgType.TEXT:
                raise AssertionError("connection ended waiting for %s: %s" % (type_, message.type))
            frame = json.loads(message.data)
            self.frames.append(frame)
            if frame["type"] == type_ and all(frame.get(k) == v for k, v in match.items()):
                return frame

    async def request(self, type_, reply_type, **fields):
        seq = await self.send(type_, **fields)
        return await self.wait(reply_type, seq=seq)

    async def fence(self):
        """Everything the hub delivered to this client before now has arrived."""
        await self.request("echo", "echo", data="fence")

    def messages(self, **match):
        return [f["msg"] for f in self.frames if f["type"] == "msg"
                and all(f["msg"].get(k) == v for k, v in match.items())]

    async def send_text_msg(self, to, body, to_type=0, **extra):
        msg = dict({"to_accid": to, "to_type": to_type, "client_msg_id": "c%d" % (self.seq + 1),
                    "msg_type": 0, "msg_body": body, "msg_attach": ""}, **extra)
        return await self.request("send_msg", "send_msg_ack", msg=msg)

    async def closed(self):
        while True:
            message = await asyncio.wait_for(self.ws.receive(), DEADLINE)
            if message.type == aiohttp.WSMsgType.CLOSE:
                return message.data
            if message.type == aiohttp.WSMsgType.CLOSED:
                return self.ws.close_code
            if message.type == aiohttp.WSMsgType.TEXT:
                self.frames.append(json.loads(message.data))


class HubTestCase(unittest.IsolatedAsyncioTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The service's certificates, removed when the class's tests end.
        cls.state = tempfile.TemporaryDirectory(prefix="vexa-hub-test-")
        cls.addClassCleanup(cls.state.cleanup)

    async def asyncSetUp(self):
        asyncio.get_running_loop().set_debug(False)
        trusted, _ = certs.ensure_certificates(self.state.name)
        self.app = server.make_app(settings(), 0, student_reply_ms=0)
        self.runner = web.AppRunner(self.app, access_log=None)
        await self.runner.setup()
        server.guard_request_heads(self.runner.server)
        sock = server.bind("127.0.0.1", 0)
        self.site = web.SockSite(self.runner, sock, ssl_context=server.tls_context(trusted))
        await self.site.start()
        self.origin = "https://localhost:%d" % sock.getsockname()[1]
        self.session = aiohttp.ClientSession(
            headers={server.CONTROL_KEY_HEADER: self.app[server.STATE]["control_key"]})
        self.ssl = ssl.create_default_context(cafile=trusted["ca"])
        self.hub_state = self.app[hub_routes.HUB]
        self.clients = []

    async def asyncTearDown(self):
        for client in self.clients:
            await client.ws.close()
        await self.session.close()
        await self.runner.cleanup()

    async def connect(self):
        ws = await self.session.ws_connect(self.origin + hub_routes.PATH, ssl=self.ssl,
                                           max_msg_size=4 * 1024 * 1024)
        client = Client(ws)
        self.clients.append(client)
        return client

    async def control(self, path, body=None):
        method = self.session.post if body is not None else self.session.get
        async with method(self.origin + "/_control/hub/" + path, json=body, ssl=self.ssl) as response:
            self.assertEqual(response.status, 200, await response.text())
            return await response.json()

    async def token(self, account):
        return (await self.control("token", {"account": account}))["token"]

    async def login(self, account, client_type=4, others=None):
        client = await self.connect()
        result = await client.request("login", "login_result", account=account, token=await self.token(account),
                                      client_type=client_type)
        self.assertEqual(result["code"], 200, result)
        return client


class LoginTest(HubTestCase):
    async def test_refused_logins_get_302_and_the_connection_ends(self):
        good = await self.token(WU)
        cases = [
            ("wrong token", WU, "x" + good),
            ("token of another account", HE, good),
            ("account nobody issued", "nobody_here", good),
            ("token not text", WU, 12),
        ]
        for name, account, token in cases:
            with self.subTest(name):
                client = await self.connect()
                with self.assertLogs("hub", "WARNING"):
                    result = await client.request("login", "login_result", account=account, token=token)
                    self.assertEqual(result["code"], 302)
                    self.assertEqual(await client.closed(), 1008)

    async def test_controls_answer_only_to_the_key_the_service_printed(self):
        for name, headers in [("no key", {}), ("wrong key", {server.CONTROL_KEY_HEADER: "guess"})]:
            with self.subTest(name):
                async with aiohttp.ClientSession(headers=headers) as session:
                    for method, path in [("post", "hub/token"), ("post", "hub/kick"), ("get", "hub/state")]:
                        async with getattr(session, method)(self.origin + "/_control/" + path, json={"account": WU},
                                                            ssl=self.ssl) as response:
                            self.assertEqual(response.status, 403, path)
        self.assertTrue(await self.token(WU))

    async def test_frames_before_login_are_refused(self):
        client = await self.connect()
        with self.assertLogs("hub", "WARNING"):
            error = await client.request("send_msg", "error", msg={})
        self.assertEqual((error["code"], error["reason"], error["ref_type"]), (401, "not_logged_in", "send_msg"))
        await self.login(WU)

    async def test_account_case_does_not_matter(self):
        client = await self.connect()
        result = await client.request("login", "login_result", account="S_WU_YOU", token=await self.token(WU))
        self.assertEqual((result["code"], result["account"]), (200, WU))

    async def test_second_login_of_one_type_kicks_the_first(self):
        first = await self.login(TEACHER)
        second = await self.login(TEACHER)
        kick = await first.wait("kickout")
        self.assertEqual((kick["reason"], kick["client_type"]), (1, 4))
        self.assertEqual(await first.closed(), 1000)
        await second.fence()
        self.assertEqual([f["type"] for f in second.frames if f["type"] in ("kickout", "multispot")], [])
        peer = await self.login(WU)
        await peer.send_text_msg(TEACHER, "after the kick")
        self.assertEqual((await second.wait("msg"))["msg"]["msg_body"], "after the kick")

    async def test_other_client_types_are_told_of_each_other(self):
        desktop = await self.login(TEACHER, client_type=4)
        web_client = await self.connect()
        result = await web_client.request("login", "login_result", account=TEACHER,
                                          token=await self.token(TEACHER), client_type=16)
        # Each family's own tests check that its name is listed.
        self.assertEqual((result["other_clients"], result["families"][0]), ([{"client_type": 4}], "im"))
        came = await desktop.wait("multispot", notify_type=2)
        self.assertEqual(came["clients"], [{"client_type": 16}])
        await web_client.request("logout", "logout_result")
        went = await desktop.wait("multispot", notify_type=3)
        self.assertEqual(went["clients"], [{"client_type": 16}])


class EchoFamily:
    """A family of one frame type, x_ping, that answers its sender; records who came and went."""

    def __init__(self):
        self.came, self.went = [], []

    def handlers(self):
        return {"x_ping": lambda party, frame: party.deliver(
            hub_module.make_frame("x_pong", frame.get("seq"), account=party.account))}

    def enter(self, party):
        self.came.append(party.account)

    def leave(self, party):
        self.went.append(party.account)


class FamilyTest(HubTestCase):
    async def login_family(self, account, family):
        client = await self.connect()
        result = await client.request("login", "login_result", account=account, token=await self.token(account),
                                      family=family)
        return client, result

    async def test_families_keep_to_their_own_frames_and_kick_outs(self):
        family = EchoFamily()
        self.hub_state["hub"].register_family("x", family)
        im = await self.login(TEACHER)
        x, result = await self.login_family(TEACHER, "x")
        # Other families of the service are listed too.
        self.assertEqual((result["code"], "x" in result["families"], result["family"]), (200, True, "x"))
        self.assertEqual((await x.request("x_ping", "x_pong"))["account"], TEACHER)
        with self.assertLogs("hub", "WARNING"):
            self.assertEqual((await x.request("send_msg", "error", msg={}))["reason"], "unknown_type")
            self.assertEqual((await im.request("x_ping", "error"))["reason"], "unknown_type")
        # Same account and client type in another family: nobody is kicked or told.
        await im.fence()
        self.assertEqual([f["type"] for f in im.frames if f["type"] in ("kickout", "multispot")], [])
        peer = await self.login(WU)
        await peer.send_text_msg(TEACHER, "to the IM client only")
        self.assertEqual((await im.wait("msg"))["msg"]["msg_body"], "to the IM client only")
        await x.fence()
        self.assertEqual([f for f in x.frames if f["type"] == "msg"], [])
        # A second login of the family kicks the first one of that family only.
        x2, _ = await self.login_family(TEACHER, "x")
        self.assertEqual((await x.wait("kickout"))["reason"], 1)
        await x2.request("logout", "logout_result")
        self.assertEqual((family.came, family.went), ([TEACHER, TEACHER], [TEACHER, TEACHER]))
        await im.fence()

    async def test_an_unserved_family_is_refused(self):
        client = await self.connect()
        with self.assertLogs("hub", "WARNING"):
            error = await client.request("login", "error", account=TEACHER, token=await self.token(TEACHER),
                                         family="unserved")
        self.assertEqual((error["reason"], error["detail"]), ("bad_field", "family"))


class MessageTest(HubTestCase):
    async def test_a_text_goes_each_way_exactly_once_with_the_im_keys(self):
        teacher, wu, he = await self.login(TEACHER), await self.login(WU), await self.login(HE)
        ack = await teacher.send_text_msg(WU, "第一题会了吗？", client_msg_id="c1")
        self.assertEqual((ack["code"], ack["talk_id"], ack["client_msg_id"]), (200, WU, "c1"))
        got = (await wu.wait("msg"))
        self.assertEqual(got["feature"], 0)
        msg = got["msg"]
        self.assertEqual({k: msg[k] for k in ("to_accid", "to_type", "from_id", "client_msg_id", "msg_type",
                                              "msg_body", "msg_attach", "talk_id")},
                         {"to_accid": WU, "to_type": 0, "from_id": TEACHER, "client_msg_id": "c1",
                          "msg_type": 0, "msg_body": "第一题会了吗？", "msg_attach": "", "talk_id": TEACHER})
        self.assertEqual(msg["time"], ack["msg_timetag"])
        self.assertGreater(msg["time"], 0)
        await wu.send_text_msg(TEACHER, "会了")
        await teacher.wait("msg", feature=0)
        for client in (teacher, wu, he):
            await client.fence()
        self.assertEqual([m["msg_body"] for m in teacher.messages()], ["会了"])
        self.assertEqual([m["msg_body"] for m in wu.messages()], ["第一题会了吗？"])
        self.assertEqual(he.messages(), [])

    async def test_every_client_of_both_accounts_gets_one_copy(self):
        desktop, phone = await self.login(TEACHER, 4), await self.login(TEACHER, 2)
        wu_desktop, wu_web = await self.login(WU, 4), await self.login(WU, 16)
        await desktop.send_text_msg(WU, "sync me")
        for client in (desktop, phone, wu_desktop, wu_web):
            await client.fence()
        synced = phone.messages()
        self.assertEqual([(m["msg_body"], m["talk_id"]) for m in synced], [("sync me", WU)])
        self.assertEqual([f["feature"] for f in phone.frames if f["type"] == "msg"], [3])
        self.assertEqual(desktop.messages(), [])
        for client in (wu_desktop, wu_web):
            self.assertEqual([(f["feature"], f["msg"]["talk_id"]) for f in client.frames if f["type"] == "msg"],
                             [(0, TEACHER)])

    async def test_a_spoofed_sender_is_refused_and_nothing_is_delivered(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        cases = [
            ("inside the message", {"from_id": HE}, {}),
            ("on the frame", {}, {"from_id": HE}),
            ("as a system-message sender", {}, {"from_account": "vexa@vexa_admin"}),
            ("in another case of letters", {"from_id": "S_HE_TIAN"}, {}),
        ]
        for name, in_msg, on_frame in cases:
            with self.subTest(name):
                msg = dict({"to_accid": WU, "to_type": 0, "client_msg_id": "s1", "msg_type": 0,
                            "msg_body": "from he, honestly"}, **in_msg)
                with self.assertLogs("hub", "WARNING") as logs:
                    error = await teacher.request("send_msg", "error", msg=msg, **on_frame)
                self.assertEqual((error["code"], error["reason"]), (403, "spoofed_sender"))
                self.assertIn("spoofed_sender", logs.output[0])
        own = await teacher.send_text_msg(WU, "from the teacher", from_id="T_WANG_DEMOS")
        self.assertEqual(own["code"], 200)
        await wu.fence()
        self.assertEqual([m["msg_body"] for m in wu.messages()], ["from the teacher"])

    async def test_a_message_for_another_account_is_not_delivered(self):
        teacher, wu, he = await self.login(TEACHER), await self.login(WU), await self.login(HE)
        await teacher.send_text_msg(WU, "only for wu")
        await wu.wait("msg")
        await teacher.send_text_msg(HE, "only for he")
        await he.wait("msg")
        for client in (wu, he):
            await client.fence()
        self.assertEqual([m["msg_body"] for m in wu.messages()], ["only for wu"])
        self.assertEqual([m["msg_body"] for m in he.messages()], ["only for he"])

    async def test_refused_receivers_get_the_sdk_codes(self):
        teacher = await self.login(TEACHER)
        he = await self.login(HE)
        cases = [(teacher, "nobody_here", 0, 404), (teacher, TEACHER, 0, 414), (teacher, "9999", 1, 803),
                 (he, TEAM, 1, 804)]
        for client, to, to_type, code in cases:
            with self.subTest(to=to):
                self.assertEqual((await client.send_text_msg(to, "x", to_type=to_type))["code"], code)

    async def test_team_message_reaches_members_only(self):
        teacher, wu, he = await self.login(TEACHER), await self.login(WU), await self.login(HE)
        ack = await teacher.send_text_msg(TEAM, "明天小测验", to_type=1)
        self.assertEqual(ack["code"], 200)
        got = (await wu.wait("msg"))["msg"]
        self.assertEqual((got["to_accid"], got["to_type"], got["talk_id"], got["from_id"]),
                         (TEAM, 1, TEAM, TEACHER))
        for client in (teacher, wu, he):
            await client.fence()
        self.assertEqual(he.messages(), [])
        self.assertEqual(teacher.messages(), [])
        students = {s["accid"]: s for s in (await self.control("state"))["students"]}
        for accid, count in ((LIN, 1), (ZHAO, 1), (CHEN, 0)):
            with self.subTest(accid):
                bodies = [f["msg"]["msg_body"] for f in students[accid]["received"] if f["type"] == "msg"]
                self.assertEqual(bodies, ["明天小测验"] * count)

    async def test_offline_messages_arrive_at_the_next_login(self):
        teacher = await self.login(TEACHER)
        for body in ("one", "two"):
            self.assertEqual((await teacher.send_text_msg(WU, body))["code"], 200)
        self.assertEqual((await self.control("state"))["mailboxes"], {WU: 2})
        wu = await self.login(WU)
        await wu.fence()
        self.assertEqual([(m["msg_body"]) for m in wu.messages()], ["one", "two"])
        self.assertEqual({f["feature"] for f in wu.frames if f["type"] == "msg"}, {1})
        self.assertEqual([f for f in wu.frames if "unread_count" in f or "total_unread" in f], [])
        self.assertEqual(wu.frames[0]["type"], "login_result")
        again = await self.login(WU, client_type=16)
        await again.fence()
        self.assertEqual(again.messages(), [])

    async def test_receipts_reach_the_peer(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        ack = await wu.request("receipt", "receipt_ack", to_accid=TEACHER, msg_time=1700000000123)
        self.assertEqual(ack["code"], 200)
        receipt = await teacher.wait("receipt_notify")
        self.assertEqual((receipt["from_id"], receipt["session_id"], receipt["msg_time"]),
                         (WU, WU, 1700000000123))


class SessionTest(HubTestCase):
    async def test_recent_sessions_count_unread_until_reset(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        await teacher.send_text_msg(WU, "a")
        await teacher.send_text_msg(WU, "b")
        await teacher.send_text_msg(TEAM, "c", to_type=1)
        listed = await wu.request("query_sessions", "sessions")
        self.assertEqual(listed["total_unread"], 3)
        self.assertEqual([(s["id"], s["type"], s["unread_count"], s["msg_body"]) for s in listed["sessions"]],
                         [(TEAM, 1, 1, "c"), (TEACHER, 0, 2, "b")])
        changed = await wu.request("reset_unread", "session_changed", to_type=0, id=TEACHER)
        self.assertEqual((changed["code"], changed["command"], changed["session"]["unread_count"],
                          changed["total_unread"]), (200, "reset_unread", 0, 1))
        deleted = await wu.request("delete_session", "session_changed", to_type=1, id=TEAM)
        self.assertEqual((deleted["code"], deleted["command"], deleted["total_unread"]), (200, "delete", 0))
        missing = await wu.request("delete_session", "session_changed", to_type=1, id=TEAM)
        self.assertEqual(missing["code"], 404)
        listed = await wu.request("query_sessions", "sessions")
        self.assertEqual([(s["id"], s["unread_count"]) for s in listed["sessions"]], [(TEACHER, 0)])
        own = await teacher.request("query_sessions", "sessions")
        self.assertEqual([(s["id"], s["unread_count"]) for s in own["sessions"]], [(TEAM, 0), (WU, 0)])

    async def test_a_message_and_its_ack_carry_the_unread_counts_of_the_sessions_it_changed(self):
        phone, teacher, wu = await self.login(TEACHER, 2), await self.login(TEACHER), await self.login(WU)
        await teacher.send_text_msg(TEAM, "team first", to_type=1)
        ack = await teacher.send_text_msg(WU, "hi")
        await wu.wait("msg", total_unread=2)
        for client in (phone, teacher, wu):
            await client.fence()
        # One frame per party and message: no separate session notice.
        self.assertEqual([f["type"] for f in teacher.frames],
                         ["login_result", "send_msg_ack", "send_msg_ack", "echo"])
        self.assertEqual([f["type"] for f in wu.frames], ["login_result", "msg", "msg", "echo"])
        team_got, got = [f for f in wu.frames if f["type"] == "msg"]
        synced = [f for f in phone.frames if f["type"] == "msg"][-1]
        sent = {"client_msg_id": ack["client_msg_id"], "to_type": 0, "msg_type": 0, "msg_body": "hi",
                "msg_attach": "", "from_id": TEACHER, "talk_id": ack["talk_id"], "time": ack["msg_timetag"],
                "msg_id_server": ack["msg_id_server"]}
        kept = {client: {(s["type"], s["id"]): s for s in (await client.request("query_sessions", "sessions"))
                         ["sessions"]} for client in (teacher, wu)}
        # The record a frame stands for is the kept one: the message's own fields and the count beside it.
        cases = [
            ("a received message", got, got["msg"], wu, (0, TEACHER), (1, 2)),
            ("a received team message", team_got, team_got["msg"], wu, (1, TEAM), (1, 1)),
            ("the sender's ack", ack, sent, teacher, (0, WU), (0, 0)),
            ("the copy for the sender's other client", synced, synced["msg"], teacher, (0, WU), (0, 0)),
        ]
        for name, frame, msg, client, key, counts in cases:
            with self.subTest(name):
                self.assertNotIn("session", frame)
                self.assertEqual((frame["unread_count"], frame["total_unread"]), counts)
                self.assertEqual(carried_session(msg, frame["unread_count"]), kept[client][key])


class TeamTest(HubTestCase):
    async def test_member_queries_and_non_member_codes(self):
        teacher, he = await self.login(TEACHER), await self.login(HE)
        teams = await teacher.request("query_my_teams", "my_teams")
        listed = [(t["tid"], t["name"], t["member_count"], t["valid"], t["member_valid"]) for t in teams["teams"]]
        self.assertEqual(listed[0], (TEAM, "初一数学提高班", 4, 1, 1))
        course_teams = [t["tid"] for t in self.hub_state["hub"].teams.values() if t["tid"] != TEAM]
        self.assertEqual([t[0] for t in listed[1:]], course_teams, "then the class courses' teams")
        members = await teacher.request("query_team_members", "team_members", tid=TEAM)
        self.assertEqual({(m["accid"], m["type"]) for m in members["members"]},
                         {(TEACHER, 1), (LIN, 0), (ZHAO, 0), (WU, 0)})
        info = await teacher.request("query_team_info", "team_info", tid=TEAM)
        self.assertEqual((info["code"], info["info"]["creator"], info["info"]["mute_all"]), (200, TEACHER, 0))
        self.assertEqual((await he.request("query_my_teams", "my_teams"))["teams"], [])
        for type_, reply in (("query_team_info", "team_info"), ("query_team_members", "team_members")):
            for tid, code in ((TEAM, 804), ("9999", 803)):
                with self.subTest(type_=type_, tid=tid):
                    self.assertEqual((await he.request(type_, reply, tid=tid))["code"], code)


class TeamChangeTest(HubTestCase):
    async def test_the_creator_invites_and_every_member_hears_of_it(self):
        teacher, wu, he = await self.login(TEACHER), await self.login(WU), await self.login(HE)
        result = await teacher.request("team_invite", "team_invite_result", tid=TEAM, accids=[HE, TEACHER])
        self.assertEqual((result["code"], result["accids"]), (200, [HE]))
        for client in (teacher, wu, he):
            event = await client.wait("team_event")
            self.assertEqual((event["notify_id"], event["tid"], event["operator"], event["accids"]),
                             (2000, TEAM, TEACHER, [HE]))
            self.assertEqual((event["info"]["member_count"], event["info"]["member_valid"]), (5, 1))
        teams = await he.request("query_my_teams", "my_teams")
        self.assertEqual([t["tid"] for t in teams["teams"]], [TEAM])

    async def test_changes_by_whom_they_are_not_for_change_nothing(self):
        teacher, wu, he = await self.login(TEACHER), await self.login(WU), await self.login(HE)
        cases = [
            (wu, "team_invite", dict(tid=TEAM, accids=[HE]), 802),
            (he, "team_invite", dict(tid=TEAM, accids=[HE]), 804),
            (teacher, "team_invite", dict(tid="9999", accids=[HE]), 803),
            (teacher, "team_invite", dict(tid=TEAM, accids=["nobody"]), 404),
            (wu, "team_dismiss", dict(tid=TEAM), 802),
            (teacher, "team_leave", dict(tid=TEAM), 802),
            (he, "team_leave", dict(tid=TEAM), 804),
            (wu, "team_mute", dict(tid=TEAM, mute=True), 802),
            (wu, "team_update", dict(tid=TEAM, info={"name": "x"}), 802),
        ]
        for client, type_, fields, code in cases:
            with self.subTest(type_=type_, fields=fields, code=code):
                result = await client.request(type_, type_ + "_result", **fields)
                self.assertEqual(result["code"], code)
        info = (await teacher.request("query_team_info", "team_info", tid=TEAM))["info"]
        self.assertEqual((info["member_count"], info["name"], info["mute_all"]), (4, "初一数学提高班", 0))
        await wu.fence()
        self.assertEqual([f for f in wu.frames if f["type"] == "team_event"], [])
        bad = await teacher.request("team_invite", "error", tid=TEAM, accids="s_he_tian")
        self.assertEqual((bad["reason"], bad["detail"]), ("bad_field", "accids"))

    async def test_leave_mute_update_and_dismiss_reach_the_members(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        steps = [
            (wu, "team_leave", dict(), 2002, [WU], lambda info: info["member_count"] == 3),
            (teacher, "team_mute", dict(mute=True), 2005, [], lambda info: info["mute_all"] == 1),
            (teacher, "team_update", dict(info={"name": "新名字", "announcement": "今晚停课"}), 2003, [],
             lambda info: (info["name"], info["announcement"]) == ("新名字", "今晚停课")),
            (teacher, "team_dismiss", dict(), 2004, [], lambda info: True),
        ]
        for client, type_, fields, notify_id, accids, holds in steps:
            with self.subTest(type_=type_):
                result = await client.request(type_, type_ + "_result", tid=TEAM, **fields)
                self.assertEqual(result["code"], 200)
                event = await teacher.wait("team_event", notify_id=notify_id)
                self.assertEqual(event["accids"], accids)
                self.assertTrue(holds(event["info"]), event["info"])
        self.assertEqual((await wu.wait("team_event", notify_id=2002))["info"]["member_valid"], 0)
        self.assertEqual((await teacher.request("query_team_info", "team_info", tid=TEAM))["code"], 803)

class SystemMessageTest(HubTestCase):
    async def test_custom_notifications_follow_the_relay_rules(self):
        teacher, wu, he = await self.login(TEACHER), await self.login(WU), await self.login(HE)
        ack = await teacher.request("send_sysmsg", "send_sysmsg_ack", sysmsg={
            "to_account": TEAM, "msg_type": 101, "client_msg_id": "n1", "attach": "{\"typing\":1}"})
        self.assertEqual(ack["code"], 200)
        got = (await wu.wait("sysmsg"))["sysmsg"]
        self.assertEqual((got["from_account"], got["to_account"], got["msg_type"], got["attach"]),
                         (TEACHER, TEAM, 101, "{\"typing\":1}"))
        refused = await he.request("send_sysmsg", "send_sysmsg_ack", sysmsg={
            "to_account": TEAM, "msg_type": 101, "client_msg_id": "n2"})
        self.assertEqual(refused["code"], 804)
        await he.fence()
        self.assertEqual([f for f in he.frames if f["type"] == "sysmsg"], [])

    async def test_the_service_sends_system_messages_as_the_administrator(self):
        teacher = await self.login(TEACHER)
        sent = await self.control("sysmsg", {"from_account": "vexa@vexa_admin", "to_account": TEACHER,
                                             "attach": "{\"id\":3}"})
        self.assertEqual(sent["code"], 200)
        got = (await teacher.wait("sysmsg"))["sysmsg"]
        self.assertEqual((got["from_account"], got["attach"]), ("vexa@vexa_admin", "{\"id\":3}"))


class StudentTest(HubTestCase):
    async def test_a_student_answers_a_text_once(self):
        teacher = await self.login(TEACHER)
        await teacher.send_text_msg(LIN, "今天的作业做完了吗？")
        reply = (await teacher.wait("msg"))["msg"]
        self.assertEqual((reply["from_id"], reply["msg_type"], reply["msg_body"]),
                         (LIN, 0, "老师好，收到：今天的作业做完了吗？"))
        await teacher.fence()
        self.assertEqual(len(teacher.messages()), 1)

    async def test_braces_in_the_teachers_text_stay_text(self):
        teacher = await self.login(TEACHER)
        await teacher.send_text_msg(ZHAO, "{0} {text} {")
        self.assertEqual((await teacher.wait("msg"))["msg"]["msg_body"], "明白了老师：{0} {text} {")

    async def test_an_offline_student_answers_when_it_comes_online(self):
        teacher = await self.login(TEACHER)
        await teacher.send_text_msg(CHEN, "在吗")
        await teacher.fence()
        self.assertEqual(teacher.messages(), [])
        self.assertEqual((await self.control("students/%s/online" % CHEN, {"online": True}))["online"], True)
        self.assertEqual((await teacher.wait("msg"))["msg"]["msg_body"], "老师，我刚上线，看到了：在吗")
        await self.control("students/%s/online" % CHEN, {"online": False})
        await teacher.send_text_msg(CHEN, "再见")
        self.assertEqual((await self.control("state"))["mailboxes"], {CHEN: 1})

    async def test_media_on_request(self):
        teacher = await self.login(TEACHER)
        for kind, msg_type, key in (("image", 1, "w"), ("audio", 2, "dur"), ("file", 6, "name"),
                                      ("custom", 100, "data")):
            with self.subTest(kind):
                ack = await self.control("students/%s/send" % LIN, {"to": TEACHER, "kind": kind})
                self.assertEqual(ack["code"], 200)
                msg = await self._next_msg(teacher, ack["client_msg_id"])
                self.assertEqual((msg["from_id"], msg["msg_type"]), (LIN, msg_type))
                attach = json.loads(msg["msg_attach"])
                self.assertIn(key, attach)
                if "url" in attach:
                    self.assertTrue(attach["url"].startswith(self.origin + "/files/"), attach["url"])

    async def _next_msg(self, client, client_msg_id):
        while True:
            found = client.messages(client_msg_id=client_msg_id)
            if found:
                return found[0]
            await client.fence()

    async def test_a_student_follows_the_relay_rules(self):
        with self.assertLogs("hub", "WARNING"):
            ack = await self.control("students/%s/send" % LIN, {"to": "../etc", "kind": "image"})
        self.assertEqual((ack["type"], ack["reason"]), ("error", "bad_id"))
        async with self.session.post(self.origin + "/_control/hub/students/%s/send" % CHEN,
                                     json={"to": TEACHER, "kind": "image"}, ssl=self.ssl) as response:
            self.assertEqual(response.status, 409)


class WriterTest(HubTestCase):
    """Students on no list of the teacher's who write to her, so that her recent sessions run to
    more pages than the demo students fill."""

    def writers(self):
        return list(self.hub_state["students"].writers)

    async def test_writers_fill_the_teachers_sessions_newest_first(self):
        writers = self.writers()
        self.assertGreater(len(writers), 20)
        teacher = await self.login(TEACHER)
        written = await self.control("writers", {"count": len(writers)})
        self.assertEqual((written["to"], {a["code"] for a in written["acks"]}), (TEACHER, {200}))
        listed = await teacher.request("query_sessions", "sessions")
        self.assertEqual(listed["total_unread"], len(writers))
        self.assertEqual([(s["id"], s["unread_count"]) for s in listed["sessions"]],
                         [(w, 1) for w in reversed(writers)])
        times = [s["msg_time"] for s in listed["sessions"]]
        self.assertEqual(len(set(times)), len(times))
        self.assertEqual(listed["sessions"][-1]["msg_body"], "老师您好，我是白露，想请教一道题。")
        self.assertEqual(teacher.messages()[0]["from_nick"], "白露")

    async def test_a_writer_writing_again_comes_first_and_answers_the_teacher(self):
        writers = self.writers()
        teacher = await self.login(TEACHER)
        await self.control("writers", {"count": 12})
        await self.control("writers", {"first": 3, "count": 1})
        listed = await teacher.request("query_sessions", "sessions")
        self.assertEqual([(s["id"], s["unread_count"]) for s in listed["sessions"][:2]],
                         [(writers[3], 2), (writers[11], 1)])
        await teacher.send_text_msg(writers[3], "请发题目")
        while not teacher.messages(from_id=writers[3], msg_body="谢谢老师：请发题目"):
            await teacher.fence()

    async def test_refuses_a_count_or_start_outside_the_writers(self):
        total = len(self.writers())
        cases = [("no count", {}), ("count 0", {"count": 0}), ("past the end", {"first": total - 1, "count": 2}),
                 ("first past the end", {"first": total, "count": 1}), ("count not a number", {"count": "3"}),
                 ("count a flag", {"count": True}), ("unknown receiver", {"count": 1, "to": "nobody_here"})]
        for name, body in cases:
            with self.subTest(name):
                async with self.session.post(self.origin + "/_control/hub/writers", json=body,
                                             ssl=self.ssl) as response:
                    self.assertIn(response.status, (400, 404))
        self.assertEqual((await self.control("state"))["mailboxes"], {})


class BadFrameTest(HubTestCase):
    async def test_bad_frames_are_refused_and_the_hub_keeps_serving(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        good_msg = {"to_accid": WU, "to_type": 0, "client_msg_id": "m", "msg_type": 0, "msg_body": "x"}
        cases = [
            ("not JSON", "{\"v\":1,", 400, "malformed"),
            ("an array", "[1,2]", 400, "malformed"),
            ("no type", "{\"v\":1}", 400, "malformed"),
            ("other version", "{\"v\":2,\"type\":\"echo\"}", 505, "version"),
            ("version not a number", "{\"v\":true,\"type\":\"echo\"}", 505, "version"),
            ("NaN", "{\"v\":1,\"type\":\"echo\",\"data\":NaN}", 400, "malformed"),
            ("number past a float", "{\"v\":1,\"type\":\"echo\",\"data\":1e400}", 400, "malformed"),
            ("huge", json.dumps({"v": 1, "type": "echo", "data": "x" * (70 * 1024)}), 413, "too_large"),
            ("deep", "{\"v\":1,\"type\":\"echo\",\"data\":" + "[" * 5000 + "]" * 5000 + "}", 400, "too_deep"),
            ("unknown type", "{\"v\":1,\"type\":\"launch\"}", 400, "unknown_type"),
            ("unknown type that breaks the log line", "{\"v\":1,\"type\":\"a\\nhub: forged line\"}", 400,
             "unknown_type"),
            ("later family", "{\"v\":1,\"type\":\"sig_invite\"}", 400, "unknown_type"),
            ("negative seq", "{\"v\":1,\"type\":\"echo\",\"seq\":-1}", 400, "bad_field"),
            ("huge number", "{\"v\":1,\"type\":\"echo\",\"seq\":1" + "0" * 5000 + "}", 400, "malformed"),
            ("msg not an object", json.dumps({"v": 1, "type": "send_msg", "msg": "hi"}), 400, "bad_field"),
            ("unknown msg_type", json.dumps({"v": 1, "type": "send_msg", "msg": dict(good_msg, msg_type=55)}),
             400, "bad_field"),
            ("id with a slash", json.dumps({"v": 1, "type": "send_msg", "msg": dict(good_msg, to_accid="a/b")}),
             400, "bad_id"),
            ("id with dots", json.dumps({"v": 1, "type": "send_msg", "msg": dict(good_msg, to_accid="..")}),
             400, "bad_id"),
            ("id with a control character",
             json.dumps({"v": 1, "type": "send_msg", "msg": dict(good_msg, client_msg_id="a\nb")}), 400, "bad_id"),
            ("id too long", json.dumps({"v": 1, "type": "send_msg", "msg": dict(good_msg, to_accid="a" * 65)}),
             400, "bad_id"),
            ("second login", json.dumps({"v": 1, "type": "login", "account": WU, "token": "t"}), 403,
             "not_allowed"),
        ]
        for name, text, code, reason in cases:
            with self.subTest(name):
                with self.assertLogs("hub", "WARNING") as logs:
                    await teacher.send_text(text)
                    error = await teacher.wait("error", reason=reason)
                    self.assertEqual(error["code"], code)
                    teacher.frames.clear()
                self.assertIn(reason, logs.output[0])
                self.assertNotIn("\n", logs.output[0])
        await teacher.send_text_msg(WU, "still here")
        self.assertEqual((await wu.wait("msg"))["msg"]["msg_body"], "still here")
        await wu.fence()
        self.assertEqual(len(wu.messages()), 1)

    async def test_binary_frames_are_refused(self):
        teacher = await self.login(TEACHER)
        with self.assertLogs("hub", "WARNING"):
            await teacher.ws.send_bytes(b"\x00\x01")
            self.assertEqual((await teacher.wait("error"))["reason"], "malformed")
        await teacher.fence()

    async def test_a_message_over_the_transport_cap_closes_only_that_connection(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        await teacher.send_text("x" * (hub_routes.MAX_MESSAGE_BYTES + 1))
        self.assertEqual(await teacher.closed(), 1009)
        other = await self.login(TEACHER)
        await other.send_text_msg(WU, "after")
        self.assertEqual((await wu.wait("msg"))["msg"]["msg_body"], "after")

    async def test_echo_returns_its_data(self):
        client = await self.login(WU)
        data = {"n": [1, 2.5, "三"], "t": None}
        self.assertEqual((await client.request("echo", "echo", data=data))["data"], data)


class ShutdownTest(HubTestCase):
    async def test_stopping_the_service_closes_hub_connections_at_once(self):
        logged_in, waiting = await self.login(TEACHER), await self.connect()
        await asyncio.wait_for(self.runner.cleanup(), DEADLINE)
        for client in (logged_in, waiting):
            self.assertEqual(await client.closed(), 1001)


class RealTimeSessionTest(HubTestCase):
    async def start_session(self, caller, callee, callee_client):
        started = await caller.request("rts_start", "rts_start_result", to=callee, channel_type=5,
                                       custom_info="lesson-7", channel_id="ch-7")
        self.assertEqual(started["code"], 200)
        invite = await callee_client.wait("rts_start_notify", session_id=started["session_id"])
        self.assertEqual((invite["session_id"], invite["from_id"], invite["channel_type"], invite["custom_info"],
                          invite["channel_id"]), (started["session_id"], TEACHER, 5, "lesson-7", "ch-7"))
        return started["session_id"]

    async def test_data_flows_both_ways_after_accept_and_stops_at_hang_up(self):
        teacher, wu, he = await self.login(TEACHER), await self.login(WU), await self.login(HE)
        sid = await self.start_session(teacher, WU, wu)
        answered = await wu.request("rts_ack", "rts_ack_result", session_id=sid, channel_type=5, accept=True,
                                    data_record=1, audio_record=1)
        self.assertEqual(answered["code"], 200)
        self.assertEqual((await teacher.wait("rts_ack_notify"))["accept"], True)
        for client, peer in ((teacher, WU), (wu, TEACHER)):
            await client.wait("rts_connect_notify", session_id=sid, code=200)
            self.assertEqual((await client.wait("rts_member_notify", session_id=sid))["accid"], peer)
        await teacher.send("rts_data", session_id=sid, channel_type=1, data="stroke 1")
        await wu.send("rts_data", session_id=sid, channel_type=1, data="stroke 2")
        self.assertEqual((await wu.wait("rts_data_notify"))["data"], "stroke 1")
        self.assertEqual((await teacher.wait("rts_data_notify"))["from_id"], WU)
        with self.assertLogs("hub", "WARNING"):
            await he.send("rts_data", session_id=sid, channel_type=1, data="intruder")
            self.assertEqual((await he.wait("error"))["reason"], "not_allowed")
        control = await teacher.request("rts_control", "rts_control_result", session_id=sid, info="pause")
        self.assertEqual(control["code"], 200)
        self.assertEqual((await wu.wait("rts_control_notify"))["info"], "pause")
        self.assertEqual((await teacher.request("rts_hangup", "rts_hangup_result", session_id=sid))["code"], 200)
        self.assertEqual((await wu.wait("rts_hangup_notify"))["from_id"], TEACHER)
        self.assertEqual((await wu.request("rts_hangup", "rts_hangup_result", session_id=sid))["code"], 404)
        for client in (teacher, wu):
            await client.fence()
        self.assertEqual([f["data"] for f in wu.frames if f["type"] == "rts_data_notify"], ["stroke 1"])

    async def test_data_stays_in_its_session(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        first = await self.start_session(teacher, WU, wu)
        second = await self.start_session(teacher, WU, wu)
        for sid in (first, second):
            await wu.request("rts_ack", "rts_ack_result", session_id=sid, channel_type=5, accept=True)
        await teacher.send("rts_data", session_id=second, channel_type=1, data="for the second")
        got = await wu.wait("rts_data_notify")
        self.assertEqual(got["session_id"], second)
        await wu.fence()
        self.assertEqual([f["session_id"] for f in wu.frames if f["type"] == "rts_data_notify"], [second])

    async def test_refused_answers_and_unreachable_peers(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        sid = await self.start_session(teacher, WU, wu)
        self.assertEqual((await teacher.request("rts_ack", "rts_ack_result", session_id=sid, accept=True))["code"],
                         403)
        rejected = await wu.request("rts_ack", "rts_ack_result", session_id=sid, accept=False)
        self.assertEqual(rejected["code"], 200)
        self.assertEqual((await teacher.wait("rts_ack_notify"))["accept"], False)
        self.assertEqual((await wu.request("rts_ack", "rts_ack_result", session_id=sid, accept=True))["code"], 404)
        for to, code in ((HE, 408), ("nobody_here", 404), (TEACHER, 414)):
            with self.subTest(to=to):
                result = await teacher.request("rts_start", "rts_start_result", to=to, channel_type=5)
                self.assertEqual(result["code"], code)

    async def test_a_lost_connection_hangs_up_its_sessions(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        sid = await self.start_session(teacher, WU, wu)
        await wu.request("rts_ack", "rts_ack_result", session_id=sid, accept=True)
        await teacher.ws.close()
        self.assertEqual((await wu.wait("rts_hangup_notify"))["session_id"], sid)

    async def test_conference_members_share_data(self):
        teacher, wu, he = await self.login(TEACHER), await self.login(WU), await self.login(HE)
        created = await teacher.request("rts_create_conf", "rts_create_conf_result", name="lesson-42",
                                        custom_info="vexa-pc")
        self.assertEqual(created["code"], 200)
        again = await wu.request("rts_create_conf", "rts_create_conf_result", name="lesson-42")
        self.assertEqual(again["code"], 417)
        joined = await teacher.request("rts_join_conf", "rts_join_conf_result", name="lesson-42", data_record=1)
        self.assertEqual((joined["code"], joined["custom_info"]), (200, "vexa-pc"))
        other = await wu.request("rts_join_conf", "rts_join_conf_result", name="lesson-42")
        self.assertEqual(other["session_id"], joined["session_id"])
        self.assertEqual((await teacher.wait("rts_member_notify", change=0))["accid"], WU)
        await wu.send("rts_data", session_id=joined["session_id"], data="hello board")
        self.assertEqual((await teacher.wait("rts_data_notify"))["data"], "hello board")
        await he.fence()
        self.assertEqual([f for f in he.frames if f["type"].startswith("rts_")], [])
        missing = await he.request("rts_join_conf", "rts_join_conf_result", name="lesson-0")
        self.assertEqual(missing["code"], 404)


def text_frame(to, body):
    msg = {"to_accid": to, "to_type": 0, "client_msg_id": body, "msg_type": 0, "msg_body": body}
    return json.dumps({"v": 1, "type": "send_msg", "msg": msg})


class MailboxTest(unittest.TestCase):
    def test_a_full_mailbox_drops_its_oldest_frames_with_one_log_line_per_interval(self):
        hub = demo_hub()
        now = [0.0]
        hub.repeat_log.clock = lambda: now[0]
        teacher = Recorder()
        hub.enter(teacher, TEACHER)
        extra = 50
        with self.assertLogs("hub", "WARNING") as logs:
            for n in range(hub_module.MAILBOX_LIMIT + extra):
                hub.receive(teacher, text_frame(WU, str(n)))
            now[0] += hub.repeat_log.interval
            hub.receive(teacher, text_frame(WU, str(hub_module.MAILBOX_LIMIT + extra)))
        self.assertEqual(len(logs.output), 2, logs.output)
        self.assertIn("49 more", logs.output[1])
        wu = Recorder()
        hub.enter(wu, WU)
        hub.deliver_mailbox(wu)
        bodies = [f["msg"]["msg_body"] for f in wu.frames if f["type"] == "msg"]
        self.assertEqual(bodies, [str(n) for n in range(extra + 1, hub_module.MAILBOX_LIMIT + extra + 1)])


class TeamCopyTest(unittest.TestCase):
    def test_team_changes_stay_in_their_hub(self):
        with open(os.path.join(server.HERE, "data", "im.json"), encoding="utf-8") as f:
            directory = hub_routes.directory(json.load(f))
        first = hub_module.Hub(directory)
        teacher = Recorder()
        first.enter(teacher, TEACHER)
        first.receive(teacher, json.dumps({"v": 1, "type": "team_dismiss", "seq": 1, "tid": TEAM}))
        result = [f for f in teacher.frames if f["type"] == "team_dismiss_result"]
        self.assertEqual(result[0]["code"], 200)
        self.assertNotIn(TEAM, first.teams)
        self.assertEqual(len(hub_module.Hub(directory).teams[TEAM]["members"]), 4)


class SessionOrderTest(unittest.TestCase):
    def test_sessions_of_one_millisecond_list_the_latest_first(self):
        hub = demo_hub(clock=lambda: 1700000000000)
        teacher = Recorder()
        hub.enter(teacher, TEACHER)
        for to in (WU, HE, LIN):
            hub.receive(teacher, text_frame(to, "to " + to))
        hub.receive(teacher, json.dumps({"v": 1, "type": "query_sessions"}))
        self.assertEqual([s["id"] for s in teacher.frames[-1]["sessions"]], [LIN, HE, WU])


class FakeTransport:
    def __init__(self):
        self.writes = []
        self.buffered = 0

    def write(self, data):
        self.writes.append(data)

    def is_closing(self):
        return False

    def get_write_buffer_size(self):
        return self.buffered


class FakeSocket:
    def __init__(self):
        self.close_codes = []

    async def close(self, code):
        self.close_codes.append(code)


def text_frames(data):
    """The texts of the unmasked server frames in one write."""
    texts = []
    while data:
        assert data[0] == 0x81, data[:2]
        length, start = data[1], 2
        if length == 126:
            length, start = int.from_bytes(data[2:4], "big"), 4
        texts.append(json.loads(data[start:start + length].decode("utf-8")))
        data = data[start + length:]
    return texts


class SocketWriteTest(unittest.IsolatedAsyncioTestCase):
    """What a connection gets is written in order, in as few writes as the handling allows."""

    async def asyncSetUp(self):
        self.transport = FakeTransport()
        self.socket = FakeSocket()
        self.party = hub_routes.SocketParty(self.socket, self.transport, hub_routes.WriteBatch())
        self.party.account = TEACHER

    async def turn(self):
        await asyncio.sleep(0)

    async def test_frames_of_one_handling_leave_in_one_write(self):
        self.party.deliver({"type": "a", "data": "三" * 100})
        self.party.deliver({"type": "b"})
        self.assertEqual(self.transport.writes, [])
        await self.turn()
        self.assertEqual([text_frames(w) for w in self.transport.writes],
                         [[{"type": "a", "data": "三" * 100}, {"type": "b"}]])

    async def test_what_a_frame_makes_is_written_when_its_handling_ends(self):
        hub, writes = demo_hub(), hub_routes.WriteBatch()
        hub.write_delivered = writes.write
        teacher, wu = (hub_routes.SocketParty(FakeSocket(), FakeTransport(), writes) for _ in range(2))
        hub.enter(teacher, TEACHER)
        hub.enter(wu, WU)
        # The receiver's frame leaves before the hub turns to the sender's ack.
        acks_made_first = []
        wu.transport.write = lambda data: (acks_made_first.append(bool(teacher.unwritten)),
                                           FakeTransport.write(wu.transport, data))

        def types(party):
            return [[f["type"] for f in text_frames(w)] for w in party.transport.writes]

        writes.during(hub.receive, teacher, text_frame(WU, "你好"))
        # No loop turn in between: the message and its ack are out.
        self.assertEqual((types(wu), types(teacher)), ([["msg"]], [["send_msg_ack"]]))
        self.assertEqual(acks_made_first, [False])
        writes.during(hub.receive, wu, json.dumps({"v": 1, "type": "relay", "to": TEACHER, "data": "x"}))
        self.assertEqual(types(teacher), [["send_msg_ack"], ["relay"]])
        self.assertIsNone(writes.later)

    def students_answering(self, reply_delay):
        """A teacher's connection and the demo students, answering through the batch."""
        hub, writes = demo_hub(), hub_routes.WriteBatch()
        hub.write_delivered = writes.write
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
                  encoding="utf-8") as f:
            Students(hub, json.load(f), reply_delay, schedule=writes.schedule).start()
        teacher = hub_routes.SocketParty(FakeSocket(), FakeTransport(), writes)
        hub.enter(teacher, TEACHER)
        return hub, writes, teacher

    async def test_a_students_answer_leaves_in_the_write_of_the_frame_it_answers(self):
        hub, writes, teacher = self.students_answering(0)
        writes.during(hub.receive, teacher, text_frame(LIN, "你好"))
        # No loop turn: the ack and the answer are out, together.
        writes_made = [text_frames(w) for w in teacher.transport.writes]
        self.assertEqual([[f["type"] for f in w] for w in writes_made], [["send_msg_ack", "msg"]])
        self.assertEqual(writes_made[0][1]["msg"]["msg_body"], "老师好，收到：你好")
        self.assertIsNone(writes.later)

    async def test_a_delayed_answer_is_written_when_its_timer_ends(self):
        hub, writes, teacher = self.students_answering(0.5)
        timers = []
        loop = asyncio.get_running_loop()
        with unittest.mock.patch.object(loop, "call_later", lambda *timer: timers.append(timer)):
            writes.during(hub.receive, teacher, text_frame(LIN, "你好"))
        self.assertEqual([timer[0] for timer in timers], [0.5])
        delay, callback, *args = timers[0]
        callback(*args)
        self.assertEqual([[f["type"] for f in text_frames(w)] for w in teacher.transport.writes],
                         [["send_msg_ack"], ["msg"]])
        self.assertIsNone(writes.later)

    async def test_ending_writes_what_waits_then_closes(self):
        self.party.deliver({"type": "send_msg_ack"})
        self.party.end(1000)
        self.party.deliver({"type": "late"})
        await self.party.closer
        self.assertEqual([text_frames(w) for w in self.transport.writes], [[{"type": "send_msg_ack"}]])
        self.assertEqual(self.socket.close_codes, [1000])

    async def test_a_client_that_does_not_read_is_closed(self):
        self.transport.buffered = hub_routes.MAX_UNREAD_BYTES + 1
        with self.assertLogs("hub", "WARNING") as logs:
            self.party.deliver({"type": "msg"})
            await self.turn()
        self.assertIn("does not read", logs.output[0])
        await self.party.closer
        self.assertEqual(self.socket.close_codes, [1008])
        self.party.deliver({"type": "msg"})
        await self.turn()
        self.assertEqual(len(self.transport.writes), 1)


class FrameDepthTest(unittest.TestCase):
    def test_nesting_is_measured_outside_strings_and_capped_at_16(self):
        def echo(data):
            return "{\"v\":1,\"type\":\"echo\",\"data\":" + data + "}"

        cases = [
            ("16 deep", echo("[" * 15 + "]" * 15), True),
            ("17 deep in arrays", echo("[" * 16 + "]" * 16), False),
            ("17 deep in objects", echo("{\"k\":" * 16 + "1" + "}" * 16), False),
            ("many siblings", echo("[" + ",".join(["[[1]]"] * 40) + "]"), True),
            ("brackets inside a string", echo(json.dumps("[{" * 40)), True),
            ("an escaped quote does not end the string", echo(json.dumps("\"[[[[[[[[[[[[[[[[[[")), True),
        ]
        for name, text, allowed in cases:
            with self.subTest(name):
                if allowed:
                    self.assertEqual(hub_frames.parse_frame(text)["type"], "echo")
                else:
                    with self.assertRaises(hub_frames.FrameError) as refused:
                        hub_frames.parse_frame(text)
                    self.assertEqual(refused.exception.reason, "too_deep")


class RelayTest(unittest.TestCase):
    """A relay reaches the clients of the named peer only, checked like a message and kept nowhere."""

    def setUp(self):
        self.hub = demo_hub()
        self.teacher, self.wu_desktop, self.wu_web, self.he = Recorder(), Recorder(), Recorder(), Recorder()
        for party, account, client_type in ((self.teacher, TEACHER, 4), (self.wu_desktop, WU, 4),
                                            (self.wu_web, WU, 16), (self.he, HE, 4)):
            party.client_type = client_type
            self.hub.enter(party, account)
        for party in (self.teacher, self.wu_desktop, self.wu_web, self.he):
            party.frames.clear()

    def relay(self, sender, **fields):
        self.hub.receive(sender, json.dumps(dict({"v": 1, "type": "relay", "seq": 7}, **fields)))

    def test_both_clients_of_the_peer_get_it_with_the_sender_from_the_connection(self):
        data = {"n": [1, "三"], "t": None}
        self.relay(self.teacher, to="S_WU_YOU", data=data)
        for client in (self.wu_desktop, self.wu_web):
            self.assertEqual(client.frames, [{"v": 1, "type": "relay", "from_id": TEACHER, "data": data}])
        self.assertEqual((self.teacher.frames, self.he.frames), ([], []))

    def test_refused_relays_are_answered_and_kept_nowhere(self):
        self.hub.leave(self.he)
        cases = [("unknown account", "nobody_here", 404), ("oneself", TEACHER, 414), ("peer offline", HE, 408),
                 ("account never online", LIN, 408)]
        for name, to, code in cases:
            with self.subTest(name):
                self.teacher.frames.clear()
                self.relay(self.teacher, to=to, data="x")
                self.assertEqual(self.teacher.frames, [{"v": 1, "type": "relay_result", "seq": 7, "code": code,
                                                        "to": to}])
        self.assertEqual(dict(self.hub.mailboxes), {})
        self.assertEqual(dict(self.hub.sessions), {})
        self.assertEqual(self.wu_desktop.frames + self.wu_web.frames, [])

    def test_a_spoofed_or_missing_peer_is_refused(self):
        cases = [("sender on the frame", {"to": WU, "from_id": HE}, "spoofed_sender"),
                 ("sender inside the data", {"to": WU, "data": {"from_id": HE}}, "spoofed_sender"),
                 ("no peer", {"data": "x"}, "bad_id"), ("peer with a slash", {"to": "a/b"}, "bad_id")]
        for name, fields, reason in cases:
            with self.subTest(name):
                self.teacher.frames.clear()
                with self.assertLogs("hub", "WARNING"):
                    self.relay(self.teacher, **fields)
                self.assertEqual([(f["type"], f["reason"]) for f in self.teacher.frames], [("error", reason)])
        self.assertEqual(self.wu_desktop.frames + self.wu_web.frames, [])


class StaleClientTest(unittest.TestCase):
    """A frame that was already on its way when its client was kicked out or
    logged out is not relayed."""

    def test_frames_of_a_client_that_is_gone_are_refused(self):
        hub = demo_hub()
        wu = Recorder(WU)
        hub.enter(wu, WU)
        for name, leave in (("kicked out", lambda old: hub.enter(Recorder(), TEACHER)),
                            ("logged out", lambda old: hub.receive(old, json.dumps({"v": 1, "type": "logout"})))):
            with self.subTest(name):
                old = Recorder()
                hub.enter(old, TEACHER)
                leave(old)
                with self.assertLogs("hub", "WARNING"):
                    hub.receive(old, text_frame(WU, "late"))
                self.assertEqual((old.frames[-1]["type"], old.frames[-1]["reason"]), ("error", "not_logged_in"))
                self.assertEqual([f for f in wu.frames if f["type"] == "msg"], [])


if __name__ == "__main__":
    unittest.main()
