"""The hub's real-time room family ("room", HUB_PROTOCOL.md): joins and leaves
of a media channel by uid, and the volumes members report. IM connections speak
the same frames for the IM SDK's audio/video rooms, which name members by account. Simulated students
join and leave rooms and report volumes on request from the test control, and a student
whose signalling call with a client connects joins the room named after the call's channel
with its media uid, as its client would; it stays while a client is there. Their video is the
test pattern each client draws for a remote uid in the room."""

import collections
import itertools
import logging

from aiohttp import web

import hub_frames as frames
from control_body import json_object
from hub_frames import Fields, FrameError, make_frame

log = logging.getLogger("hub")

ROOM = "room"
MAX_ROOMS = 1024
MAX_UID = 2 ** 32 - 1
MAX_VOLUME = 255
MAX_CUSTOM_INFO = 1024
FIRST_HUB_UID = 100000
QUIT, DROPPED = 0, 1
KEPT_FRAMES = 50
CONTROL = "/_control/hub/"


class Member:
    """One uid in a room: a client connection, or a simulated student (party None)."""

    def __init__(self, account, uid, party=None):
        self.account = account
        self.uid = uid
        self.party = party
        # A student that came with its call's connection, not by a test control.
        self.with_call = False


class RoomFamily:
    def __init__(self, hub, students):
        self.hub = hub
        self.students = students
        self.rooms = {}
        # name -> (channel id, custom info), from a room's creation or first join until it goes.
        self.details = {}
        # name -> the party that opened the room with room_create (None: its first join)
        self.openers = {}
        self.uids = itertools.count(FIRST_HUB_UID)
        self.channel_ids = itertools.count(1)
        self.student_frames = collections.defaultdict(lambda: collections.deque(maxlen=KEPT_FRAMES))

    def handlers(self):
        return {
            "room_join": self._join,
            "room_leave": self._leave,
            "room_volume": self._volume,
            "room_create": self._create,
        }

    def enter(self, party):
        """A room connection starts in no room."""

    def leave(self, party):
        for name in [n for n, members in self.rooms.items() if any(m.party is party for m in members)]:
            self.part(name, lambda m: m.party is party, DROPPED)
        # Rooms it opened that nobody joined go with it.
        for name in [n for n, opener in self.openers.items() if opener is party and not self.rooms[n]]:
            self._close(name)

    def _send(self, member, frame):
        if member.party is not None:
            member.party.deliver(dict(frame))
        else:
            self.student_frames[member.account].append(frame)

    def create(self, name, custom_info, opener=None):
        """Opens an empty room; the SDK's code: 200, 416 too many rooms, 417 it exists."""
        if name in self.rooms:
            return 417
        if len(self.rooms) >= MAX_ROOMS:
            return 416
        self.rooms[name] = []
        self.details[name] = (next(self.channel_ids), custom_info)
        self.openers[name] = opener
        return 200

    def _close(self, name):
        del self.rooms[name]
        del self.details[name]
        del self.openers[name]

    def join(self, name, member, seq=None):
        """Puts a member in a room; the SDK's code: 200, 416 too many rooms, 417 uid taken."""
        members = self.rooms.get(name)
        if members is None and self.create(name, "") != 200:
            return 416
        members = self.rooms[name]
        if any(m.uid == member.uid or (member.party is not None and m.party is member.party) for m in members):
            return 417
        for other in members:
            self._send(other, make_frame("room_user_joined", channel=name, uid=member.uid, account=member.account,
                                         elapsed=0))
        channel_id, custom_info = self.details[name]
        self._send(member, make_frame("room_join_result", seq, code=200, channel=name, uid=member.uid, elapsed=0,
                                      channel_id=channel_id, custom_info=custom_info))
        for other in members:
            self._send(member, make_frame("room_user_joined", channel=name, uid=other.uid, account=other.account,
                                          elapsed=0))
        members.append(member)
        return 200

    def join_call_media(self, accid, channel):
        """A student's call connected: the student enters the call's media room with its uid,
        for as long as a client is there to see it."""
        if not any(m.party is None and m.account == accid for m in self.rooms.get(channel, [])):
            member = Member(accid, self.students.media_uid(accid) or next(self.uids))
            member.with_call = True
            self.join(channel, member)

    def part(self, name, which, reason):
        """Takes the members that which() picks out of the room; the others hear of it. Students
        there for a call leave with the last client."""
        members = self.rooms.get(name, [])
        gone = [m for m in members if which(m)]
        if any(m.party is not None for m in gone) and all(m.party is None for m in members if m not in gone):
            gone += [m for m in members if m not in gone and m.with_call]
        for member in gone:
            members.remove(member)
            for other in members:
                self._send(other, make_frame("room_user_offline", channel=name, uid=member.uid,
                                             account=member.account, reason=reason))
        if gone and not members:
            self._close(name)
        return bool(gone)

    def volume(self, name, sender, level):
        for other in self.rooms.get(name, []):
            if other is not sender:
                self._send(other, make_frame("room_volume", channel=name, total=level,
                                             speakers=[{"uid": sender.uid, "account": sender.account,
                                                                        "volume": level}]))

    def _member(self, name, party):
        return next((m for m in self.rooms.get(name, []) if m.party is party), None)

    def _join(self, party, frame):
        fields = Fields(frame)
        name = fields.id("channel")
        uid = fields.int("uid", 0)
        if uid > MAX_UID:
            raise FrameError("bad_field", "uid", frame)
        code = self.join(name, Member(party.account, uid or next(self.uids), party), frame.get("seq"))
        if code != 200:
            party.deliver(make_frame("room_join_result", frame.get("seq"), code=code, channel=name, uid=uid,
                                     elapsed=0))

    def _create(self, party, frame):
        fields = Fields(frame)
        name = fields.id("channel")
        code = self.create(name, fields.text("custom_info", "", limit=MAX_CUSTOM_INFO), party)
        channel_id = self.details[name][0] if name in self.details else 0
        party.deliver(make_frame("room_create_result", frame.get("seq"), code=code, channel=name,
                                 channel_id=channel_id))

    def _leave(self, party, frame):
        name = Fields(frame).id("channel")
        code = 200 if self.part(name, lambda m: m.party is party, QUIT) else 404
        party.deliver(make_frame("room_leave_result", frame.get("seq"), code=code, channel=name))

    def _volume(self, party, frame):
        fields = Fields(frame)
        name = fields.id("channel")
        level = fields.int("volume", allowed=range(MAX_VOLUME + 1))
        member = self._member(name, party)
        if member is None:
            raise FrameError("not_allowed", "not in the room", frame)
        self.volume(name, member, level)

    def state(self):
        return {
            "rooms": {name: [{"account": m.account, "uid": m.uid} for m in members]
                      for name, members in self.rooms.items()},
            "students": {accid: list(kept) for accid, kept in self.student_frames.items()},
        }


