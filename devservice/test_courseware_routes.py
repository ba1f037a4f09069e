"""The courseware library of the development service: demo folders, decks with
their PDF and pictures, error books and videos; paging, renames, moves and
deletions that last for the run, and the refusals the client shows."""

import asyncio
import os
import re
import sys
import unittest

import aiohttp
from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import courseware_routes  # noqa: E402
import h5_presentation  # noqa: E402

SETTINGS = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
HEADERS = {"token": "dt", "auth": "da"}


def unchecked(handler):
    """The service's signature check left out: the body as it reads it."""

    async def wrapper(request):
        return await handler(request, (await request.read()).decode("utf-8"))
    return wrapper


class PdfTest(unittest.TestCase):
    def test_the_pdf_has_its_pages_and_a_true_cross_reference(self):
        pdf = courseware_routes.make_pdf(3)
        self.assertTrue(pdf.startswith(b"%PDF-1.4"))
        self.assertIn(b"/Count 3", pdf)
        start = int(re.search(rb"startxref\n(\d+)", pdf).group(1))
        self.assertTrue(pdf[start:].startswith(b"xref"))
        for number, offset in enumerate(re.findall(rb"(\d{10}) 00000 n", pdf), 1):
            self.assertTrue(pdf[int(offset):].startswith(b"%d 0 obj" % number))


class RoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        courseware_routes.add_routes(app, SETTINGS, unchecked)
        h5_presentation.add_routes(app)
        return app

    def served(self, address):
        """The path of an address the service gave: absolute, on the origin asked."""
        origin = "http://127.0.0.1:%d" % self.server.port
        self.assertTrue(address.startswith(origin + "/"), address)
        return address[len(origin):]

    async def call(self, method, path, query="", body=""):
        async with self.client.request(method, path + ("?" + query if query else ""), data=body,
                                       headers=HEADERS) as response:
            return await response.json()

    async def test_demo_decks_page_and_their_files_are_served(self):
        folders = (await self.call("GET", "/api/folders", "group=3&pid=0"))["data"]["rows"]
        self.assertEqual([f["folder_name"] for f in folders], ["物理", "数学"])
        maths = next(f["id"] for f in folders if f["folder_name"] == "数学")
        page = await self.call("GET", "/api/ppt_coursewares", "folder_id=%d&offset=1&limit=24" % maths)
        self.assertEqual([d["file_name"] for d in page["data"]["rows"]], ["几何.pdf"])
        deck = page["data"]["rows"][0]
        pictures = deck["images_converted"]
        for path in (deck["file_path"], pictures["path"] + "/1.jpg", pictures["path"] + "/thumb_2.jpg"):
            async with self.client.get(self.served(path)) as response:
                self.assertEqual(response.status, 200, path)
                self.assertIn((await response.read())[:4], (b"%PDF", b"\xff\xd8\xff\xe0"))
        records = await self.call("GET", "/courseware/external/files/%d,1" % deck["id"])
        self.assertEqual([d["id"] for d in records["data"]["files"]], [deck["id"]])

    async def test_one_demo_deck_offers_the_presentation_page_as_its_html5_version(self):
        folders = (await self.call("GET", "/api/folders", "group=3&pid=0"))["data"]["rows"]
        decks = {}
        for folder_id in [0] + [f["id"] for f in folders]:
            rows = await self.call("GET", "/api/ppt_coursewares", "folder_id=%d&offset=0&limit=24" % folder_id)
            decks.update({d["file_name"]: d for d in rows["data"]["rows"]})
        self.assertEqual({name: bool(d["html5_converted"]) for name, d in decks.items()},
                         {"函数.pdf": True, "几何.pdf": False, "力学.pdf": False})
        deck = decks["函数.pdf"]
        self.assertEqual(deck["images_converted"]["page"], 3)
        async with self.client.get(self.served(deck["html5_converted"])) as response:
            self.assertEqual(response.status, 200)
            self.assertIn("window.Presentation", await response.text())
        record = await self.call("GET", "/courseware/external/files/%d" % deck["id"])
        self.assertEqual(record["data"]["files"][0]["html5_converted"], deck["html5_converted"])

    async def test_changes_last_and_refusals_carry_their_codes(self):
        created = await self.call("POST", "/api/folders", body="group=2&pid=0&name=%E6%96%B0+a")
        self.assertEqual(created["data"]["folder_name"], "新 a")
        again = await self.call("POST", "/api/folders", body="group=2&pid=0&name=%E6%96%B0+a")
        self.assertEqual(again["code"], 3463)
        for nameless in ("name=", ""):
            refused = await self.call("PUT", "/api/folders/%d" % created["data"]["id"], nameless)
            self.assertEqual(refused["code"], 400, nameless)
        videos = (await self.call("GET", "/api/edu_videos", "folder_id=0&size=24"))["data"]["rows"]
        ids = [v["id"] for v in videos]
        after = await self.call("GET", "/api/edu_videos", "folder_id=0&size=24&min_id=%d" % ids[0])
        self.assertEqual([v["id"] for v in after["data"]["rows"]], ids[1:])
        folder = created["data"]["id"]
        moved = await self.call("PUT", "/api/edu_videos/%s" % ",".join(map(str, ids)),
                                "folder_id=%d" % folder)
        self.assertEqual(moved["code"], 0)
        self.assertEqual((await self.call("DELETE", "/api/folders/%d" % folder))["code"], 3465)
        renamed = await self.call("PUT", "/api/edu_videos/%d" % ids[0], "name=%E6%94%B9")
        self.assertEqual(renamed["code"], 0)
        inside = await self.call("GET", "/api/edu_videos", "folder_id=%d&size=24" % folder)
        self.assertEqual(inside["data"]["rows"][0]["video_name"], "改")
        for video in ids:
            self.assertEqual((await self.call("DELETE", "/api/education_videos/%d" % video))["code"], 0)
        self.assertEqual((await self.call("DELETE", "/api/folders/%d" % folder))["code"], 0)
        self.assertEqual((await self.call("DELETE", "/api/folders/%d" % folder))["code"], 404)

    async def test_error_books_give_their_pages_and_are_deleted_by_post(self):
        books = (await self.call("GET", "/api/error_books", "folder_id=0&offset=0&limit=24"))["data"]["rows"]
        found = await self.call("GET", "/api/errorBook/find-errorbook/%d" % books[0]["id"])
        self.assertEqual(len(found["data"]["errorAllUrl"]), 2)
        self.assertEqual((await self.call("POST", "/api/errorBook/del/%d" % books[0]["id"]))["code"], 0)
        left = (await self.call("GET", "/api/error_books", "folder_id=0&offset=0&limit=24"))["data"]["rows"]
        self.assertEqual(len(left), len(books) - 1)

    async def test_bad_numbers_and_paths_are_refused(self):
        self.assertEqual((await self.call("GET", "/api/ppt_coursewares", "folder_id=x"))["code"], 400)
        self.assertEqual((await self.call("GET", "/api/ppt_coursewares", "folder_id=0&offset=-1"))["code"], 400)
        self.assertEqual((await self.call("PUT", "/api/ppt_coursewares/1_2", "folder_id=0"))["code"], 404)
        async with self.client.get("/courseware/files/../server.py") as response:
            self.assertEqual(response.status, 404)


class AbsoluteTest(unittest.TestCase):
    def test_only_served_addresses_gain_the_origin(self):
        reply = {"rows": [{"video_url": "/media/lesson_clip.mp4", "video_pic": "/courseware/files/video1.jpg",
                           "remote_file_url": "/qiniu-objects/k", "folder_name": "/media/typed",
                           "pages": ["/courseware/files/b/1.jpg"], "page": 3,
                           "html5_converted": "/h5/presentation/index.html"}]}
        out = courseware_routes.absolute(reply, "https://localhost:9")["rows"][0]
        self.assertEqual(out["video_url"], "https://localhost:9/media/lesson_clip.mp4")
        self.assertEqual(out["video_pic"], "https://localhost:9/courseware/files/video1.jpg")
        self.assertEqual(out["remote_file_url"], "https://localhost:9/qiniu-objects/k")
        self.assertEqual(out["pages"], ["https://localhost:9/courseware/files/b/1.jpg"])
        self.assertEqual(out["html5_converted"], "https://localhost:9/h5/presentation/index.html")
        self.assertEqual((out["folder_name"], out["page"]), ("/media/typed", 3))


