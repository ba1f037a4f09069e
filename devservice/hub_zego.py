"""ZEGO live rooms of the hub (the "zego" family): rooms, published streams,
playing, join-live requests and mixing, and the simulated students' test-pattern
streams. A party is in at most one room; leaving ends its streams."""

import hmac
import logging

from aiohttp import web

from hub import Party
from hub_frames import Fields, FrameError, dumps, make_frame
from hub_students import KEPT_FRAMES, STUDENT_CLIENT_TYPE
from request_hygiene import read_json

log = logging.getLogger("hub")

FAMILY = "zego"
ROLE_ANCHOR, ROLE_AUDIENCE = 1, 2
STREAM_ADDED, STREAM_DELETED = 2001, 2002
MAX_MIX_INPUTS = 16
# The SDK's stream record keeps extra information in a field of 512 bytes.
MAX_EXTRA_INFO = 511
STUDENT_PATTERN = '{"pattern":"bars"}'


class ZegoRoom:
    def __init__(self, room_id, name):
        self.id = room_id
        self.name = name
        self.members = {}
        self.streams = {}
        self.mixes = {}

    def others(self, party):
        return [p for p in self.members if p is not party]


class ZegoRooms:
    """The family's frames; the hub calls enter and leave as its parties come and go.
    The SDK's connection presents the application's id and sign, as the vendor's own
    scheme does, besides the hub token of its user's sign-in that every login carries."""

    def __init__(self, hub, app_id=None, app_sign=None):
        self.hub = hub
        self.app_id = app_id
        self.app_sign = app_sign
        self.rooms = {}
        self.room_of = {}

    def admit(self, account, frame):
        app_id, app_sign = frame.get("app_id"), frame.get("app_sign")
        if self.app_sign is None or type(app_id) is not int or not isinstance(app_sign, str):
            return False
        return app_id == self.app_id and hmac.compare_digest(app_sign.encode("utf-8", "surrogatepass"),
                                                             self.app_sign.encode())

    def handlers(self):
        return {
            "zego_login_room": self._login_room,
            "zego_logout_room": self._logout_room,
            "zego_publish": self._publish,
            "zego_stop_publish": self._stop_publish,
            "zego_play": self._play,
            "zego_stop_play": self._stop_play,
            "zego_join_live_request": self._join_live_request,
            "zego_join_live_respond": self._join_live_respond,
            "zego_mix": self._mix,
        }

    def enter(self, party):
        """A party of the family logged in; it is in no room yet."""

    # Rooms

    def _login_room(self, party, frame):
        fields = Fields(frame)
        room_id = fields.id("room_id")
        role = fields.int("role", allowed=(ROLE_ANCHOR, ROLE_AUDIENCE))
        room_name = fields.text("room_name", "", limit=256)
        user_name = fields.text("user_name", self.hub.names.get(party.account, ""), limit=256)
        self.leave(party)
        room = self.rooms.setdefault(room_id, ZegoRoom(room_id, room_name))
        room.members[party] = {"role": role, "user_name": user_name}
        self.room_of[party] = room
        party.deliver(make_frame("zego_login_room_result", frame.get("seq"), code=200, room_id=room_id,
                                 streams=[dict(s["record"]) for s in room.streams.values()]))

    def _logout_room(self, party, frame):
        room = self.room_of.get(party)
        self.leave(party)
        party.deliver(make_frame("zego_logout_room_result", frame.get("seq"), code=200 if room else 404,
                                 room_id=room.id if room else ""))

    def leave(self, party):
        """The party's streams end and it leaves its room; an empty room goes."""
        room = self.room_of.pop(party, None)
        if room is None:
            return
        for stream_id in [i for i, s in room.streams.items() if s["owner"] is party]:
            self._end_stream(room, stream_id)
        del room.members[party]
        if not room.members:
            del self.rooms[room.id]

    # Streams

    def _notify(self, room, party, update_type, records):
        for other in room.others(party):
            other.deliver(make_frame("zego_stream_update", room_id=room.id, update_type=update_type,
                                     streams=[dict(r) for r in records]))

    def _end_stream(self, room, stream_id):
        stream = room.streams.pop(stream_id)
        self._notify(room, stream["owner"], STREAM_DELETED, [stream["record"]])

    def publish(self, party, stream_id, extra_info):
        """Publishes one stream of the party (its earlier one ends); returns the answer code."""
        room = self.room_of.get(party)
        if room is None:
            return 404
        known = room.streams.get(stream_id)
        if known is not None and known["owner"] is not party:
            return 417
        for old in [i for i, s in room.streams.items() if s["owner"] is party and i != stream_id]:
            self._end_stream(room, old)
        record = {"stream_id": stream_id, "user_id": party.account,
                  "user_name": room.members[party]["user_name"], "extra_info": extra_info}
        room.streams[stream_id] = {"owner": party, "record": record}
        if known is None:
            self._notify(room, party, STREAM_ADDED, [record])
        return 200

    def _publish(self, party, frame):
        fields = Fields(frame)
        stream_id = fields.id("stream_id")
        fields.text("title", "", limit=256)
        extra_info = fields.text("extra_info", "", limit=MAX_EXTRA_INFO)
        code = self.publish(party, stream_id, extra_info)
        party.deliver(make_frame("zego_publish_result", frame.get("seq"), code=code, stream_id=stream_id))

    def _stop_publish(self, party, frame):
        stream_id = Fields(frame).id("stream_id")
        room = self.room_of.get(party)
        stream = room.streams.get(stream_id) if room else None
        code = 200 if stream is not None and stream["owner"] is party else 404
        if code == 200:
            self._end_stream(room, stream_id)
        party.deliver(make_frame("zego_stop_publish_result", frame.get("seq"), code=code, stream_id=stream_id))

    def _play(self, party, frame):
        """A stream of the room, or a mix of it, can be played; its picture is a test pattern."""
        stream_id = Fields(frame).id("stream_id")
        room = self.room_of.get(party)
        stream = room.streams.get(stream_id) if room else None
        mixed = room is not None and stream_id in room.mixes
        code = 200 if stream is not None or mixed else 404
        owner = stream["owner"].account if stream is not None else ""
        party.deliver(make_frame("zego_play_result", frame.get("seq"), code=code, stream_id=stream_id,
                                 user_id=owner if code == 200 else "", mixed=mixed))

    def _stop_play(self, party, frame):
        stream_id = Fields(frame).id("stream_id")
        party.deliver(make_frame("zego_stop_play_result", frame.get("seq"), code=200, stream_id=stream_id))

    # Joining the live

    def _join_live_request(self, party, frame):
        request_seq = Fields(frame).int("request_seq")
        room = self.room_of.get(party)
        anchors = [p for p, m in room.members.items() if m["role"] == ROLE_ANCHOR and p is not party] if room else []
        for anchor in anchors:
            anchor.deliver(make_frame("zego_join_live_request_notify", request_seq=request_seq,
                                      from_id=party.account, from_name=room.members[party]["user_name"],
                                      room_id=room.id))
        party.deliver(make_frame("zego_join_live_request_result", frame.get("seq"),
                                 code=200 if anchors else 404, request_seq=request_seq))

    def _join_live_respond(self, party, frame):
        fields = Fields(frame)
        to = fields.account("to")
        request_seq = fields.int("request_seq")
        answer = fields.int("answer")
        room = self.room_of.get(party)
        targets = [p for p in room.members if p.account == to and p is not party] if room else []
        for target in targets:
            target.deliver(make_frame("zego_join_live_response_notify", request_seq=request_seq, result=answer,
                                      from_id=party.account, from_name=room.members[party]["user_name"]))
        party.deliver(make_frame("zego_join_live_respond_result", frame.get("seq"), code=200 if targets else 404,
                                 request_seq=request_seq))

    # Mixing

    def _mix(self, party, frame):
        fields = Fields(frame)
        output = fields.id("output_stream_id")
        mix_seq = fields.int("mix_seq", 0)
        inputs = frame.get("inputs", [])
        if not isinstance(inputs, list) or len(inputs) > MAX_MIX_INPUTS:
            raise FrameError("bad_field", "inputs", frame)
        inputs = [Fields({"id": i}, frame).id("id") for i in inputs]
        room = self.room_of.get(party)
        if room is None:
            code, missing = 404, len(inputs)
        else:
            code, missing = 200, len([i for i in inputs if i not in room.streams])
            if inputs:
                room.mixes[output] = inputs
            else:
                room.mixes.pop(output, None)
        party.deliver(make_frame("zego_mix_result", frame.get("seq"), code=code, output_stream_id=output,
                                 mix_seq=mix_seq, missing=missing))

    def state(self):
        return {room_id: {"name": room.name,
                          "members": [{"account": p.account, "role": m["role"]} for p, m in room.members.items()],
                          "streams": [dict(s["record"]) for s in room.streams.values()],
                          "mixes": {o: list(i) for o, i in room.mixes.items()}}
                for room_id, room in self.rooms.items()}


