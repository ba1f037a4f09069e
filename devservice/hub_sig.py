"""The hub's signalling family ("sig", HUB_PROTOCOL.md): call invitations,
channels with their messages, and messages to one account. Simulated students
take part: they answer invitations as the test control tells them (accept,
refuse or ignore; real-time sessions follow the same answer) and invite a
client on request."""

import collections
import logging

from aiohttp import web

import hub_frames as frames
from control_body import json_object
from hub_frames import Fields, FrameError, make_frame

log = logging.getLogger("hub")

SIG = "sig"
MAX_TEXT = 8192
MAX_MSG_ID = 64
MAX_CHANNELS = 1024
MAX_INVITATIONS = 1024
ANSWERS = ("accept", "refuse", "ignore")
KEPT_FRAMES = 50
CONTROL = "/_control/hub/"


class SigFamily:
    def __init__(self, hub, students):
        self.hub = hub
        self.students = students
        # channel -> accounts of its members, each with the parties that joined
        self.channels = {}
        # (channel, inviter, invitee) of invitations nobody answered or ended yet
        self.invitations = set()
        # How each simulated student answers a call, over either vendor.
        self.answers = students.answers
        self.student_frames = collections.defaultdict(lambda: collections.deque(maxlen=KEPT_FRAMES))
        # Called with (student, channel) when a call between a student and a client connects.
        self.call_connected = []
        # Whether a channel brings a member's texts back to it as well: a class room's
        # channel does (the teacher records and answers its own commands from it), a
        # lesson's does not (its board would run its own strokes twice).
        self.echoes = lambda channel: False

    def handlers(self):
        return {
            "sig_invite": self._invite,
            "sig_invite_accept": self._answer,
            "sig_invite_refuse": self._answer,
            "sig_invite_end": self._end,
            "sig_channel_join": self._join,
            "sig_channel_leave": self._leave_channel,
            "sig_channel_msg": self._channel_msg,
            "sig_instant_msg": self._instant_msg,
        }

    def enter(self, party):
        """A signalling connection starts with no channel."""

    def leave(self, party):
        for name in [n for n, members in self.channels.items() if party in members]:
            self._part(name, party)

    # Who can be reached

    def _student(self, account):
        """The simulated student of that account when it is online, else None."""
        student = self.students.students.get(account)
        return student if student is not None and student.online() else None

    def _deliver(self, account, frame):
        """To every signalling connection of the account (a simulated student's lesson
        connection among them) and to the online simulated student; False when the account
        is not reachable."""
        parties = self.hub.online_in(SIG, account)
        for party in parties:
            party.deliver(dict(frame))
        student = self._student(account)
        if student is not None:
            self.student_frames[account].append(frame)
        return bool(parties) or student is not None

    def _uid(self, account):
        return self.students.media_uid(account)

    def _peer_code(self, sender, to):
        if to not in self.hub.names:
            return 404
        return 414 if to == sender else 200

    # Invitations

    def _invite(self, party, frame):
        fields = Fields(frame)
        channel, to = fields.id("channel"), fields.account("to")
        extra = fields.text("extra", "", MAX_TEXT)
        code = self.invite(party.account, channel, to, extra)
        party.deliver(make_frame("sig_invite_result", frame.get("seq"), code=code, channel=channel, to=to,
                                 extra=extra))

    def invite(self, sender, channel, to, extra):
        """Delivers an invitation; the SDK's code: 200, 404 unknown, 408 not online, 414 oneself."""
        code = self._peer_code(sender, to)
        if code != 200:
            return code
        if len(self.invitations) >= MAX_INVITATIONS:
            return 416
        received = make_frame("sig_invite_received", channel=channel, from_id=sender, to=to, uid=self._uid(sender),
                              extra=extra)
        if not self._deliver(to, received):
            return 408
        self.invitations.add((channel, sender, to))
        if self._student(to) is not None:
            self._student_answers(to, channel, sender)
        return 200

    def _student_answers(self, student, channel, inviter):
        answer = self.answers[student]
        if answer == "ignore":
            return
        frame_type = "sig_invite_accepted" if answer == "accept" else "sig_invite_refused"

        def send():
            if (channel, inviter, student) in self.invitations:
                self.invitations.discard((channel, inviter, student))
                self._deliver(inviter, make_frame(frame_type, channel=channel, from_id=student,
                                                  uid=self._uid(student), extra=""))
                if answer == "accept":
                    self._connected(student, channel)

        self.students.schedule(self.students.reply_delay, send)

    def _answer(self, party, frame):
        fields = Fields(frame)
        channel, inviter = fields.id("channel"), fields.account("to")
        extra = fields.text("extra", "", MAX_TEXT)
        key = (channel, inviter, party.account)
        code = 200 if key in self.invitations else 404
        if code == 200:
            self.invitations.discard(key)
            frame_type = "sig_invite_accepted" if frame["type"] == "sig_invite_accept" else "sig_invite_refused"
            self._deliver(inviter, make_frame(frame_type, channel=channel, from_id=party.account,
                                              uid=self._uid(party.account), extra=extra))
            if frame_type == "sig_invite_accepted" and self._student(inviter) is not None:
                self._connected(inviter, channel)
        party.deliver(make_frame("sig_invite_answer_result", frame.get("seq"), code=code, channel=channel,
                                 to=inviter))

    def _connected(self, student, channel):
        for follower in self.call_connected:
            follower(student, channel)

    def _end(self, party, frame):
        fields = Fields(frame)
        channel, peer = fields.id("channel"), fields.account("to")
        open_ones = {(channel, party.account, peer), (channel, peer, party.account)} & self.invitations
        code = 200 if open_ones else 404
        if code == 200:
            self.invitations -= open_ones
            self._deliver(peer, make_frame("sig_invite_ended", channel=channel, from_id=party.account,
                                           uid=self._uid(party.account), extra=""))
        party.deliver(make_frame("sig_invite_end_result", frame.get("seq"), code=code, channel=channel, to=peer))

    # Channels

    def _join(self, party, frame):
        channel = Fields(frame).id("channel")
        members = self.channels.get(channel)
        if members is not None and party in members:
            code = 417
        elif members is None and len(self.channels) >= MAX_CHANNELS:
            code = 416
        else:
            code = 200
        if code != 200:
            party.deliver(make_frame("sig_channel_join_result", frame.get("seq"), code=code, channel=channel,
                                     members=[]))
            return
        members = self.channels.setdefault(channel, [])
        accounts = sorted({p.account for p in members})
        for other in members:
            other.deliver(make_frame("sig_user_joined", channel=channel, account=party.account,
                                     uid=self._uid(party.account)))
        members.append(party)
        party.deliver(make_frame("sig_channel_join_result", frame.get("seq"), code=200, channel=channel,
                                 members=accounts))

    def _leave_channel(self, party, frame):
        channel = Fields(frame).id("channel")
        code = 200 if party in self.channels.get(channel, []) else 404
        if code == 200:
            self._part(channel, party)
        party.deliver(make_frame("sig_channel_leave_result", frame.get("seq"), code=code, channel=channel))

    def _part(self, channel, party):
        members = self.channels[channel]
        members.remove(party)
        for other in members:
            other.deliver(make_frame("sig_user_left", channel=channel, account=party.account,
                                     uid=self._uid(party.account)))
        if not members:
            del self.channels[channel]

    def _channel_msg(self, party, frame):
        fields = Fields(frame)
        channel, text = fields.id("channel"), fields.text("msg", limit=MAX_TEXT)
        msg_id = fields.text("msg_id", "", MAX_MSG_ID)
        members = self.channels.get(channel, [])
        code = 200 if party in members else 403
        if code == 200:
            self.hub.record_lesson(channel, text)
            echo = self.echoes(channel)
            for other in members:
                if echo or other is not party:
                    other.deliver(make_frame("sig_channel_msg", channel=channel, from_id=party.account,
                                             uid=self._uid(party.account), msg=text))
        party.deliver(make_frame("sig_msg_result", frame.get("seq"), code=code, msg_id=msg_id))

    def _instant_msg(self, party, frame):
        fields = Fields(frame)
        to, text = fields.account("to"), fields.text("msg", limit=MAX_TEXT)
        msg_id = fields.text("msg_id", "", MAX_MSG_ID)
        code = self._peer_code(party.account, to)
        if code == 200 and not self._deliver(to, make_frame("sig_instant_msg", from_id=party.account,
                                                            uid=self._uid(party.account), msg=text)):
            code = 408
        party.deliver(make_frame("sig_msg_result", frame.get("seq"), code=code, msg_id=msg_id))

    def state(self):
        return {
            "online": sorted(a for a, parties in self.hub.family_parties[SIG].items() if parties),
            "channels": {name: sorted({p.account for p in members}) for name, members in self.channels.items()},
            "invitations": sorted([list(key) for key in self.invitations]),
            "students": {accid: list(kept) for accid, kept in self.student_frames.items()},
        }


