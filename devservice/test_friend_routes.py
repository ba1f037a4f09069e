"""The teacher's friends at the development service: applications newest first with
older ones, the waiting count, accepting and rejecting once, friend requests with
their greetings, remark names that the student list and details then show, the
refusals, and the control by which a student applies and the teacher is told."""

import json
import os
import sys

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import friend_routes  # noqa: E402
import student_routes  # noqa: E402
from test_student_routes import HEADERS, HERE, SETTINGS, unchecked  # noqa: E402

NOW = 1709254800


class FriendRoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        with open(os.path.join(HERE, "data", "im.json"), encoding="utf-8") as f:
            self.im = json.load(f)
        self.announced = []
        student_routes.add_routes(app, SETTINGS, unchecked, self.im)
        app[student_routes.STUDENTS]["roster"].clock = lambda: NOW
        friend_routes.add_routes(app, SETTINGS, unchecked, lambda text: self.announced.append(text) or 200)
        app[friend_routes.FRIENDS]["friends"].reset()
        return app

    async def call(self, method, path, query="", body="", headers=HEADERS):
        async with self.client.request(method, "/api" + path + ("?" + query if query else ""),
                                       data=body, headers=headers) as response:
            return await response.json()

    async def waiting(self):
        return (await self.call("GET", "/relation/appending/cnt"))["data"]["stuApplying"]

    async def test_applications_come_newest_first_with_some_older_than_a_week(self):
        first = (await self.call("GET", "/relation/getRelationApplyList/0", "page=1&pageSize=4"))["data"]
        rest = (await self.call("GET", "/relation/getRelationApplyList/0", "page=2&pageSize=4"))["data"]
        past = (await self.call("GET", "/relation/getRelationApplyList/0", "page=3&pageSize=4"))["data"]
        rows = first + rest
        self.assertEqual((len(first), len(rest), past), (4, 2, []))
        self.assertEqual([r["gmtModify"] for r in rows], sorted((r["gmtModify"] for r in rows), reverse=True))
        self.assertTrue(any(NOW - r["gmtModify"] > 8 * 86400 for r in rows))
        self.assertTrue(any(NOW - r["gmtModify"] < 7 * 86400 for r in rows))
        self.assertEqual({r["status"] for r in rows}, {"applying", "normal", "delete"})
        self.assertEqual(await self.waiting(), 4)

    async def test_accept_and_reject_settle_an_application_once(self):
        rows = (await self.call("GET", "/relation/getRelationApplyList/0", "page=1&pageSize=10"))["data"]
        waiting = [r["userId"] for r in rows if r["status"] == "applying"]
        cases = [("accept", waiting[0], 0), ("accept again", waiting[0], 409), ("reject", waiting[1], 0),
                 ("accept rejected", waiting[1], 409), ("unknown", "9999", 404), ("not a number", "a%2Fb", 404)]
        for name, user, code in cases:
            verb = "delete" if name == "reject" else "accept"
            reply = await self.call("POST", "/relation/%s/friend/%s-0" % (verb, user))
            self.assertEqual(reply["code"], code, name)
        self.assertEqual(await self.waiting(), 2)

    async def test_friend_requests_keep_their_greeting_and_refuse_bad_ones(self):
        cases = [("greeting", "peerId=3101&peerType=0&remark=%E8%80%81%E5%B8%88%E5%A5%BD%20%26%20a%3Db%2B%F0%9F%98%80", 0),
                 ("already a friend", "peerId=2001&peerType=0&remark=hi", 409),
                 ("number as text missing", "peerId=&peerType=0&remark=hi", 400),
                 ("wrong type", "peerId=3101&peerType=1&remark=hi", 400),
                 ("too long", "peerId=3101&peerType=0&remark=" + "a" * 51, 400),
                 ("fifty with an emoji", "peerId=3101&peerType=0&remark=" + "a" * 48 + "%F0%9F%98%80", 0)]
        for name, body, code in cases:
            self.assertEqual((await self.call("POST", "/relation/add/my_stu", body=body))["code"], code, name)
        state = await (await self.client.get("/_control/friends/state")).json()
        self.assertEqual(state["requests"][0], {"peerId": "3101", "remark": "老师好 & a=b+😀"})

    async def test_remark_names_show_in_the_list_and_details_and_clear_when_empty(self):
        cases = [("set", "2001", "remarkName=%20%E5%B0%8F%E9%9B%A8%20", 0, " 小雨 "),
                 ("cleared", "2001", "remarkName=", 0, ""),
                 ("six with emoji", "2001", "remarkName=%E5%B0%8F%E9%9B%A8%F0%9F%98%80ab", 0, "小雨😀ab"),
                 ("seven", "2001", "remarkName=abcdefg", 400, "小雨😀ab"),
                 ("missing", "2001", "", 400, "小雨😀ab"),
                 ("unknown student", "9999", "remarkName=x", 404, "小雨😀ab")]
        for name, uid, body, code, shown in cases:
            reply = await self.call("POST", "/v3/relation/p/remark-student-name/" + uid, body=body)
            self.assertEqual(reply["code"], code, name)
            detail = (await self.call("GET", "/v3/scholar/stu-info/detail/2001"))["data"]
            listed = (await self.call("GET", "/v3/relation/s", "page=1&pagesize=1"))["data"][0]
            self.assertEqual((detail["remark_name"], listed["student_remark_name"]), (shown, shown), name)

    async def test_a_student_applies_and_the_teacher_is_told(self):
        before = await self.waiting()
        async with self.client.post("/_control/friends/apply",
                                    json={"accid": "s_zhao_ming", "remark": "老师好"}) as response:
            answer = await response.json()
        self.assertEqual(answer, {"userId": "2002", "code": 200})
        self.assertEqual(json.loads(self.announced[-1]), {"type": "2", "userId": "2002"})
        first = (await self.call("GET", "/relation/getRelationApplyList/0", "page=1&pageSize=1"))["data"][0]
        self.assertEqual((first["userId"], first["name"], first["accid"], first["status"]),
                         ("2002", "赵明", "s_zhao_ming", "applying"))
        self.assertEqual(first["portraitUrl"], "http://%s:%d/static/portrait/s_zhao_ming.png"
                         % (self.server.host, self.server.port))
        self.assertEqual(await self.waiting(), before + 1)
        async with self.client.post("/_control/friends/apply", json={}) as response:
            made_up = await response.json()
        self.assertNotIn(made_up["userId"], ("2002",))
        self.assertEqual(await self.waiting(), before + 2)
        for bad in ({"accid": 5}, {"remark": "a" * 51}):
            async with self.client.post("/_control/friends/apply", json=bad) as response:
                self.assertEqual(response.status, 400, bad)
