"""The hub's sessions and mailboxes kept across restarts of the service."""

import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hub_keep  # noqa: E402
from aiohttp import web  # noqa: E402
from test_hub import CHEN, TEACHER, settings  # noqa: E402
from test_hub_fuzz import Recorder, demo_hub  # noqa: E402
import hub_routes  # noqa: E402
import server  # noqa: E402


def send_text(hub, party, to, body):
    hub.receive(party, json.dumps({"v": 1, "type": "send_msg", "seq": 1, "msg": {
        "to_accid": to, "to_type": 0, "client_msg_id": body, "msg_type": 0, "msg_body": body}}))
    return party.frames[-1]


class InProcess(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.hub = demo_hub()
        self.teacher = Recorder()
        self.hub.enter(self.teacher, TEACHER)

    def restarted(self):
        hub_keep.HubKeep(self.hub, self.folder.name).save()
        hub = demo_hub()
        hub_keep.HubKeep(hub, self.folder.name).load()
        return hub

    def test_sessions_mailboxes_and_message_ids_come_back_after_a_restart(self):
        first = send_text(self.hub, self.teacher, CHEN, "第一题")
        send_text(self.hub, self.teacher, CHEN, "第二题")
        hub = self.restarted()
        self.assertEqual(hub.sessions[TEACHER], self.hub.sessions[TEACHER])
        self.assertEqual(hub.sessions[CHEN][(0, TEACHER)]["unread_count"], 2)
        self.assertEqual(hub.unread_totals[CHEN], 2)
        # The offline student gets what waited for it when it comes online.
        student = Recorder()
        hub.enter(student, CHEN)
        hub.deliver_mailbox(student)
        self.assertEqual([f["msg"]["msg_body"] for f in student.frames], ["第一题", "第二题"])
        # Server ids go on from where they were, never repeating one.
        teacher = Recorder()
        hub.enter(teacher, TEACHER)
        later = send_text(hub, teacher, CHEN, "第三题")
        self.assertGreater(later["msg_id_server"], first["msg_id_server"] + 1)

    def test_forgetting_empties_the_hub_and_the_next_start(self):
        send_text(self.hub, self.teacher, CHEN, "第一题")
        keep = hub_keep.HubKeep(self.hub, self.folder.name)
        keep.save()
        keep.forget()
        self.assertEqual((dict(self.hub.sessions), dict(self.hub.mailboxes)), ({}, {}))
        hub = demo_hub()
        hub_keep.HubKeep(hub, self.folder.name).load()
        self.assertEqual((dict(hub.sessions), dict(hub.mailboxes)), ({}, {}))

    def test_a_damaged_file_starts_the_hub_empty(self):
        for text in ["{", "[]", '{"sessions": {"a": [{"id": 1}]}}', '{"sessions": 3}']:
            with open(os.path.join(self.folder.name, hub_keep.FILE_NAME), "w", encoding="utf-8") as f:
                f.write(text)
            hub = demo_hub()
            with self.assertLogs("hub", "WARNING"):
                hub_keep.HubKeep(hub, self.folder.name).load()
            self.assertEqual((dict(hub.sessions), dict(hub.mailboxes)), ({}, {}), text)


class TheService(unittest.IsolatedAsyncioTestCase):
    async def test_the_service_writes_what_it_kept_when_it_stops_and_reads_it_when_it_starts(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        app = server.make_app(settings(), 0, student_reply_ms=0, data_dir=folder.name)
        runner = web.AppRunner(app)
        await runner.setup()
        teacher = Recorder()
        hub = app[hub_routes.HUB]["hub"]
        hub.enter(teacher, TEACHER)
        send_text(hub, teacher, CHEN, "第一题")
        await runner.cleanup()
        again = server.make_app(settings(), 0, student_reply_ms=0, data_dir=folder.name)
        self.assertEqual(again[hub_routes.HUB]["hub"].mailboxes[CHEN][0]["msg"]["msg_body"], "第一题")


if __name__ == "__main__":
    unittest.main()
