"""Lesson channels on the tablet WebSocket endpoint: /tablet/socket/channel/CHANNEL/USER.

On connect the service greets the party with {"type": 1, "userId": "USER"}. A lesson command
is a JSON object {"msg": text, "type": "0", "userId": "USER"} whose userId is the party's own;
it is relayed unchanged to every other party of the channel, in the order received. Anything
else is dropped with a log line. A ping is answered with a pong.

A simulated student can be put in a channel under a user id of its own: it has no connection,
answers each other party's command as in the hub's lesson channels (a course start 7 with 12 and
the course id, 13 with its own 13, anything else unchanged; both are recorded) and leaves at a
course end 8.

Bounds: ids of 1 to 64 letters, digits, "_" or "-"; at most 16 parties per channel and 1024
channels (a further connect is closed with 1013); messages up to 1 MiB.

Test controls:
    GET  /_control/channel/state          {CHANNEL: {"parties": [{"user", "pings", "relayed"}],
                                            "connects": n, "refused": n}}
    POST /_control/channel/CHANNEL/drop   {"code": 1001 (opt.)}: closes every party of it
    POST /_control/channel/CHANNEL/refuse {"refuse": bool}: connects are answered 503 (storms)
    POST /_control/channel/CHANNEL/student {"user": id}: the simulated student joins it
"""

import json
import logging
import re

from aiohttp import WSMsgType, web

from control_body import json_object
from hub_lesson import answer_text

log = logging.getLogger("lesson_channel")

ID = re.compile(r"^[A-Za-z0-9_-]{1,64}$")
MAX_PARTIES = 16
MAX_CHANNELS = 1024
MAX_MESSAGE_BYTES = 1024 * 1024
LESSONS = web.AppKey("lessons", object) if hasattr(web, "AppKey") else "lessons"


def parse_path(tail):
    """(channel, user) for a lesson path, else None."""
    parts = tail.split("/")
    if len(parts) == 2 and all(ID.match(p) for p in parts):
        return parts[0], parts[1]
    return None


def is_command(text, user):
    try:
        value = json.loads(text)
    except ValueError:
        return False
    return (isinstance(value, dict) and isinstance(value.get("msg"), str) and value.get("type") == "0"
            and value.get("userId") == user)


class Party:
    def __init__(self, user, ws):
        self.user = user
        self.ws = ws
        self.pings = 0
        self.relayed = 0
        self.close_code = 1000


class Channel:
    def __init__(self):
        self.parties = []
        self.connects = 0
        self.refused = 0
        self.refusing = False
        # The simulated student's user id while it is in the channel.
        self.student = None


class Lessons:
    def __init__(self, record=lambda channel, text: None):
        self.channels = {}
        self.record = record
        # The version the simulated student's 13 carries.
        self.version = lambda: 13

    def channel(self, name):
        if name not in self.channels and len(self.channels) >= MAX_CHANNELS:
            return None
        return self.channels.setdefault(name, Channel())

    async def serve(self, request, name, user):
        channel = self.channel(name)
        if channel is not None and channel.refusing:
            channel.refused += 1
            raise web.HTTPServiceUnavailable(text="channel refuses connects")
        ws = web.WebSocketResponse(autoping=False, max_msg_size=MAX_MESSAGE_BYTES)
        await ws.prepare(request)
        if channel is None or len(channel.parties) >= MAX_PARTIES:
            await ws.close(code=1013, message=b"too many parties")
            return ws
        channel.connects += 1
        party = Party(user, ws)
        channel.parties.append(party)
        try:
            await ws.send_str(json.dumps({"type": 1, "userId": user}))
            await self.follow(name, channel, party)
        finally:
            channel.parties.remove(party)
        await ws.close(code=party.close_code)
        return ws

    async def follow(self, name, channel, party):
        async for msg in party.ws:
            if msg.type == WSMsgType.PING:
                party.pings += 1
                await party.ws.pong(msg.data)
            elif msg.type == WSMsgType.TEXT and is_command(msg.data, party.user):
                party.relayed += 1
                text = json.loads(msg.data)["msg"]
                self.record(name, text)
                await self.relay(channel, party, msg.data)
                if channel.student is not None and channel.student != party.user:
                    await self.answer(name, channel, text)
            elif msg.type in (WSMsgType.TEXT, WSMsgType.BINARY):
                log.info("lesson channel: message from %s that is not its lesson command dropped", party.user)

    @staticmethod
    async def relay(channel, sender, data):
        for other in list(channel.parties):
            if other is not sender and not other.ws.closed:
                await other.ws.send_str(data)

    async def answer(self, name, channel, text):
        replies, leaves = answer_text(text, self.version())
        student = channel.student
        if leaves:
            channel.student = None
        for reply in replies:
            self.record(name, reply)
            await self.relay(channel, None, json.dumps({"msg": reply, "type": "0", "userId": student}))

    def state(self):
        return {name: {"parties": [{"user": p.user, "pings": p.pings, "relayed": p.relayed} for p in c.parties],
                       "connects": c.connects, "refused": c.refused, "student": c.student}
                for name, c in self.channels.items()}


async def control_state(request):
    return web.json_response(request.app[LESSONS].state())


def known_channel(request):
    name = request.match_info["channel"]
    if not ID.match(name):
        raise web.HTTPBadRequest(text="bad channel id")
    channel = request.app[LESSONS].channel(name)
    if channel is None:
        raise web.HTTPServiceUnavailable(text="too many channels")
    return name, channel


async def control_drop(request):
    name, channel = known_channel(request)
    body = await json_object(request)
    code = body.get("code", 1001)
    if not isinstance(code, int) or not 1000 <= code <= 4999:
        raise web.HTTPBadRequest(text="bad close code")
    parties = list(channel.parties)
    for party in parties:
        # The party's own handler ends the connection with this code.
        party.close_code = code
        await party.ws.close(code=code)
    return web.json_response({"channel": name, "dropped": len(parties)})


async def control_refuse(request):
    name, channel = known_channel(request)
    body = await json_object(request)
    if not isinstance(body.get("refuse"), bool):
        raise web.HTTPBadRequest(text="refuse must be a bool")
    channel.refusing = body["refuse"]
    return web.json_response({"channel": name, "refuse": channel.refusing})


async def control_student(request):
    name, channel = known_channel(request)
    user = (await json_object(request)).get("user")
    if not isinstance(user, str) or not ID.match(user):
        raise web.HTTPBadRequest(text="user: an id")
    channel.student = user
    return web.json_response({"channel": name, "student": user})


def add_routes(app):
    app[LESSONS] = Lessons()
    app.router.add_get("/_control/channel/state", control_state)
    app.router.add_post("/_control/channel/{channel}/drop", control_drop)
    app.router.add_post("/_control/channel/{channel}/refuse", control_refuse)
    app.router.add_post("/_control/channel/{channel}/student", control_student)
