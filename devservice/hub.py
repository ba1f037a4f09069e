"""The hub: a relay between the IM stand-ins of clients and the simulated
students (HUB_PROTOCOL.md). It runs on the service's event loop, so its state
needs no lock; every frame a party sends goes through Hub.receive."""

import collections
import itertools
import logging
import time

import hub_frames as frames
from hub_frames import Fields, FrameError, make_frame
from hub_rts import RtsBook
from hub_teams import TeamBook
from repeat_log import RepeatLog

log = logging.getLogger("hub")

MAILBOX_LIMIT = 200
CLIENT_TYPES = (1, 2, 4, 8, 16, 32, 64)
MSG_TYPES = (0, 1, 2, 3, 4, 6, 10, 100)
SENDER_KEYS = ("from_id", "from_account")
P2P, TEAM = 0, 1
FEATURE_LIVE, FEATURE_OFFLINE, FEATURE_SYNC = 0, 1, 3
KICK_SAME_TYPE = 1
UNREAD_FIELDS = ("unread_count", "total_unread")
IM_FAMILY = "im"
MULTISPOT_IN, MULTISPOT_OUT = 2, 3
TEAM_DEFAULTS = {
    "type": 0, "level": 200, "prop": "", "valid": 1, "member_valid": 1, "list_timetag": 0,
    "create_timetag": 0, "update_timetag": 0, "intro": "", "announcement": "", "join_mode": 0,
    "be_invite_mode": 0, "invite_mode": 0, "update_info_mode": 0, "update_custom_mode": 0,
    "custom": "", "server_custom": "", "icon": "", "mute_all": 0,
}


class Party:
    """One logged-in client of an account: a WebSocket connection or a simulated student."""

    account = None
    client_type = 4
    family = IM_FAMILY
    # The hub token the party logged in with; a party the service made itself has none.
    token = None

    def deliver(self, frame):
        raise NotImplementedError

    def end(self, code):
        """Stops the party's connection after what was delivered so far."""


def _refused_sender(frame, account):
    """A sender field anywhere at the top or one level down must be the party's own account."""
    for source in [frame] + [v for v in frame.values() if isinstance(v, dict)]:
        for key in SENDER_KEYS:
            if key in source:
                claimed = frames.check_id(source[key], key, frame)
                if claimed.lower() != account:
                    raise FrameError("spoofed_sender", key, frame)


