"""Simulated students in a lesson's data channels (HUB_PROTOCOL.md, "Lesson data channels").

A student joins a signalling channel, through a connection of the "sig" family of its own, when
its signalling call with a client connects (either side calling) or on request. With its IM party
it follows the real-time session of its NetEase call once that connects (either side calling; the
session is the call's data channel), and an RTS conference when a client joins the one named after
the channel of its connected signalling call (that call's NetEase data channel) or on request.
There it keeps what clients (not students) send and answers each text after the reply delay,
through the hub like a client: a course start (7) with its receipt (12 and the course id), an
exchange of versions (13) with its own (version settable), a course end (8) or the client's
leaving by leaving; any other text comes back unchanged, so a lesson's commands make a round trip,
once each and in order. The address of each new picture a client announces (6) it fetches, as
its client would show it, and notes what came with its digest. On request it sends any command
text on the channels it joined."""

import hashlib
import re

from aiohttp import web

from control_body import json_object
from hub import Party
from hub_frames import Fields, FrameError, dumps, make_frame
from hub_students import KEPT_FRAMES, STUDENT_CLIENT_TYPE

SIG = "sig"
CONTROL = "/_control/hub/students/{accid}/lesson/"
KEPT_TEXTS = 200
MAX_CALLS = 1024
COURSE_START = re.compile(r"(?:^|;)7:(-?[0-9]{1,19}),")
EXCHANGE = re.compile(r"(?:^|;)13:")
COURSE_END = re.compile(r"(?:^|;)8(?:[:;]|$)")
# Each command ends at its ";", which the next one does not share.
NEW_PICTURE = re.compile(r"(?:^|(?<=;))6:([^;]*);")


def answer_text(text, version):
    """What the student sends back for a client's text, and whether it leaves."""
    replies = []
    start = COURSE_START.search(text)
    if start:
        replies.append("12:%s;" % start.group(1))
    if EXCHANGE.search(text):
        replies.append("13:%d,2;" % version)
    leaves = COURSE_END.search(text) is not None
    if not replies and not leaves:
        replies.append(text)
    return replies, leaves


class StudentSigParty(Party):
    """A simulated student's signalling connection; it answers channel messages."""

    family = SIG
    client_type = STUDENT_CLIENT_TYPE

    def __init__(self, lessons, accid):
        self.lessons = lessons
        self.accid = accid
        self.received = []
        # The channels it joined and has not left.
        self.channels = set()

    def deliver(self, frame):
        self.received = self.received[-(KEPT_FRAMES - 1):] + [frame]
        if frame["type"] == "sig_channel_msg" and self.lessons.from_client(frame):
            channel = frame["channel"]
            replies, leaves = self.lessons.take(self.accid, frame["msg"])
            for text in replies:
                self.lessons.answer(self, make_frame("sig_channel_msg", channel=channel, msg=text))
            if leaves:
                self.leave(channel)
        elif (frame["type"] == "sig_user_left" and frame["channel"] in self.channels
              and frame["account"] not in self.lessons.students.students):
            # The client left: the lesson is over for the student too.
            self.leave(frame["channel"])

    def leave(self, channel):
        self.channels.discard(channel)
        self.lessons.answer(self, make_frame("sig_channel_leave", channel=channel))

    def send(self, frame):
        self.lessons.hub.receive(self, dumps(frame))
        return self.received[-1] if self.received else None


