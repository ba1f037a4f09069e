"""Simulated students: hub parties inside the service that answer a teacher's
text and send media on request. They send through Hub.receive like any client."""

import asyncio
import collections
import hashlib
import itertools
import json
import secrets

import hub_frames as frames
from hub import FEATURE_SYNC, P2P, Party
from hub_frames import make_frame

STUDENT_CLIENT_TYPE = 1
# The demo students' user ids, in the data's order; a student's media uid is its user id.
FIRST_STUDENT_UID = 2001
KEPT_FRAMES = 50
MEDIA = {"image": 1, "audio": 2, "file": 6, "custom": 100}
FETCHED_TYPES = (1, 2, 6)
WRITER_REPLY = "谢谢老师：{text}"
WRITER_TEXT = "老师您好，我是{name}，想请教一道题。"


def call_later(delay, action):
    asyncio.get_running_loop().call_later(delay, action)


class StudentParty(Party):
    client_type = STUDENT_CLIENT_TYPE

    def __init__(self, roster, accid, reply):
        self.roster = roster
        self.accid = accid
        self.reply = reply
        self.received = collections.deque(maxlen=KEPT_FRAMES)
        self.acks = collections.deque(maxlen=KEPT_FRAMES)
        self.fetched = collections.deque(maxlen=KEPT_FRAMES)
        self.seqs = itertools.count(1)

    def deliver(self, frame):
        if frame["type"] in ("send_msg_ack", "error"):
            self.acks.append(frame)
            return
        self.received.append(frame)
        for follow in self.roster.followers:
            follow(self, frame)
        if frame["type"] == "rts_start_notify":
            self._answer_session(frame["session_id"])
            return
        msg = frame.get("msg") if frame["type"] == "msg" else None
        if msg and msg["msg_type"] in FETCHED_TYPES and msg["from_id"] not in self.roster.students:
            self._fetch_attachment(msg)
        if (msg and frame.get("feature") != FEATURE_SYNC and msg["to_type"] == P2P and msg["msg_type"] == 0
                and msg["from_id"] not in self.roster.students):
            # The template's "{text}" is replaced, never formatted: peer text may hold braces.
            text = self.reply.replace("{text}", msg["msg_body"])
            self.roster.schedule(self.roster.reply_delay, lambda: self.send(msg["from_id"], 0, body=text))

    def online(self):
        return self in self.roster.hub.online(self.accid)

    def _fetch_attachment(self, msg):
        """Fetches a picture, voice message or file by the URL its message carries, as a
        student's client would, and notes what came with its digest."""
        try:
            url = json.loads(msg["msg_attach"]).get("url")
        except (ValueError, AttributeError):
            url = None
        data = self.roster.fetch(url)
        self.fetched.append({
            "from_id": msg["from_id"], "client_msg_id": msg["client_msg_id"], "msg_type": msg["msg_type"],
            "url": url, "status": 404 if data is None else 200, "size": 0 if data is None else len(data),
            "sha256": "" if data is None else hashlib.sha256(data).hexdigest()})

    def _answer_session(self, session_id):
        """A teacher's real-time session is answered as the student's calls are."""
        answer = self.roster.answers[self.accid]
        if answer == "ignore":
            return
        ack = make_frame("rts_ack", next(self.seqs), session_id=session_id, accept=answer == "accept",
                         data_record=1, audio_record=1)
        self.roster.schedule(self.roster.reply_delay,
                             lambda: self.online() and self.roster.hub.receive(self, frames.dumps(ack)))

    def start_session(self, to, custom_info, channel_id=""):
        """Rings the account with a real-time session (data and audio/video) of the call's channel."""
        if not self.online():
            return False
        self.roster.hub.receive(self, frames.dumps(make_frame(
            "rts_start", next(self.seqs), to=to, channel_type=5, custom_info=custom_info,
            channel_id=channel_id)))
        return True

    def last_session_result(self):
        """The code and session id of this student's last session start, or None."""
        result = next((f for f in reversed(self.received) if f["type"] == "rts_start_result"), None)
        return (result["code"], result["session_id"]) if result else None

    def send(self, to, msg_type, body="", attach="", to_type=P2P):
        """Sends one message through the hub; returns its acknowledgement or error frame."""
        if not self.online():
            return None
        seq = next(self.seqs)
        msg = {"to_accid": to, "to_type": to_type, "from_id": self.accid,
               "client_msg_id": "%s-%s-%d" % (self.accid, self.roster.run, seq), "msg_type": msg_type,
               "msg_body": body, "msg_attach": attach}
        self.roster.hub.receive(self, frames.dumps(make_frame("send_msg", seq, msg=msg)))
        return next((a for a in reversed(self.acks) if a.get("seq") == seq), None)


class Students:
    """The simulated students of the demo data and their test controls."""

    def __init__(self, hub, data, reply_delay, schedule=call_later):
        self.hub = hub
        # Each run of the service names its students' messages apart from the last run's, as a
        # client's message ids are unique: a teacher's client keeps a chat across runs.
        self.run = secrets.token_hex(4)
        self.reply_delay = reply_delay
        self.schedule = schedule
        self.attachments = data["attachments"]
        self.answers = collections.defaultdict(lambda: "accept")
        self.students = {s["accid"]: StudentParty(self, s["accid"], s["reply"])
                         for s in data["students"] if s.get("simulated")}
        self.initially_online = [s["accid"] for s in data["students"] if s.get("simulated") and s.get("online")]
        self.media_uids = {s["accid"]: FIRST_STUDENT_UID + i for i, s in enumerate(data["students"])}
        # Students on no list of the teacher's who write to her on request; they answer as the others do.
        self.writers = {w["accid"]: StudentParty(self, w["accid"], WRITER_REPLY) for w in data.get("writers", [])}
        self.writer_names = {w["accid"]: w["name"] for w in data.get("writers", [])}
        # Called with (student, frame) for each frame a student gets, e.g. by the lesson channels.
        self.followers = []
        # The file a URL names, or None: the IM file store sets it.
        self.fetch = lambda url: None

    def media_uid(self, account):
        """The uid a student's client has in media rooms and signalling; 0 for anyone else."""
        return self.media_uids.get(account, 0) if account in self.students else 0

    def start(self):
        for accid in self.initially_online:
            self.set_online(accid, True)

    def set_online(self, accid, online):
        student = self.students[accid]
        if online and not student.online():
            student.received.clear()
            self.hub.enter(student, accid)
            self.hub.deliver_mailbox(student)
        elif not online:
            self.hub.leave(student)

    def send_media(self, accid, to, kind, origin, to_type=P2P):
        """A picture, a voice message, a file or a custom message from a student; the
        media's address is on this service."""
        attach = dict(self.attachments[kind])
        if "path" in attach:
            attach["url"] = origin + attach.pop("path")
        return self.students[accid].send(to, MEDIA[kind], attach=json.dumps(attach, ensure_ascii=False),
                                         to_type=to_type)

    def write(self, accid, to):
        """A writer comes online when it is not and sends to one text; returns the acknowledgement."""
        writer = self.writers[accid]
        if not writer.online():
            self.hub.enter(writer, accid)
            self.hub.deliver_mailbox(writer)
        return writer.send(to, 0, body=WRITER_TEXT.replace("{name}", self.writer_names[accid]))

    def state(self):
        return [{"accid": a, "online": s.online(), "received": list(s.received)} for a, s in self.students.items()]