class Hub:
    def __init__(self, directory, clock=None):
        self.names = {a["accid"]: a["name"] for a in directory["accounts"]}
        self.teams = {t["tid"]: t for t in directory["teams"]}
        self.clock = clock or (lambda: int(time.time() * 1000))
        # IM parties per account; the parties of other families live in family_parties.
        self.parties = collections.defaultdict(list)
        self.families = {}
        self.family_parties = collections.defaultdict(lambda: collections.defaultdict(list))
        self.mailboxes = collections.defaultdict(collections.deque)
        self.sessions = collections.defaultdict(dict)
        # Each account's unread total (0 for none), kept as its sessions change rather than
        # summed over them for every message.
        self.unread_totals = collections.Counter()
        self.server_ids = itertools.count(1)
        self.rts = RtsBook(self)
        self.repeat_log = RepeatLog(log)
        self.check_token = lambda account, token: False
        # Writes what was delivered so far; the transport sets it. A message's receivers get
        # their frames before the hub turns to the sender's side of it.
        self.write_delivered = lambda: None
        # (channel, text) of every lesson command text a data channel carried.
        self.record_lesson = lambda channel, text: None
        self.handlers = {
            "echo": self._echo,
            "relay": self._relay,
            "login": self._login_again,
            "logout": self._logout,
            "send_msg": self._send_msg,
            "receipt": self._receipt,
            "send_sysmsg": self._send_sysmsg,
            "query_sessions": self._query_sessions,
            "reset_unread": self._session_command,
            "delete_session": self._session_command,
            "query_my_teams": self._query_my_teams,
            "query_team_info": self._query_team_info,
            "query_team_members": self._query_team_members,
        }
        self.im_extensions = []
        self.handlers.update(TeamBook(self).handlers())
        self.extend_im(self.rts)

    def extend_im(self, extension):
        """Serves more frames on IM connections: extension.handlers() maps frame types
        to handler(party, frame), extension.leave(party) follows an IM party leaving."""
        self.im_extensions.append(extension)
        self.handlers.update(extension.handlers())

    def register_family(self, name, family):
        """Serves another frame family. family.handlers() maps its frame types to
        handler(party, frame); family.enter(party) and family.leave(party) follow its
        parties' logins and leaving. Its parties get only its frames, echo and logout."""
        self.families[name] = family

    def served_families(self):
        return [IM_FAMILY] + sorted(self.families)

    def online_in(self, family, account):
        """The logged-in parties of an account in a family."""
        if family == IM_FAMILY:
            return self.online(account)
        return list(self.family_parties[family].get(account, []))

    def _roster(self, party):
        if party.family == IM_FAMILY:
            return self.parties[party.account]
        return self.family_parties[party.family][party.account]

    def _handler(self, party, frame_type):
        if party.family == IM_FAMILY or frame_type in ("echo", "logout", "login"):
            return self.handlers.get(frame_type)
        return self.families[party.family].handlers().get(frame_type)

    # Frames in

    def receive(self, party, text):
        """Handles one text frame of a party; a refused frame is answered with an error frame."""
        try:
            frame = frames.parse_frame(text)
            if party.account is None:
                self._login(party, frame)
                return
            if party not in self._roster(party):
                # Kicked out or logged out: frames still on their way are not relayed.
                raise FrameError("not_logged_in", "no longer online", frame)
            _refused_sender(frame, party.account)
            handler = self._handler(party, frame["type"])
            if handler is None:
                raise FrameError("unknown_type", frame["type"][:64], frame)
            handler(party, frame)
        except FrameError as error:
            self.refuse(party, error)

    def refuse(self, party, error):
        log.warning("hub: refused a frame of %s: %s %r", party.account or "(not logged in)", error.reason,
                    error.detail)
        party.deliver(frames.error_frame(error))

    # Login, kick-out, multi-spot

    def _login(self, party, frame):
        if frame["type"] != "login":
            raise FrameError("not_logged_in", frame["type"][:64], frame)
        fields = Fields(frame)
        account = fields.account("account")
        client_type = fields.int("client_type", 4, CLIENT_TYPES)
        family = frame.get("family", IM_FAMILY)
        if family not in self.served_families():
            raise FrameError("bad_field", "family", frame)
        if account not in self.names or not self._admits(family, account, frame):
            log.warning("hub: login of %s refused", account)
            party.deliver(make_frame("login_result", frame.get("seq"), code=302, account=account))
            party.end(1008)
            return
        party.client_type = client_type
        party.family = family
        party.token = frame["token"]
        others = self.enter(party, account)
        party.deliver(make_frame("login_result", frame.get("seq"), code=200, account=account,
                                 client_type=client_type, families=self.served_families(),
                                 family=family, other_clients=self._clients(others)))
        if family == IM_FAMILY:
            self.deliver_mailbox(party)
        else:
            self.families[family].enter(party)

    def _admits(self, family, account, frame):
        """Every connection presents a hub token of its account; a family may ask for
        credentials of its own besides (family.admit)."""
        if not self.check_token(account, frame.get("token")):
            return False
        admit = getattr(self.families.get(family), "admit", None)
        return admit is None or admit(account, frame)

    def holds_token(self, party):
        """Whether the token the party logged in with still holds."""
        return party.token is None or self.check_token(party.account, party.token)

    def close_ended(self, account):
        """Closes the account's connections, of every family, whose token ended."""
        rosters = [self.parties.get(account, [])] + [f.get(account, []) for f in self.family_parties.values()]
        for party in [p for roster in rosters for p in roster if not self.holds_token(p)]:
            self.end_for_token(party)

    def end_for_token(self, party):
        log.warning("hub: the token of a %s connection of %s ended; closing it", party.family, party.account)
        self.leave(party)
        party.end(1008)

    def enter(self, party, account):
        """Puts a party online: the account's client of the same type in the same family
        is kicked out, the others of the family hear of the new one. Returns the others."""
        party.account = account
        roster = self._roster(party)
        for old in [p for p in roster if p.client_type == party.client_type]:
            roster.remove(old)
            old.deliver(make_frame("kickout", client_type=party.client_type, reason=KICK_SAME_TYPE))
            self._left(old)
            old.end(1000)
        others = list(roster)
        roster.append(party)
        for other in others:
            other.deliver(make_frame("multispot", notify_type=MULTISPOT_IN, clients=self._clients([party])))
        return others

    def kick(self, account):
        """Test control: every IM connection of the account is kicked out as by another
        device of its type. Returns how many were."""
        kicked = list(self.parties.get(account, []))
        for party in kicked:
            self.parties[account].remove(party)
            party.deliver(make_frame("kickout", client_type=party.client_type, reason=KICK_SAME_TYPE))
            self._left(party)
            party.end(1000)
        return len(kicked)

    def leave(self, party):
        """Takes a party offline (logout, lost connection); a party already gone is left alone."""
        if party.account is None:
            return
        online = self._roster(party)
        if party not in online:
            return
        online.remove(party)
        self._left(party)
        for other in online:
            other.deliver(make_frame("multispot", notify_type=MULTISPOT_OUT, clients=self._clients([party])))

    def _left(self, party):
        if party.family == IM_FAMILY:
            for extension in self.im_extensions:
                extension.leave(party)
        else:
            self.families[party.family].leave(party)

    def _login_again(self, party, frame):
        raise FrameError("not_allowed", "already logged in", frame)

    def _logout(self, party, frame):
        party.deliver(make_frame("logout_result", frame.get("seq"), code=200))
        self.leave(party)
        party.end(1000)

    @staticmethod
    def _clients(parties):
        return [{"client_type": p.client_type} for p in parties]

    def _echo(self, party, frame):
        party.deliver(make_frame("echo", frame.get("seq"), data=frame.get("data")))

    def _relay(self, party, frame):
        """Passes a frame's data to the online clients of a peer and keeps nothing:
        the two-party floor a message's round trip is measured against."""
        to = Fields(frame).account("to")
        receivers = self._receivers(party.account, P2P, to)
        code = receivers if isinstance(receivers, int) else (200 if self.parties.get(to) else 408)
        if code != 200:
            party.deliver(make_frame("relay_result", frame.get("seq"), code=code, to=to))
            return
        self.deliver_to_account(to, make_frame("relay", from_id=party.account, data=frame.get("data")),
                                keep=False)

    # Delivery

    def online(self, account):
        return list(self.parties.get(account, []))

    def deliver_to_account(self, account, frame, keep=True, exclude=None):
        """Delivers to every client of the account; with none online, a kept frame waits in its mailbox."""
        parties = [p for p in self.parties.get(account, []) if p is not exclude]
        for party in parties:
            party.deliver(dict(frame))
        if not parties and keep:
            self._post(account, frame)

    def _post(self, account, frame):
        mailbox = self.mailboxes[account]
        if len(mailbox) >= MAILBOX_LIMIT:
            mailbox.popleft()
            self.repeat_log.warning(("mailbox", account), "hub: mailbox of %s full, its oldest frame is dropped",
                                    account)
        mailbox.append(frame)

    def deliver_mailbox(self, party):
        mailbox = self.mailboxes.pop(party.account, collections.deque())
        while mailbox:
            frame = mailbox.popleft()
            if frame["type"] == "msg":
                # The unread counts it carried are those of its time: a kept message tells none.
                frame = {k: v for k, v in frame.items() if k not in UNREAD_FIELDS}
                frame["feature"] = FEATURE_OFFLINE
            party.deliver(frame)

    def _receivers(self, sender, to_type, to):
        """The accounts a message to (to_type, to) reaches, or the SDK's error code."""
        if to_type == P2P:
            if to not in self.names:
                return 404
            return 414 if to == sender else [to]
        team = self.teams.get(to)
        if team is None:
            return 803
        if sender is not None and sender not in team["members"]:
            return 804
        return [m for m in team["members"] if m != sender]

    # Messages and sessions

    def _send_msg(self, party, frame):
        fields = Fields(frame).object("msg")
        to_type = fields.int("to_type", allowed=(P2P, TEAM))
        to = fields.account("to_accid") if to_type == P2P else fields.id("to_accid")
        msg = {
            "to_accid": to, "to_type": to_type, "from_id": party.account,
            "from_client_type": party.client_type, "from_nick": self.names[party.account],
            "client_msg_id": fields.id("client_msg_id"),
            "msg_type": fields.int("msg_type", allowed=MSG_TYPES),
            "msg_body": fields.text("msg_body", ""), "msg_attach": fields.text("msg_attach", ""),
            "time": self.clock(), "msg_id_server": next(self.server_ids),
        }
        # Receivers first: the sender's answer is off the path the message takes.
        code, own_unread = self.relay_msg(party, msg)
        party.deliver(make_frame("send_msg_ack", frame.get("seq"), code=code, talk_id=to,
                                 client_msg_id=msg["client_msg_id"], msg_id_server=msg["msg_id_server"],
                                 msg_timetag=msg["time"], **own_unread))

    def relay_msg(self, party, msg):
        """Delivers a checked message to its receivers and the sender's other clients. Returns
        the code and, on 200, the sender's unread counts as the message left them (for its answer)."""
        receivers = self._receivers(party.account, msg["to_type"], msg["to_accid"])
        if isinstance(receivers, int):
            return receivers, {}
        last = {"msg_client_id": msg["client_msg_id"], "msg_server_id": msg["msg_id_server"],
                "msg_from_account": msg["from_id"], "msg_time": msg["time"], "msg_type": msg["msg_type"],
                "msg_body": msg["msg_body"], "msg_attach": msg["msg_attach"]}
        talk_id = party.account if msg["to_type"] == P2P else msg["to_accid"]
        copy = dict(msg, talk_id=talk_id)
        for account in receivers:
            unread = self._note_session(account, msg["to_type"], talk_id, last, unread=True)
            self.deliver_to_account(account, make_frame("msg", feature=FEATURE_LIVE, msg=copy, **unread))
        self.write_delivered()
        unread = self._note_session(party.account, msg["to_type"], msg["to_accid"], last, unread=False)
        # The sender's own copy is made only for another client of its account to get.
        if any(p is not party for p in self.parties.get(party.account, ())):
            own = dict(msg, talk_id=msg["to_accid"])
            self.deliver_to_account(party.account, make_frame("msg", feature=FEATURE_SYNC, msg=own, **unread),
                                    keep=False, exclude=party)
        return 200, unread

    def _note_session(self, account, to_type, talk_id, last, unread):
        """Notes a message (its session fields, last) in the account's session; returns the unread
        counts a delivered message carries: the rest of the session record is the message itself."""
        blank = {"id": talk_id, "type": to_type, "unread_count": 0}
        session = self.sessions[account].setdefault((to_type, talk_id), blank)
        session.update(last)
        if unread:
            session["unread_count"] += 1
            self.unread_totals[account] += 1
        return {"unread_count": session["unread_count"], "total_unread": self.unread_totals[account]}

    def _session_changed(self, account, command, session, seq=None, requester=None):
        frame = make_frame("session_changed", code=200, command=command, session=dict(session),
                           total_unread=self.unread_totals[account])
        for party in self.online(account):
            party.deliver(dict(frame, seq=seq) if party is requester and seq is not None else dict(frame))

    def _query_sessions(self, party, frame):
        # Messages of one millisecond keep their order through the server id.
        sessions = sorted(self.sessions[party.account].values(),
                          key=lambda s: (-s.get("msg_time", 0), -s.get("msg_server_id", 0)))
        party.deliver(make_frame("sessions", frame.get("seq"), code=200, count=len(sessions),
                                 total_unread=self.unread_totals[party.account],
                                 sessions=[dict(s) for s in sessions]))

    def _session_command(self, party, frame):
        fields = Fields(frame)
        to_type = fields.int("to_type", allowed=(P2P, TEAM))
        key = (to_type, fields.account("id") if to_type == P2P else fields.id("id"))
        command = "reset_unread" if frame["type"] == "reset_unread" else "delete"
        sessions = self.sessions[party.account]
        if key not in sessions:
            party.deliver(make_frame("session_changed", frame.get("seq"), code=404, command=command,
                                     session={"id": key[1], "type": to_type, "unread_count": 0},
                                     total_unread=self.unread_totals[party.account]))
            return
        session = sessions[key]
        self.unread_totals[party.account] -= session["unread_count"]
        session["unread_count"] = 0
        if command == "delete":
            del sessions[key]
        self._session_changed(party.account, command, session, frame.get("seq"), party)

    def _receipt(self, party, frame):
        fields = Fields(frame)
        to = fields.account("to_accid")
        msg_time = fields.int("msg_time")
        code = 404 if to not in self.names else 200
        if code == 200:
            self.deliver_to_account(to, make_frame("receipt_notify", from_id=party.account,
                                                   session_id=party.account, msg_time=msg_time))
        party.deliver(make_frame("receipt_ack", frame.get("seq"), code=code, to_accid=to, msg_time=msg_time))

    # System messages

    def _send_sysmsg(self, party, frame):
        fields = Fields(frame).object("sysmsg")
        msg_type = fields.int("msg_type", allowed=(100, 101))
        to = fields.account("to_account") if msg_type == 100 else fields.id("to_account")
        sysmsg = self.make_sysmsg(party.account, to, msg_type, fields.text("attach", ""),
                                  fields.text("msg", ""), fields.id("client_msg_id"))
        code = self.relay_sysmsg(party.account, P2P if msg_type == 100 else TEAM, sysmsg)
        party.deliver(make_frame("send_sysmsg_ack", frame.get("seq"), code=code, talk_id=to,
                                 client_msg_id=sysmsg["client_msg_id"], msg_id_server=sysmsg["msg_id"]))

    def make_sysmsg(self, sender, to, msg_type, attach, text, client_msg_id):
        return {"msg_type": msg_type, "from_account": sender, "to_account": to, "time": self.clock(),
                "msg_id": next(self.server_ids), "client_msg_id": client_msg_id, "attach": attach,
                "msg": text}

    def relay_sysmsg(self, sender, to_type, sysmsg):
        receivers = self._receivers(sender, to_type, sysmsg["to_account"])
        if isinstance(receivers, int):
            return receivers
        for account in receivers:
            self.deliver_to_account(account, make_frame("sysmsg", sysmsg=dict(sysmsg)))
        return 200

    # Teams

    def team_info(self, team, account):
        info = dict(TEAM_DEFAULTS)
        info.update({k: v for k, v in team.items() if k in TEAM_DEFAULTS})
        info.update(tid=team["tid"], name=team["name"], creator=team["owner"],
                    member_count=len(team["members"]), member_valid=int(account in team["members"]))
        return info

    def _my_teams(self, account):
        return [t for t in self.teams.values() if account in t["members"]]

    def _query_my_teams(self, party, frame):
        teams = [self.team_info(t, party.account) for t in self._my_teams(party.account)]
        party.deliver(make_frame("my_teams", frame.get("seq"), code=200, count=len(teams), teams=teams))

    def _member_team(self, party, frame):
        """The team a query names, or the SDK's code: 803 unknown, 804 not a member."""
        tid = Fields(frame).id("tid")
        team = self.teams.get(tid)
        if team is None:
            return tid, 803
        return tid, (team if party.account in team["members"] else 804)

    def _query_team_info(self, party, frame):
        tid, team = self._member_team(party, frame)
        code, info = (team, {}) if isinstance(team, int) else (200, self.team_info(team, party.account))
        party.deliver(make_frame("team_info", frame.get("seq"), code=code, tid=tid, info=info))

    def _query_team_members(self, party, frame):
        tid, team = self._member_team(party, frame)
        members = [] if isinstance(team, int) else [
            {"tid": tid, "accid": m, "type": 1 if m == team["owner"] else 0, "nick": self.names[m],
             "valid": 1, "create_timetag": team.get("create_timetag", 0)} for m in team["members"]]
        party.deliver(make_frame("team_members", frame.get("seq"), code=team if isinstance(team, int) else 200,
                                 tid=tid, count=len(members), members=members))
