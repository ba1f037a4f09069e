"""A picture posted to a lesson's phone page reaches the teacher as the administrator's message."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from test_hub import HubTestCase, TEACHER  # noqa: E402

ADMIN = "vexa@vexa_admin"
PNG = b"\x89PNG\r\n\x1a\n" + b"picture" * 10


class PhonePageTest(HubTestCase):
    async def post(self, path, data):
        async with self.session.post(self.origin + path, data=data, ssl=self.ssl) as response:
            return response.status, (await response.json() if response.status == 200 else None)

    async def test_the_picture_is_stored_and_announced_to_the_teacher(self):
        teacher = await self.login(TEACHER)
        status, reply = await self.post("/weixin/phone/7001", PNG)
        self.assertEqual((status, reply["code"]), (200, 200))
        frame = await teacher.wait("msg")
        msg = frame["msg"]
        self.assertEqual((msg["from_id"], msg["msg_type"]), (ADMIN, 100))
        self.assertEqual(json.loads(msg["msg_attach"]), {"type": "1", "imId": "7001", "urlList": [reply["url"]]})
        self.assertTrue(reply["url"].startswith(self.origin + "/nos/files/"))

    async def test_each_picture_takes_the_lessons_next_page_in_its_name(self):
        names = [(await self.post("/weixin/phone/%d" % im_id, PNG))[1]["url"].rsplit("/", 1)[1]
                 for im_id in (7001, 7001, 7002)]
        self.assertEqual([n.split("_")[2:4] for n in names],
                         [["page1", "leaf1"], ["page2", "leaf2"], ["page1", "leaf1"]])

    async def test_anything_but_a_picture_or_an_id_is_refused(self):
        for path, data, status in (("/weixin/phone/7001", b"text", 400), ("/weixin/phone/70a", PNG, 404),
                                   ("/weixin/phone/7001", PNG + b"x" * (8 * 1024 * 1024), 400)):
            self.assertEqual((await self.post(path, data))[0], status, path)


if __name__ == "__main__":
    unittest.main()
