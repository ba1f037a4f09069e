"""The IM file store: uploads by signed-in accounts, downloads by address, and a
simulated student fetching a teacher's attachment by the URL its message carries."""

import hashlib
import json
import os
import sys
import unittest
import unittest.mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import nos_store  # noqa: E402
from test_hub import HE, HubTestCase, LIN, TEACHER  # noqa: E402

PICTURE = bytes(range(256)) * 40


class NosStoreTest(HubTestCase):
    async def upload(self, data, name="picture.png", account=TEACHER, token=None):
        token = await self.token(account) if token is None else token
        async with self.session.post(self.origin + "/nos/upload", params={"name": name}, data=data,
                                     headers={"X-Nos-Account": account, "X-Nos-Token": token},
                                     ssl=self.ssl) as response:
            return response.status, await response.json()

    async def fetch(self, url):
        async with self.session.get(url, ssl=self.ssl) as response:
            return response.status, await response.read()

    async def test_an_upload_is_served_at_its_address(self):
        status, reply = await self.upload(PICTURE, name="作业 1.png")
        self.assertEqual(status, 200)
        self.assertEqual((reply["code"], reply["size"], reply["md5"], reply["name"]),
                         (200, len(PICTURE), hashlib.md5(PICTURE).hexdigest(), "作业 1.png"))
        self.assertTrue(reply["url"].startswith(self.origin + "/nos/files/"), reply["url"])
        self.assertEqual(await self.fetch(reply["url"]), (200, PICTURE))
        other, _ = await self.upload(PICTURE)
        self.assertEqual(other, 200)
        self.assertEqual((await self.fetch(reply["url"].rsplit("/", 1)[0] + "/other.png"))[0], 404)

    async def test_a_file_larger_than_a_service_request_is_taken_up_to_the_stores_limit(self):
        big = os.urandom(20 * 1024 * 1024)
        status, reply = await self.upload(big, name="大文件.zip")
        self.assertEqual((status, reply["size"]), (200, len(big)))
        self.assertEqual(await self.fetch(reply["url"]), (200, big))
        with unittest.mock.patch.object(nos_store, "MAX_UPLOAD_BYTES", 1024 * 1024):
            status, reply = await self.upload(b"x" * (1024 * 1024 + 1))
        self.assertEqual((status, reply["code"]), (413, 413))

    async def test_uploads_need_a_token_of_the_account_and_a_plain_name(self):
        cases = [
            ("no token", {"token": ""}, 401),
            ("made-up token", {"token": "made-up"}, 401),
            ("token of another account", {"account": HE, "token": await self.token(TEACHER)}, 401),
            ("empty name", {"name": ""}, 400),
            ("parent folder", {"name": ".."}, 400),
            ("a path", {"name": "../secrets.txt"}, 400),
            ("a Windows path", {"name": "C:\\x.png"}, 400),
            ("control character", {"name": "a\x01.png"}, 400),
            ("long name", {"name": "x" * 129}, 400),
        ]
        for name, fields, expected in cases:
            with self.subTest(name):
                status, reply = await self.upload(b"data", **fields)
                self.assertEqual((status, reply["code"]), (expected, expected))

    async def test_a_student_fetches_the_teachers_picture_by_its_url(self):
        teacher = await self.login(TEACHER)
        _, reply = await self.upload(PICTURE)
        elsewhere = reply["url"].replace("localhost", "127.0.0.1")
        for client_msg_id, url in (("pic-1", reply["url"]), ("pic-2", elsewhere), ("pic-3", None)):
            attach = {"name": "picture.png", "md5": reply["md5"], "size": reply["size"], "ext": "png"}
            if url is not None:
                attach["url"] = url
            msg = {"to_accid": LIN, "to_type": 0, "client_msg_id": client_msg_id, "msg_type": 1,
                   "msg_attach": json.dumps(attach)}
            ack = await teacher.request("send_msg", "send_msg_ack", msg=msg)
            self.assertEqual(ack["code"], 200)
        fetched = (await self.control("students/%s/fetched" % LIN))["fetched"]
        self.assertEqual([(f["client_msg_id"], f["status"], f["url"]) for f in fetched],
                         [("pic-1", 200, reply["url"]), ("pic-2", 404, elsewhere), ("pic-3", 404, None)])
        self.assertEqual((fetched[0]["from_id"], fetched[0]["msg_type"], fetched[0]["size"]),
                         (TEACHER, 1, len(PICTURE)))
        self.assertEqual(fetched[0]["sha256"], hashlib.sha256(PICTURE).hexdigest())


if __name__ == "__main__":
    unittest.main()