def attach(hub, zego_app=(None, None)):
    """Serves the family on a hub; zego_app is the configured (app_id, app_sign)."""
    rooms = ZegoRooms(hub, *zego_app)
    hub.register_family(FAMILY, rooms)
    hub.zego = rooms
    return rooms


class ZegoStudentParty(Party):
    """A simulated student's connection of the family: as an anchor it says yes to
    every join-live request, a moment later, through the hub like a client."""

    family = FAMILY
    client_type = STUDENT_CLIENT_TYPE

    def __init__(self, hub, accid, schedule):
        self.hub = hub
        self.accid = accid
        self.schedule = schedule
        self.received = []

    def deliver(self, frame):
        self.received = self.received[-(KEPT_FRAMES - 1):] + [frame]
        if frame["type"] == "zego_join_live_request_notify":
            answer = make_frame("zego_join_live_respond", to=frame["from_id"], request_seq=frame["request_seq"],
                                answer=0)
            self.schedule(0, lambda: self.hub.receive(self, dumps(answer)))

    def send(self, type_, **fields):
        self.hub.receive(self, dumps(make_frame(type_, **fields)))


def join_student(hub, party, room_id, role, stream_id):
    """A simulated student's party enters the room and publishes its test-pattern
    stream; returns whether the stream runs."""
    if party not in hub.online_in(FAMILY, party.accid):
        hub.enter(party, party.accid)
    party.send("zego_login_room", room_id=room_id, role=role)
    party.send("zego_publish", stream_id=stream_id, extra_info=STUDENT_PATTERN)
    room = hub.zego.room_of.get(party)
    return room is not None and stream_id in room.streams