class Lessons:
    def __init__(self, hub, students):
        self.hub = hub
        self.students = students
        self.sig_parties = {}
        # accid -> the RTS sessions it follows: its connected calls and the conferences it joined
        self.sessions = {}
        # accid -> the texts clients sent it, latest last
        self.kept = {}
        self.version = 13
        # accid -> the pictures it fetched, latest last
        self.pictures = {}
        # The stored file an address names, or None: the service's stores set it.
        self.fetch = lambda url: None
        # channel -> the student of a connected signalling call on it, latest last
        self.calls = {}
        students.followers.append(self.follow_rts)
        hub.rts.conference_joined.append(self.follow_conference)

    def call_connected(self, accid, channel):
        self.calls.pop(channel, None)
        self.calls[channel] = accid
        while len(self.calls) > MAX_CALLS:
            del self.calls[next(iter(self.calls))]
        self.join_sig(accid, channel)

    def follow_conference(self, party, name):
        """A client joining the conference named after its call's channel carries the call's
        data there: the call's student joins it too."""
        student = self.students.students.get(self.calls.get(name))
        if student is None or party.account in self.students.students:
            return
        self.students.schedule(self.students.reply_delay,
                               lambda: student.online() and self.join_rts(student, name))

    def take(self, accid, text):
        kept = self.kept.setdefault(accid, [])
        kept.append(text)
        del kept[:-KEPT_TEXTS]
        for url in NEW_PICTURE.findall(text):
            self.fetch_picture(accid, url)
        return answer_text(text, self.version)

    def fetch_picture(self, accid, url):
        data = self.fetch(url)
        pictures = self.pictures.setdefault(accid, [])
        pictures.append({"url": url, "status": 404 if data is None else 200,
                         "size": 0 if data is None else len(data),
                         "sha256": "" if data is None else hashlib.sha256(data).hexdigest()})
        del pictures[:-KEPT_TEXTS]

    def from_client(self, frame):
        return frame.get("from_id") not in self.students.students

    def answer(self, party, frame):
        self.students.schedule(self.students.reply_delay, lambda: self.hub.receive(party, dumps(frame)))

    def follow_rts(self, student, frame):
        sessions = self.sessions.setdefault(student.accid, set())
        if frame["type"] == "rts_connect_notify" and frame["code"] == 200:
            sessions.add(frame["session_id"])
        elif frame["type"] == "rts_hangup_notify":
            sessions.discard(frame["session_id"])
        elif frame["type"] == "rts_data_notify" and self.from_client(frame) and frame["session_id"] in sessions:
            replies, leaves = self.take(student.accid, frame["data"])
            for text in replies:
                self.answer(student, make_frame("rts_data", session_id=frame["session_id"],
                                                channel_type=frame["channel_type"], data=text))
            if leaves:
                sessions.discard(frame["session_id"])

    def send(self, student, text):
        """Sends the text on every channel the student is in; the number of channels."""
        party = self.sig_parties.get(student.accid)
        channels = sorted(party.channels) if party else []
        for channel in channels:
            party.send(make_frame("sig_channel_msg", channel=channel, msg=text))
        sessions = sorted(self.sessions.get(student.accid, ()))
        for session_id in sessions:
            self.hub.receive(student, dumps(make_frame("rts_data", session_id=session_id, channel_type=1,
                                                       data=text)))
        return len(channels) + len(sessions)

    def join_sig(self, accid, channel):
        party = self.sig_parties.setdefault(accid, StudentSigParty(self, accid))
        if party not in self.hub.online_in(SIG, accid):
            self.hub.enter(party, accid)
        result = party.send(make_frame("sig_channel_join", channel=channel))
        if result is not None and result.get("code") == 200:
            party.channels.add(channel)
        return result

    def join_rts(self, student, name):
        student.received.clear()
        self.hub.receive(student, dumps(make_frame("rts_join_conf", name=name)))
        result = next((f for f in student.received if f["type"] == "rts_join_conf_result"), None)
        if result is not None and result["code"] == 200:
            self.sessions.setdefault(student.accid, set()).add(result["session_id"])
        return result


def add_routes(app, hub, students, sig):
    lessons = Lessons(hub, students)
    # A student whose call with the teacher connects joins the call's channel as its client would.
    sig.call_connected.append(lessons.call_connected)

    async def online_student(request):
        student = students.students.get(request.match_info["accid"])
        if student is None:
            raise web.HTTPNotFound(text="no such simulated student")
        if not student.online():
            raise web.HTTPConflict(text="the student is offline")
        try:
            return student, Fields(await json_object(request))
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)

    async def join_sig(request):
        student, fields = await online_student(request)
        try:
            channel = fields.id("channel")
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
        result = lessons.join_sig(student.accid, channel)
        return web.json_response({"accid": student.accid, "channel": channel, "code": result["code"]})

    async def join_rts(request):
        student, fields = await online_student(request)
        try:
            name = fields.id("name")
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
        result = lessons.join_rts(student, name)
        return web.json_response({"accid": student.accid, "name": name, "code": result["code"],
                                  "session_id": result["session_id"]})

    async def send(request):
        student, fields = await online_student(request)
        try:
            text = fields.text("text")
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
        return web.json_response({"accid": student.accid, "channels": lessons.send(student, text)})

    async def received(request):
        accid = request.match_info["accid"]
        return web.json_response({"accid": accid, "texts": lessons.kept.get(accid, [])})

    async def pictures(request):
        accid = request.match_info["accid"]
        return web.json_response({"accid": accid, "pictures": lessons.pictures.get(accid, [])})

    async def version(request):
        value = (await json_object(request)).get("version")
        if not isinstance(value, int) or isinstance(value, bool) or not 0 <= value <= 1000000:
            raise web.HTTPBadRequest(text="version: 0 to 1000000")
        lessons.version = value
        return web.json_response({"version": value})

    app.router.add_post(CONTROL + "sig", join_sig)
    app.router.add_post(CONTROL + "rts", join_rts)
    app.router.add_post(CONTROL + "send", send)
    app.router.add_get(CONTROL + "received", received)
    app.router.add_get(CONTROL + "pictures", pictures)
    app.router.add_post("/_control/hub/lesson/version", version)
    return lessons
