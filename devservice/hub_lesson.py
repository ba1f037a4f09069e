"""Simulated students in a lesson's data channels (HUB_PROTOCOL.md, "Lesson data channels").

A student joins a signalling channel, through a connection of the "sig" family of its own, or
an RTS conference, with its IM party, on request. There it answers every lesson command that a
client (not a student) sends, with the same text, after the reply delay, through the hub like a
client: so a lesson's commands make a round trip, once each and in order."""

from aiohttp import web

from control_body import json_object
from hub import Party
from hub_frames import Fields, FrameError, dumps, make_frame
from hub_students import KEPT_FRAMES, STUDENT_CLIENT_TYPE

SIG = "sig"
CONTROL = "/_control/hub/students/{accid}/lesson/"


class StudentSigParty(Party):
    """A simulated student's signalling connection; it answers channel messages."""

    family = SIG
    client_type = STUDENT_CLIENT_TYPE

    def __init__(self, lessons, accid):
        self.lessons = lessons
        self.accid = accid
        self.received = []

    def deliver(self, frame):
        self.received = self.received[-(KEPT_FRAMES - 1):] + [frame]
        if frame["type"] == "sig_channel_msg" and self.lessons.from_client(frame):
            self.lessons.answer(self, make_frame("sig_channel_msg", channel=frame["channel"], msg=frame["msg"]))

    def send(self, frame):
        self.lessons.hub.receive(self, dumps(frame))
        return self.received[-1] if self.received else None


class Lessons:
    def __init__(self, hub, students):
        self.hub = hub
        self.students = students
        self.sig_parties = {}
        # accid -> the RTS conference sessions the student joined on request
        self.conferences = {}
        students.followers.append(self.follow_rts)

    def from_client(self, frame):
        return frame.get("from_id") not in self.students.students

    def answer(self, party, frame):
        self.students.schedule(self.students.reply_delay, lambda: self.hub.receive(party, dumps(frame)))

    def follow_rts(self, student, frame):
        if (frame["type"] == "rts_data_notify" and self.from_client(frame)
                and frame["session_id"] in self.conferences.get(student.accid, ())):
            self.answer(student, make_frame("rts_data", session_id=frame["session_id"],
                                            channel_type=frame["channel_type"], data=frame["data"]))

    def join_sig(self, accid, channel):
        party = self.sig_parties.setdefault(accid, StudentSigParty(self, accid))
        if party not in self.hub.online_in(SIG, accid):
            self.hub.enter(party, accid)
        return party.send(make_frame("sig_channel_join", channel=channel))

    def join_rts(self, student, name):
        student.received.clear()
        self.hub.receive(student, dumps(make_frame("rts_join_conf", name=name)))
        result = next((f for f in student.received if f["type"] == "rts_join_conf_result"), None)
        if result is not None and result["code"] == 200:
            self.conferences.setdefault(student.accid, set()).add(result["session_id"])
        return result


def add_routes(app, hub, students):
    lessons = Lessons(hub, students)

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

    app.router.add_post(CONTROL + "sig", join_sig)
    app.router.add_post(CONTROL + "rts", join_rts)
    return lessons
