"""The hub's WebSocket wire against clients that break its rules: unmasked frames,
no login, too many waiting connections, frames that trickle, and readers that lag."""

import asyncio
import base64
import json
import os
import ssl
import sys
import unittest.mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import aiohttp  # noqa: E402

import hub_routes  # noqa: E402
import server  # noqa: E402
from client_frame_heads import ClientFrameHeads  # noqa: E402
from test_hub import DEADLINE, TEACHER, WU, HubTestCase  # noqa: E402


def client_frame(payload, masked=True):
    head = bytes([0x81, (0x80 if masked else 0) | len(payload)])
    if not masked:
        return head + payload
    key = b"\x01\x02\x03\x04"
    return head + key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))


class RawClient:
    """A hand-made WebSocket client on a TLS connection, for what aiohttp's client never sends."""

    def __init__(self, reader, writer):
        self.reader, self.writer = reader, writer

    @classmethod
    async def open(cls, origin, ssl_context):
        host, port = origin.rsplit(":", 1)
        reader, writer = await asyncio.open_connection("127.0.0.1", int(port), ssl=ssl_context,
                                                       server_hostname="localhost")
        key = base64.b64encode(os.urandom(16)).decode()
        writer.write(("GET %s HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (hub_routes.PATH, key)).encode())
        status = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), DEADLINE)
        assert status.startswith(b"HTTP/1.1 101"), status
        return cls(reader, writer)

    async def close_code(self):
        """The code of the hub's close frame, reading past what came before it."""
        while True:
            head = await asyncio.wait_for(self.reader.readexactly(2), DEADLINE)
            length = head[1] & 0x7F
            if length == 126:
                length = int.from_bytes(await self.reader.readexactly(2), "big")
            payload = await self.reader.readexactly(length)
            if head[0] & 0x0F == 0x8:
                return int.from_bytes(payload[:2], "big")


class WireTest(HubTestCase):
    async def raw(self):
        client = await RawClient.open(self.origin, self.ssl)
        self.addAsyncCleanup(self._close, client)
        return client

    @staticmethod
    async def _close(client):
        client.writer.close()

    async def test_an_unmasked_client_frame_closes_with_1002(self):
        client = await self.raw()
        client.writer.write(client_frame(json.dumps({"v": 1, "type": "echo", "seq": 1}).encode(), masked=False))
        self.assertEqual(await client.close_code(), 1002)

    async def test_an_upgrade_request_that_trickles_is_dropped(self):
        with unittest.mock.patch.object(server, "REQUEST_HEAD_SECONDS", 0.2), self.assertLogs("service", "WARNING"):
            host, port = self.origin.rsplit(":", 1)
            reader, writer = await asyncio.open_connection("127.0.0.1", int(port), ssl=self.ssl,
                                                           server_hostname="localhost")
            writer.write(b"GET /hub HTTP/1.1\r\nHost: local")
            self.assertEqual(await asyncio.wait_for(reader.read(), DEADLINE), b"")
            writer.close()

    async def test_a_masked_frame_is_served(self):
        client = await self.raw()
        client.writer.write(client_frame(b'{"v":1,"type":"echo","seq":1}'))
        head = await asyncio.wait_for(client.reader.readexactly(2), DEADLINE)
        self.assertEqual(json.loads(await client.reader.readexactly(head[1] & 0x7F))["reason"], "not_logged_in")

    async def test_a_connection_that_does_not_log_in_in_time_is_closed(self):
        with unittest.mock.patch.object(hub_routes, "LOGIN_SECONDS", 0.2), self.assertLogs("hub", "WARNING"):
            idle = await self.connect()
            self.assertEqual(await idle.closed(), 1008)
        # One that logged in stays.
        with unittest.mock.patch.object(hub_routes, "LOGIN_SECONDS", 0.2):
            teacher = await self.login(TEACHER)
            await asyncio.sleep(0.5)
            await teacher.fence()

    async def test_connections_waiting_to_log_in_are_capped(self):
        with unittest.mock.patch.object(hub_routes, "MAX_UNAUTHENTICATED", 2):
            waiting = [await self.connect() for _ in range(2)]
            with self.assertRaises(aiohttp.WSServerHandshakeError):
                await self.connect()
            await waiting[0].ws.close()
            await asyncio.sleep(0.1)
            await self.login(WU)

    async def test_a_frame_that_trickles_is_timed_out(self):
        with unittest.mock.patch.object(hub_routes, "FRAME_SECONDS", 0.3), \
                unittest.mock.patch.object(hub_routes, "LOGIN_SECONDS", 0.2):
            teacher = await self.login(TEACHER)
            transport = teacher.ws._writer.transport
            # The head of a masked 100-byte text frame, and then nothing more of it.
            with self.assertLogs("hub", "WARNING") as logs:
                transport.write(bytes([0x81, 0x80 | 100]) + b"\x01\x02\x03\x04" + b"x")
                self.assertEqual(await teacher.closed(), 1008)
            self.assertIn("does not end", logs.output[-1])

    async def test_a_sender_to_a_lagging_reader_is_slowed_before_the_reader_is_dropped(self):
        teacher, wu = await self.login(TEACHER), await self.login(WU)
        body, count = "x" * 60000, 400

        async def flood():
            for n in range(count):
                msg = {"to_accid": TEACHER, "to_type": 0, "client_msg_id": "f%d" % n, "msg_type": 0,
                       "msg_body": body}
                await wu.ws.send_str(json.dumps({"v": 1, "type": "send_msg", "seq": n + 1, "msg": msg}))

        sending = asyncio.ensure_future(flood())
        # The teacher reads nothing for a while, then everything.
        await asyncio.sleep(2.0)
        received = 0
        while received < count:
            message = await asyncio.wait_for(teacher.ws.receive(), DEADLINE)
            self.assertEqual(message.type, aiohttp.WSMsgType.TEXT, message)
            received += json.loads(message.data)["type"] == "msg"
        await sending
        await teacher.fence()


class FrameHeadsTest(unittest.TestCase):
    def test_heads_are_followed_across_pieces_of_any_size(self):
        now = [0.0]
        frames = client_frame(b"a" * 100) + client_frame(b"") + client_frame(b"b" * 5)
        for step in (1, 2, 3, 7, len(frames)):
            heads = ClientFrameHeads(lambda: now[0])
            for at in range(0, len(frames), step):
                self.assertTrue(heads.feed(frames[at:at + step]))
            self.assertEqual(heads.stalled_for(), 0)
        heads = ClientFrameHeads(lambda: now[0])
        self.assertTrue(heads.feed(client_frame(b"a" * 100)[:10]))
        now[0] = 5.0
        self.assertEqual(heads.stalled_for(), 5.0)
        self.assertFalse(ClientFrameHeads(lambda: 0).feed(client_frame(b"x", masked=False)))