# Test controls

def _student_of(request, sig):
    accid = request.match_info["accid"]
    if accid not in sig.students.students:
        raise web.HTTPNotFound(text="unknown student")
    return accid


def add_routes(app, hub, students):
    """Serves the family on the hub and its test controls on the app."""
    sig = SigFamily(hub, students)
    hub.register_family(SIG, sig)

    async def control_answer(request):
        accid = _student_of(request, sig)
        answer = (await json_object(request)).get("answer")
        if answer not in ANSWERS:
            raise web.HTTPBadRequest(text="answer: accept, refuse or ignore")
        sig.answers[accid] = answer
        return web.json_response({"accid": accid, "answer": answer})

    async def control_invite(request):
        accid = _student_of(request, sig)
        if sig._student(accid) is None:
            raise web.HTTPConflict(text="the student is offline")
        try:
            fields = Fields(await json_object(request))
            code = sig.invite(accid, fields.id("channel"), fields.account("to"), fields.text("extra", "", MAX_TEXT))
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
        return web.json_response({"code": code})

    async def control_state(request):
        return web.json_response(sig.state(), dumps=frames.dumps)

    app.router.add_post(CONTROL + "students/{accid}/sig_answer", control_answer)
    app.router.add_post(CONTROL + "students/{accid}/sig_invite", control_invite)
    app.router.add_get(CONTROL + "sig/state", control_state)
    return sig