def add_routes(app, state, zego_app=None):
    """Serves the family on the service's hub, with test controls: a simulated
    student joins or leaves a room; the rooms as they are."""
    hub, students = state["hub"], state["students"]
    attach(hub, zego_app or (None, None))
    parties = {}

    def zego_party(accid):
        if accid not in parties:
            parties[accid] = ZegoStudentParty(hub, accid, students.schedule)
        return parties[accid]

    def student_of(request):
        student = students.students.get(request.match_info["accid"])
        if student is None:
            raise web.HTTPNotFound(text="no such simulated student")
        if not student.online():
            raise web.HTTPConflict(text="the student is offline")
        return student

    async def student_join(request):
        student = student_of(request)
        body = await read_json(request, not_json={})
        body = body if isinstance(body, dict) else {}
        room_id = request.match_info["room_id"]
        stream_id = body.get("stream_id", student.accid + "-pattern")
        role = body.get("role", ROLE_AUDIENCE)
        try:
            fields = Fields({"room_id": room_id, "stream_id": stream_id, "role": role})
            fields.id("room_id")
            fields.id("stream_id")
            fields.int("role", allowed=(ROLE_ANCHOR, ROLE_AUDIENCE))
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
        published = join_student(hub, zego_party(student.accid), room_id, role, stream_id)
        return web.json_response({"room_id": room_id, "accid": student.accid, "stream_id": stream_id,
                                  "published": published})

    async def student_leave(request):
        student = student_of(request)
        hub.zego.leave(zego_party(student.accid))
        return web.json_response({"room_id": request.match_info["room_id"], "accid": student.accid})

    async def rooms_state(request):
        return web.json_response(hub.zego.state(), dumps=dumps)

    app.router.add_post("/_control/hub/zego/rooms/{room_id}/students/{accid}", student_join)
    app.router.add_delete("/_control/hub/zego/rooms/{room_id}/students/{accid}", student_leave)
    app.router.add_get("/_control/hub/zego/state", rooms_state)