class UploadTest(RoutesTest):
    async def upload(self, name, data):
        form = aiohttp.FormData(quote_fields=False)
        form.add_field("upload_files", data, filename=name, content_type="application/octet-stream")
        async with self.client.post("/courseware/external/files", data=form, headers=HEADERS) as response:
            return await response.json()

    async def poll_until_done(self, deck_id):
        states = []
        for _ in range(200):
            deck = (await self.call("GET", "/courseware/external/files/%d" % deck_id))["data"]["files"][0]
            if not states or states[-1] != deck["state"]:
                states.append(deck["state"])
            if deck["state"] in (2, 3):
                return states, deck
            await asyncio.sleep(0.05)
        return states, None

    async def test_a_pdf_converts_across_polls_and_its_pages_are_served(self):
        uploaded = await self.upload("讲义.pdf", courseware_routes.make_pdf(2))
        deck = uploaded["data"]["files"][0]
        self.assertEqual((deck["file_name"], deck["state"]), ("讲义.pdf", 0))
        states, done = await self.poll_until_done(deck["id"])
        self.assertEqual(states, [1, 2])
        self.assertEqual(done["images_converted"]["page"], 2)
        async with self.client.get(self.served(done["images_converted"]["path"] + "/2.png")) as response:
            self.assertEqual((await response.read())[:4], b"\x89PNG")
        listed = await self.call("GET", "/api/ppt_coursewares", "folder_id=0&offset=0&limit=1")
        self.assertEqual(listed["data"]["rows"][0]["id"], deck["id"])

    async def test_an_uploaded_deck_is_never_marked_bought(self):
        # "pptStatus" "0" marks bought courseware, which the teacher may not delete
        deck = (await self.upload("自己的.pdf", courseware_routes.make_pdf(1)))["data"]["files"][0]
        seen = [deck["pptStatus"]]
        for _ in range(200):
            polled = (await self.call("GET", "/courseware/external/files/%d" % deck["id"]))
            seen.append(polled["data"]["files"][0]["pptStatus"])
            listed = await self.call("GET", "/api/ppt_coursewares", "folder_id=0&offset=0&limit=1")
            seen.append(listed["data"]["rows"][0]["pptStatus"])
            if polled["data"]["files"][0]["state"] == 2:
                break
            await asyncio.sleep(0.05)
        self.assertNotIn("0", seen)

    async def test_broken_or_failed_conversions_end_in_state_3_with_a_reason(self):
        broken = (await self.upload("坏.pdf", b"%PDF-1.4 nothing"))["data"]["files"][0]
        async with self.client.post("/_control/courseware/fail", json={"what": "conversion"}):
            pass
        failed = (await self.upload("好.pdf", courseware_routes.make_pdf(1)))["data"]["files"][0]
        for deck in (broken, failed):
            states, done = await self.poll_until_done(deck["id"])
            self.assertEqual(states[-1], 3)
            self.assertTrue(done["convert_failed_reason"])

    async def test_refused_uploads(self):
        cases = [("empty.pdf", b""), ("lesson.key", b"x"), ("pdf", b"x")]
        for name, data in cases:
            self.assertEqual((await self.upload(name, data))["code"], 400, name)
        async with self.client.post("/_control/courseware/fail", json={"what": "upload"}):
            pass
        self.assertEqual((await self.upload("ok.pdf", b"x"))["code"], 500)

    async def test_a_video_gets_a_token_and_is_registered_once(self):
        token = await self.call("POST", "/api/course-resource/d25/education_video/upload_token",
                                body="fileName=7edu_pc_abc_1")
        self.assertTrue(token["data"]["token"])
        body = "videoName=%E8%AF%BE.mp4&key=7edu_pc_abc_1"
        registered = await self.call("POST", "/api/education_videos", body=body)
        self.assertEqual(registered["data"]["videoName"], "课.mp4")
        self.assertEqual((await self.call("POST", "/api/education_videos", body=body))["code"], 3463)
        for what in ("token", "registration"):
            async with self.client.post("/_control/courseware/fail", json={"what": what}):
                pass
        self.assertEqual((await self.call("POST", "/api/course-resource/d25/education_video/upload_token",
                                          body="fileName=k"))["code"], 500)
        self.assertEqual((await self.call("POST", "/api/education_videos", body=body))["code"], 500)


if __name__ == "__main__":
    unittest.main()
