"""Real-time sessions of the hub: two-party sessions (start, answer, control,
data, hang-up) and named conferences that any logged-in party may join."""

import logging
import secrets

from hub_frames import Fields, FrameError, make_frame

log = logging.getLogger("hub")

MAX_SESSIONS = 1024
MEMBER_JOINED, MEMBER_LEFT = 0, 1


class RtsSession:
    def __init__(self, channel_type, caller, callee=None, name=None, custom_info=""):
        self.id = secrets.token_hex(8)
        self.channel_type = channel_type
        self.parties = [caller] if callee is not None else []
        self.callee = callee
        self.answered = callee is None
        self.name = name
        self.custom_info = custom_info

    def others(self, party):
        return [p for p in self.parties if p is not party]


class RtsBook:
    def __init__(self, hub):
        self.hub = hub
        self.sessions = {}
        self.conferences = {}
        # Called with (party, name) when a party joined a conference.
        self.conference_joined = []

    def handlers(self):
        return {
            "rts_start": self._start,
            "rts_ack": self._ack,
            "rts_control": self._control,
            "rts_data": self._data,
            "rts_hangup": self._hangup,
            "rts_create_conf": self._create_conf,
            "rts_join_conf": self._join_conf,
        }

    def _add(self, session):
        if len(self.sessions) >= MAX_SESSIONS:
            return False
        self.sessions[session.id] = session
        return True

    def _session_of(self, party, frame, fields):
        """The session a frame names, or the code to answer: 404 unknown, 403 not one of its parties."""
        session = self.sessions.get(fields.id("session_id"))
        if session is None:
            return 404
        return session if party in session.parties else 403

    def _start(self, party, frame):
        fields = Fields(frame)
        to = fields.account("to")
        channel_type = fields.int("channel_type")
        custom_info, channel_id = fields.text("custom_info", ""), fields.text("channel_id", "")
        session = RtsSession(channel_type, party, callee=to, custom_info=custom_info)
        code = 404 if to not in self.hub.names else 414 if to == party.account else 200
        if code == 200 and not self.hub.online(to):
            code = 408
        if code == 200 and not self._add(session):
            code = 416
        if code == 200:
            self.hub.deliver_to_account(to, make_frame(
                "rts_start_notify", session_id=session.id, channel_type=channel_type, from_id=party.account,
                custom_info=custom_info, channel_id=channel_id), keep=False)
        party.deliver(make_frame("rts_start_result", frame.get("seq"), code=code,
                                 session_id=session.id if code == 200 else "", channel_type=channel_type))

    def _ack(self, party, frame):
        fields = Fields(frame)
        accept = fields.bool("accept")
        fields.bool("data_record", 0)
        fields.bool("audio_record", 0)
        session = self.sessions.get(fields.id("session_id"))
        code = 404 if session is None else 403 if session.callee != party.account or session.answered else 200
        if code == 200:
            self._answer(session, party, accept)
        party.deliver(make_frame("rts_ack_result", frame.get("seq"), code=code, session_id=fields.id("session_id"),
                                 accept=accept))

    def _answer(self, session, party, accept):
        session.answered = True
        notice = dict(session_id=session.id, channel_type=session.channel_type, accept=accept,
                      from_id=party.account)
        for caller in session.parties:
            caller.deliver(make_frame("rts_ack_notify", **notice))
        for other in self.hub.online(party.account):
            if other is not party:
                other.deliver(make_frame("rts_sync_ack_notify", **notice))
        if not accept:
            del self.sessions[session.id]
            return
        session.parties.append(party)
        for member in session.parties:
            member.deliver(make_frame("rts_connect_notify", session_id=session.id,
                                      channel_type=session.channel_type, code=200, info="{}"))
            for other in session.others(member):
                member.deliver(self._member_frame(session, other, MEMBER_JOINED))

    @staticmethod
    def _member_frame(session, party, change):
        return make_frame("rts_member_notify", session_id=session.id, channel_type=session.channel_type,
                          accid=party.account, change=change)

    def _control(self, party, frame):
        fields = Fields(frame)
        info = fields.text("info")
        session = self._session_of(party, frame, fields)
        if not isinstance(session, int):
            for other in session.others(party):
                other.deliver(make_frame("rts_control_notify", session_id=session.id, info=info,
                                         from_id=party.account))
        party.deliver(make_frame("rts_control_result", frame.get("seq"), session_id=fields.id("session_id"),
                                 code=session if isinstance(session, int) else 200, info=info))

    def _data(self, party, frame):
        """Data has no answer when it goes out; it reaches only the session's other parties
        (one account of them when "to" is given), and only once the session is answered."""
        fields = Fields(frame)
        data, channel_type = fields.text("data"), fields.int("channel_type", 1)
        to = fields.account("to") if fields.has("to") else None
        session = self._session_of(party, frame, fields)
        if isinstance(session, int) or not session.answered:
            raise FrameError("not_allowed", "not a party of a connected session", frame)
        self.hub.record_lesson(session.name or session.id, data)
        for other in session.others(party):
            if to is None or other.account == to:
                other.deliver(make_frame("rts_data_notify", session_id=session.id, channel_type=channel_type,
                                         from_id=party.account, data=data))

    def _hangup(self, party, frame):
        fields = Fields(frame)
        session = self._session_of(party, frame, fields)
        if not isinstance(session, int):
            self._drop(session, party)
        party.deliver(make_frame("rts_hangup_result", frame.get("seq"), session_id=fields.id("session_id"),
                                 code=session if isinstance(session, int) else 200))

    def _drop(self, session, party):
        """A party leaves: a conference tells its members, a two-party session ends for both."""
        session.parties.remove(party)
        if session.name is not None:
            for other in session.parties:
                other.deliver(self._member_frame(session, party, MEMBER_LEFT))
            if not session.parties:
                del self.sessions[session.id]
                del self.conferences[session.name]
            return
        hangup = make_frame("rts_hangup_notify", session_id=session.id, from_id=party.account)
        for other in session.parties:
            other.deliver(dict(hangup))
        if not session.answered:
            self.hub.deliver_to_account(session.callee, hangup, keep=False)
        del self.sessions[session.id]

    def leave(self, party):
        for session in [s for s in self.sessions.values() if party in s.parties]:
            self._drop(session, party)

    def _create_conf(self, party, frame):
        fields = Fields(frame)
        name = fields.id("name")
        session = RtsSession(1, party, name=name, custom_info=fields.text("custom_info", ""))
        code = 417 if name in self.conferences else 200 if self._add(session) else 416
        if code == 200:
            self.conferences[name] = session
        party.deliver(make_frame("rts_create_conf_result", frame.get("seq"), code=code, name=name))

    def _join_conf(self, party, frame):
        fields = Fields(frame)
        name = fields.id("name")
        fields.int("data_record", 0)
        session = self.conferences.get(name)
        if session is None or party in session.parties:
            party.deliver(make_frame("rts_join_conf_result", frame.get("seq"), name=name, session_id="",
                                     custom_info="", code=404 if session is None else 417))
            return
        for other in session.parties:
            other.deliver(self._member_frame(session, party, MEMBER_JOINED))
        session.parties.append(party)
        party.deliver(make_frame("rts_join_conf_result", frame.get("seq"), code=200, name=name,
                                 session_id=session.id, custom_info=session.custom_info))
        for other in session.others(party):
            party.deliver(self._member_frame(session, other, MEMBER_JOINED))
        for follower in self.conference_joined:
            follower(party, name)