def add_routes(app, hub, students):
    """Serves the family on the hub and its test controls on the app."""
    room = RoomFamily(hub, students)
    hub.register_family(ROOM, room)
    hub.extend_im(room)

    async def body_of(request):
        accid = request.match_info["accid"]
        if accid not in students.students:
            raise web.HTTPNotFound(text="unknown student")
        return accid, await json_object(request)

    async def control_room(request):
        accid, body = await body_of(request)
        try:
            fields = Fields(body)
            name = fields.id("channel")
            uid = fields.int("uid", 0)
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
        if not 0 <= uid <= MAX_UID:
            raise web.HTTPBadRequest(text="uid")
        student = lambda m: m.party is None and m.account == accid  # noqa: E731
        if body.get("join", True):
            code = room.join(name, Member(accid, uid or next(room.uids)))
        else:
            code = 200 if room.part(name, student, QUIT) else 404
        return web.json_response({"code": code, "state": room.state()["rooms"].get(name, [])},
                                 dumps=frames.dumps)

    async def control_volume(request):
        accid, body = await body_of(request)
        try:
            fields = Fields(body)
            name = fields.id("channel")
            level = fields.int("volume", allowed=range(MAX_VOLUME + 1))
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
        member = next((m for m in room.rooms.get(name, []) if m.party is None and m.account == accid), None)
        if member is None:
            raise web.HTTPConflict(text="the student is not in the room")
        room.volume(name, member, level)
        return web.json_response({"code": 200})

    async def control_state(request):
        return web.json_response(room.state(), dumps=frames.dumps)

    app.router.add_post(CONTROL + "students/{accid}/room", control_room)
    app.router.add_post(CONTROL + "students/{accid}/room_volume", control_volume)
    app.router.add_get(CONTROL + "room/state", control_state)
    return room
