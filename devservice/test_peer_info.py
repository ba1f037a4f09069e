"""Peer profiles served to the client's user cache."""

import asyncio
import json
import os
import sys
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import call_routes  # noqa: E402
import peer_info  # noqa: E402
import student_routes  # noqa: E402


def im_data():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
              encoding="utf-8") as f:
        return json.load(f)


class FakeRouter:
    def __init__(self):
        self.routes = {}

    def add_get(self, path, handler):
        self.routes[path] = handler


class FakeApp:
    def __init__(self):
        self.router = FakeRouter()


class FakeRequest:
    scheme, host = "https", "localhost:4443"

    def __init__(self, accid, headers=None):
        self.match_info = {"accid": accid}
        self.headers = headers or {}


class PeerInfoTest(unittest.TestCase):
    def setUp(self):
        self.data = im_data()
        self.app = FakeApp()
        self.settings = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
        peer_info.add_routes(self.app, self.settings, lambda handler: handler, self.data)
        self.handler = self.app.router.routes["/api/im/peer-info/{accid}"]

    def ask(self, accid, signed_in=True, headers=None):
        with mock.patch.object(peer_info.login_routes, "simple_info",
                               return_value={"name": "t"} if signed_in else None):
            response = asyncio.run(self.handler(FakeRequest(accid, headers), b""))
        return json.loads(response.text)

    def test_the_demo_session_is_signed_in(self):
        student = self.data["students"][0]["accid"]
        self.assertEqual(self.ask(student, False, {"token": "dt", "auth": "da"})["code"], 0)
        self.assertEqual(self.ask(student, False, {"token": "dt", "auth": "x"})["code"],
                         peer_info.NOT_SIGNED_IN)

    def test_every_demo_account_has_a_profile_with_a_unique_uid(self):
        profiles = peer_info.profiles(self.data)
        accounts = [self.data["teacher"]["accid"], self.data["admin"]["accid"]]
        accounts += [p["accid"] for p in self.data["other_teachers"] + self.data["students"] + self.data["writers"]]
        self.assertEqual(set(profiles), set(accounts))
        uids = [p["peer_uid"] for p in profiles.values()]
        self.assertEqual(len(uids), len(set(uids)))

    def test_students_have_portraits_on_the_serving_origin_and_the_others_none(self):
        students = {s["accid"] for s in self.data["students"] + self.data["writers"]}
        for accid in peer_info.profiles(self.data):
            with self.subTest(accid):
                expected = "https://localhost:4443/static/portrait/%s.png" % accid if accid in students else ""
                self.assertEqual(self.ask(accid)["data"]["peer_portrait"], expected)

    def test_answers(self):
        student = self.data["students"][0]
        offline = next(s for s in self.data["students"] if s.get("online") is False)
        cases = [
            ("known student", student["accid"], True, 0, student["name"], 1),
            ("offline student", offline["accid"], True, 0, offline["name"], 0),
            ("unknown account", "nobody", True, peer_info.NO_SUCH_PEER, None, None),
            ("not signed in", student["accid"], False, peer_info.NOT_SIGNED_IN, None, None),
        ]
        for name, accid, signed_in, code, peer_name, status in cases:
            with self.subTest(name):
                body = self.ask(accid, signed_in)
                self.assertEqual(body["code"], code)
                if peer_name is None:
                    self.assertIsNone(body["data"])
                    continue
                self.assertEqual(body["data"]["peer_name"], peer_name)
                self.assertEqual(body["data"]["peer_status"], status)
                self.assertEqual(body["data"]["peer_uid"],
                                 peer_info.profiles(self.data)[accid]["peer_uid"])

    def test_a_demo_students_uid_is_the_number_the_student_and_call_services_give_it(self):
        # The chat's student details and its call button ask those services with this uid.
        roster = student_routes.Roster(self.data["students"])
        rung = call_routes.Calls(self.data["students"], "key").uids
        profiles = peer_info.profiles(self.data)
        for student in self.data["students"]:
            with self.subTest(student["accid"]):
                uid = profiles[student["accid"]]["peer_uid"]
                self.assertEqual(roster.student(uid)["accid"], student["accid"])
                self.assertEqual(rung[student["accid"]], uid)

if __name__ == "__main__":
    unittest.main()
