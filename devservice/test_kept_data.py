"""Uploads and the courseware library outlive a restart of the service."""

import os
import tempfile
import unittest

from aiohttp import web

import courseware_routes
import kept_data
import nos_store
import server
import transfers
from test_hub_keep import settings


async def restart(folder, change):
    app = server.make_app(settings(), 0, student_reply_ms=0, data_dir=folder)
    runner = web.AppRunner(app)
    await runner.setup()
    change(app)
    await runner.cleanup()
    return server.make_app(settings(), 0, student_reply_ms=0, data_dir=folder)


class KeptData(unittest.IsolatedAsyncioTestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    async def test_uploads_and_the_library_come_back_after_a_restart(self):
        def change(app):
            app[transfers.KEY]["objects"]["PC_rtst_pic_page1_leaf1_x_1.png"] = b"\x89PNG board"
            app[transfers.KEY]["objects"]["../escape"] = b"key is not a path"
            app[nos_store.NOS].put("https://localhost:1", "voice.aac", b"aac")
            library = app[courseware_routes.COURSEWARE]["library"]
            library.new_folder(courseware_routes.PPT, "新文件夹")
            library.add_deck("新课件.pdf", 0, 2)

        again = await restart(self.folder.name, change)
        objects = again[transfers.KEY]["objects"]
        self.assertEqual(objects["PC_rtst_pic_page1_leaf1_x_1.png"], b"\x89PNG board")
        self.assertEqual(objects["../escape"], b"key is not a path")
        self.assertFalse(os.path.exists(os.path.join(self.folder.name, "escape")))
        files = list(again[nos_store.NOS].files.values())
        self.assertEqual(files, [("https://localhost:1", "voice.aac", b"aac")])
        library = again[courseware_routes.COURSEWARE]["library"]
        self.assertIn("新文件夹", [f["folder_name"] for f in library.folders[courseware_routes.PPT]])
        deck = next(d for d in library.decks if d["file_name"] == "新课件.pdf")
        self.assertIn("deck%d/2.jpg" % deck["id"], library.files)
        # New ids go on after the kept ones.
        self.assertGreater(library.new_folder(courseware_routes.VIDEO, "又一个")["id"], deck["id"])

    async def test_forgetting_empties_the_folder_and_the_live_state(self):
        def change(app):
            app[transfers.KEY]["objects"]["a.png"] = b"a"
            app[courseware_routes.COURSEWARE]["library"].new_folder(courseware_routes.PPT, "新")

        again = await restart(self.folder.name, change)
        runner = web.AppRunner(again)
        await runner.setup()
        forget = next(r for r in again.router.routes() if r.resource.canonical == "/_control/data/forget")
        await forget.handler(None)
        self.assertEqual(again[transfers.KEY]["objects"], {})
        self.assertFalse(os.path.exists(os.path.join(self.folder.name, "cloud_objects")))
        await runner.cleanup()
        fresh = server.make_app(settings(), 0, student_reply_ms=0, data_dir=self.folder.name)
        self.assertEqual(fresh[transfers.KEY]["objects"], {})
        library = fresh[courseware_routes.COURSEWARE]["library"]
        self.assertNotIn("新", [f["folder_name"] for f in library.folders[courseware_routes.PPT]])
        self.assertEqual(len(library.decks), 3, "the demo library again")

    def test_a_damaged_index_starts_empty(self):
        for text in ["{", "[]", '{"a": 3}', '{"a": {"record": null}}']:
            os.makedirs(os.path.join(self.folder.name, "cloud_objects"), exist_ok=True)
            with open(os.path.join(self.folder.name, "cloud_objects", kept_data.INDEX), "w") as f:
                f.write(text)
            state = {"objects": {}}
            with self.assertLogs("kept", "WARNING"):
                kept_data.CloudObjects(state, self.folder.name).load()
            self.assertEqual(state["objects"], {}, text)


if __name__ == "__main__":
    unittest.main()
