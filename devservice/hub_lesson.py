"""Simulated students in a lesson's data channels (HUB_PROTOCOL.md, "Lesson data channels").

A student joins a signalling channel, through a connection of the "sig" family of its own, when
its signalling call with a client connects (either side calling) or on request. With its IM party
it follows the real-time session of its NetEase call once that connects (either side calling; the
session is the call's data channel), and an RTS conference when a client joins the one named after
the channel of its connected signalling call (that call's NetEase data channel) or on request.
There it keeps what clients (not students) send and answers each text after the reply delay,
through the hub like a client: a course start (7) with its receipt (12 and the course id), an
exchange of versions (13) with its own (version settable), a course end (8) or the client's
leaving (not the loss of its link, which it waits out) by leaving; any other text comes back unchanged, so a lesson's commands make a round trip,
once each and in order. The address of each new picture a client announces (6) it fetches, as
its client would show it, and notes what came with its digest. On request it sends any command
text on the channels it joined, or acts as a student's client does (ACTIONS: draws, undoes,
clears, turns a page, uploads a picture, recharges, ends, asks for a synchronisation), withholds
its receipt of a course start, and leaves its signalling channels, drops its signalling link and
comes back. A client's link message "2" (the student left) is answered with "3" while the student
is in a channel, and a student that comes back sends "3" itself (link messages are JSON objects
{"code", "msg"})."""

import json
import time

import hashlib
import re

from aiohttp import web

from control_body import json_object
from hub import Party
from hub_frames import Fields, FrameError, dumps, make_frame
from hub_students import KEPT_FRAMES, STUDENT_CLIENT_TYPE
from page_pictures import student_picture

SIG = "sig"
CONTROL = "/_control/hub/students/{accid}/lesson/"
KEPT_TEXTS = 200
MAX_CALLS = 1024
COURSE_START = re.compile(r"(?:^|;)7:(-?[0-9]{1,19}),")
EXCHANGE = re.compile(r"(?:^|;)13:")
COURSE_END = re.compile(r"(?:^|;)8(?:[:;]|$)")
# Each command ends at its ";", which the next one does not share.
NEW_PICTURE = re.compile(r"(?:^|(?<=;))6:([^;]*);")


PEER_LEFT, RECONNECTED = 2, 3


def fetched_note(url, data):
    """What a student noted of a file it fetched: its address, status, size and digest."""
    return {"url": url, "status": 404 if data is None else 200, "size": 0 if data is None else len(data),
            "sha256": "" if data is None else hashlib.sha256(data).hexdigest()}


def link_message(code):
    return json.dumps({"code": code, "msg": str(int(time.time()))})


def link_code(text):
    try:
        value = json.loads(text)
    except ValueError:
        return None
    return value.get("code") if isinstance(value, dict) else None


def action_text(action, body, origin, picture_page=1):
    """The command text a student's client sends for an action, or None for an unknown one; a
    picture goes onto picture_page."""
    if action == "draw":
        return "25:0.2,0.2;26:0.4,0.3;26:0.6,0.5;27:0.6,0.5;"
    if action == "undo":
        return "15:;"
    if action == "clear":
        return "17:;"
    if action == "page":
        kind, page = body.get("kind", 0), body.get("page", 0)
        if kind not in (0, 1, 2) or not isinstance(page, int) or isinstance(page, bool) or not 0 <= page <= 200:
            return None
        return "%d:%d;" % (22 + kind, page)
    if action == "picture":
        return "6:%s/files/pages/%s;" % (origin, student_picture(picture_page))
    if action == "recharge":
        return "10:;"
    if action == "end":
        return "8:0;"
    if action == "sync":
        return "53:%d;" % int(time.time() * 1000)
    return None


def answer_text(text, version, withhold_start=False):
    """What the student sends back for a client's text, and whether it leaves. A withheld
    receipt leaves the course start unanswered."""
    replies = []
    start = COURSE_START.search(text)
    if start and not withhold_start:
        replies.append("12:%s;" % start.group(1))
    if EXCHANGE.search(text):
        replies.append("13:%d,2;" % version)
    leaves = COURSE_END.search(text) is not None
    if not replies and not leaves and not start:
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
        # The channels it joined and has not left, and those it left or lost to come back to.
        self.channels = set()
        self.away = set()

    def deliver(self, frame):
        self.received = self.received[-(KEPT_FRAMES - 1):] + [frame]
        if frame["type"] == "sig_channel_msg" and self.lessons.from_client(frame):
            channel = frame["channel"]
            replies, leaves = self.lessons.take(self.accid, frame["msg"])
            for text in replies:
                self.lessons.answer(self, make_frame("sig_channel_msg", channel=channel, msg=text))
            if leaves:
                self.leave(channel)
        elif (frame["type"] == "sig_instant_msg" and self.lessons.from_client(frame) and self.channels
              and link_code(frame["msg"]) == PEER_LEFT):
            self.lessons.answer(self, make_frame("sig_instant_msg", to=frame["from_id"],
                                                 msg=link_message(RECONNECTED)))
        elif (frame["type"] == "sig_user_left" and frame["channel"] in self.channels
              and frame["account"] not in self.lessons.students.students
              and self.lessons.hub.online_in(SIG, frame["account"])):
            # The client left its channel: the lesson is over for the student too. A client
            # whose link was lost is waited for, as the student's own client would.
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
        # Students that do not answer a course start.
        self.withholding = set()
        # channel -> the student of a connected signalling call on it, latest last
        self.calls = {}
        # The next page of a lesson by its IM id, where the lesson services count pages.
        self.next_page = None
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
        return answer_text(text, self.version, accid in self.withholding)

    def fetch_picture(self, accid, url):
        pictures = self.pictures.setdefault(accid, [])
        pictures.append(fetched_note(url, self.fetch(url)))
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

    def picture_page(self, accid):
        """The page a student's picture takes: the lesson's next page (its IM id is the call's
        channel), counted with the pictures from the lesson's phone; the first one elsewhere."""
        party = self.sig_parties.get(accid)
        im_id = next((int(c) for c in sorted(party.channels) if c.isdigit()), None) if party else None
        if im_id is None or self.next_page is None:
            return 1
        return self.next_page(im_id)

    def join_sig(self, accid, channel):
        party = self.sig_parties.setdefault(accid, StudentSigParty(self, accid))
        if party not in self.hub.online_in(SIG, accid):
            self.hub.enter(party, accid)
        result = party.send(make_frame("sig_channel_join", channel=channel))
        if result is not None and result.get("code") == 200:
            party.channels.add(channel)
        return result

    def step_away(self, accid, drop):
        """The student leaves its signalling channels, or loses its link (the hub sees it
        gone); the channels it was in."""
        party = self.sig_parties.get(accid)
        if party is None:
            return []
        channels = sorted(party.channels)
        if drop:
            self.hub.leave(party)
            party.channels.clear()
        else:
            for channel in channels:
                party.leave(channel)
        party.away.update(channels)
        return channels

    def come_back(self, accid):
        """The student joins the channels it left again and tells their clients it is back."""
        party = self.sig_parties.get(accid)
        channels = sorted(party.away) if party else []
        sig = self.hub.families[SIG]
        for channel in channels:
            self.join_sig(accid, channel)
            for other in sig.channels.get(channel, []):
                if other.account not in self.students.students:
                    party.send(make_frame("sig_instant_msg", to=other.account, msg=link_message(RECONNECTED)))
        if party:
            party.away.clear()
        return channels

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

    async def act(request):
        student, fields = await online_student(request)
        body = fields.source
        action = body.get("action")
        if action == "withhold_start":
            (lessons.withholding.add if body.get("on", True) else lessons.withholding.discard)(student.accid)
            return web.json_response({"accid": student.accid, "withholding": student.accid in lessons.withholding})
        if action in ("leave", "drop"):
            return web.json_response({"accid": student.accid,
                                      "channels": lessons.step_away(student.accid, action == "drop")})
        if action == "rejoin":
            return web.json_response({"accid": student.accid, "channels": lessons.come_back(student.accid)})
        page = lessons.picture_page(student.accid) if action == "picture" else 1
        text = action_text(action, body, "https://" + request.host, page)
        if text is None:
            raise web.HTTPBadRequest(text="action: draw, undo, clear, page, picture, recharge, end, sync, "
                                          "withhold_start, leave, drop or rejoin")
        return web.json_response({"accid": student.accid, "text": text, "channels": lessons.send(student, text)})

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
    app.router.add_post(CONTROL + "act", act)
    app.router.add_get(CONTROL + "received", received)
    app.router.add_get(CONTROL + "pictures", pictures)
    app.router.add_post("/_control/hub/lesson/version", version)
    return lessons
