"""IM chat rooms on the hub (HUB_PROTOCOL.md, "Chat rooms"): entering with a
ticket the hub handed out, texts and custom messages to the other members,
member lists and kicks by the room's creator; roles, mutes, room info,
history and queues live in hub_chatroom_admin.py. IM connections speak these
frames; simulated students enter and speak on request of the test control."""

import collections
import itertools
import secrets

from aiohttp import web

import hub_chatroom_admin as admin
import hub_frames as frames
from control_body import json_object
from hub_chatroom_admin import MAX_ATTACH, MAX_EXT, MAX_LIMIT
from hub_frames import MAX_INT, Fields, FrameError, make_frame

MAX_ROOMS = 1024
MAX_MEMBERS = 500
MAX_TICKETS = 4096
KEPT_FRAMES = 50
KEPT_HISTORY = 200
ROOM_IDS = range(1, MAX_INT + 1)
MSG_TYPES = (0, 100)
# The IM service's notification ids: entered, left, kicked.
NOTE_ENTER, NOTE_EXIT, NOTE_KICK = 301, 302, 313
EXIT_KICKED = 2
CODE_BLACK_LISTED = 13003
CODE_MUTED = 13004
TYPE_NORMAL, TYPE_CREATOR, TYPE_MANAGER = 0, 1, 2
CONTROL = "/_control/hub/"


class ChatMember:
    """One account in a chat room: a client connection, or a simulated student (party None)."""

    def __init__(self, account, nick, party, entered, ext=""):
        self.account = account
        self.nick = nick
        self.party = party
        self.entered = entered
        self.ext = ext
        self.avatar = ""


class ChatRoom:
    def __init__(self, room_id, creator):
        self.id = room_id
        self.creator = creator
        self.members = []
        self.name = "room %d" % room_id
        self.announcement = self.broadcast_url = self.ext = ""
        self.managers = set()
        self.black_list = set()
        self.muted = set()
        # account -> the hub time (ms) its temporary mute ends
        self.temp_muted = {}
        self.history = collections.deque(maxlen=KEPT_HISTORY)
        self.queue = collections.OrderedDict()

    def member_type(self, account):
        if account == self.creator:
            return TYPE_CREATOR
        return TYPE_MANAGER if account in self.managers else TYPE_NORMAL

    def may_manage(self, account):
        return self.member_type(account) != TYPE_NORMAL

    def mute_left(self, account, now):
        """Milliseconds left of the account's temporary mute (0 when none)."""
        left = self.temp_muted.get(account, now) - now
        if left <= 0:
            self.temp_muted.pop(account, None)
        return max(left, 0)

    def member(self, account):
        return next((m for m in self.members if m.account == account), None)


class ChatRooms:
    """Chat rooms of IM connections; a room exists while it has members."""

    def __init__(self, hub):
        self.hub = hub
        self.rooms = {}
        self.tickets = collections.OrderedDict()
        self.student_frames = collections.defaultdict(lambda: collections.deque(maxlen=KEPT_FRAMES))
        self.msg_ids = itertools.count(1)
        self.admin = admin.ChatRoomAdmin(self)

    def handlers(self):
        return {
            **self.admin.handlers(),
            "chatroom_request_enter": self._request_enter,
            "chatroom_enter": self._enter,
            "chatroom_exit": self._exit,
            "chatroom_send_msg": self._send_msg,
            "chatroom_members": self._members,
            "chatroom_members_by_ids": self._members_by_ids,
            "chatroom_kick": self._kick,
            "chatroom_info": self._info,
        }

    # Records

    def info(self, room):
        return {"id": room.id, "name": room.name, "announcement": room.announcement,
                "broadcast_url": room.broadcast_url, "creator_id": room.creator, "online_count": len(room.members),
                "valid_flag": 1, "ext": room.ext}

    def member_info(self, room, member):
        return {"room_id": room.id, "account_id": member.account, "type": room.member_type(member.account),
                "nick": member.nick, "avatar": member.avatar, "ext": member.ext, "is_online": 1,
                "enter_timetag": member.entered, "is_muted": member.account in room.muted,
                "temp_mute_duration": room.mute_left(member.account, self.hub.clock()) // 1000}

    def send(self, member, frame):
        if member.party is not None:
            member.party.deliver(dict(frame))
        else:
            self.student_frames[member.account].append(frame)

    def notify(self, room, note_id, operator, targets, ext="", **extra):
        note = {"id": note_id, "ext": ext, "operator": operator.account, "opeNick": operator.nick,
                "target": [t.account for t in targets], "tarNick": [t.nick for t in targets], **extra}
        for member in room.members:
            self.send(member, make_frame("chatroom_notify", room_id=room.id, notification=note))

    # Entering and leaving

    def ticket(self, account, room_id):
        ticket = secrets.token_hex(16)
        self.tickets[ticket] = (account, room_id)
        while len(self.tickets) > MAX_TICKETS:
            self.tickets.popitem(last=False)
        return ticket

    def enter(self, room_id, member):
        """Puts a member in a room; returns the code (416 too many, 417 already in, 13003 black-listed)."""
        room = self.rooms.get(room_id)
        if room is not None and member.account in room.black_list:
            return CODE_BLACK_LISTED, room
        if room is None:
            if len(self.rooms) >= MAX_ROOMS:
                return 416, None
            room = self.rooms[room_id] = ChatRoom(room_id, member.account)
        if room.member(member.account) is not None:
            return 417, room
        if len(room.members) >= MAX_MEMBERS:
            return 416, room
        room.members.append(member)
        return 200, room

    def announce(self, room, member):
        """Every member hears of one that entered (after it has its own answer)."""
        self.notify(room, NOTE_ENTER, member, [member])

    def remove(self, room, member, note_id, operator, ext=""):
        room.members.remove(member)
        if room.members:
            self.notify(room, note_id, operator, [member], ext)
        else:
            del self.rooms[room.id]

    def leave(self, party):
        for room in list(self.rooms.values()):
            for member in [m for m in room.members if m.party is party]:
                self.remove(room, member, NOTE_EXIT, member)

    def room_of(self, party, frame):
        """The room a frame names and the sender's membership in it (either may be None)."""
        room = self.rooms.get(Fields(frame).int("room_id", allowed=ROOM_IDS))
        member = room.member(party.account) if room is not None else None
        return room, member if member is not None and member.party is party else None

    def _request_enter(self, party, frame):
        room_id = Fields(frame).int("room_id", allowed=ROOM_IDS)
        party.deliver(make_frame("chatroom_request_enter_result", frame.get("seq"), code=200, room_id=room_id,
                                 enter_data=self.ticket(party.account, room_id)))

    def _enter(self, party, frame):
        fields = Fields(frame)
        room_id = fields.int("room_id", allowed=ROOM_IDS)
        ticket = fields.text("enter_data", "", limit=64)
        nick = fields.text("nick", self.hub.names[party.account], limit=64) or self.hub.names[party.account]
        ext = fields.text("ext", "", limit=MAX_EXT)
        # Only its own account's enter uses a ticket up: another's failed try leaves it.
        if self.tickets.get(ticket) != (party.account, room_id):
            code, room = 403, None
        else:
            del self.tickets[ticket]
            code, room = self.enter(room_id, ChatMember(party.account, nick, party, self.hub.clock(), ext))
        answer = {"code": code, "room_id": room_id, "info": {}, "member": {}}
        if code == 200:
            answer.update(info=self.info(room), member=self.member_info(room, room.member(party.account)))
        party.deliver(make_frame("chatroom_enter_result", frame.get("seq"), **answer))
        if code == 200:
            self.announce(room, room.member(party.account))

    def _exit(self, party, frame):
        room, member = self.room_of(party, frame)
        if member is not None:
            self.remove(room, member, NOTE_EXIT, member)
        party.deliver(make_frame("chatroom_exit_result", frame.get("seq"), code=200 if member else 404,
                                 room_id=frame["room_id"]))

    # Messages

    def say(self, room, sender, msg_type, attach, client_msg_id, client_type):
        msg = {"room_id": room.id, "from_id": sender.account, "from_nick": sender.nick,
               "from_avator": sender.avatar, "from_ext": sender.ext, "from_client_type": client_type,
               "msg_type": msg_type, "msg_attach": attach, "client_msg_id": client_msg_id, "time": self.hub.clock(),
               "msg_id_server": next(self.msg_ids)}
        room.history.append(msg)
        for member in room.members:
            if member is not sender:
                self.send(member, make_frame("chatroom_msg", room_id=room.id, msg=dict(msg)))
        return msg

    def _send_msg(self, party, frame):
        room, member = self.room_of(party, frame)
        fields = Fields(frame).object("msg")
        msg_type = fields.int("msg_type", allowed=MSG_TYPES)
        attach = fields.text("msg_attach", "", limit=MAX_ATTACH)
        client_msg_id = fields.id("client_msg_id")
        code = 403 if member is None else self.muted_code(room, member.account)
        if code != 200:
            party.deliver(make_frame("chatroom_send_msg_ack", frame.get("seq"), code=code, room_id=frame["room_id"],
                                     msg={"client_msg_id": client_msg_id}))
            return
        msg = self.say(room, member, msg_type, attach, client_msg_id, party.client_type)
        party.deliver(make_frame("chatroom_send_msg_ack", frame.get("seq"), code=200, room_id=room.id, msg=msg))

    def muted_code(self, room, account):
        muted = account in room.muted or room.mute_left(account, self.hub.clock()) > 0
        return CODE_MUTED if muted else 200

    # Queries and kicks

    def _answer_members(self, party, frame, pick):
        room, member = self.room_of(party, frame)
        members = [] if member is None else [self.member_info(room, m) for m in pick(room)]
        party.deliver(make_frame("chatroom_members_result", frame.get("seq"), code=200 if member else 403,
                                 room_id=frame["room_id"], members=members))

    def _members(self, party, frame):
        fields = Fields(frame)
        offset = fields.int("offset", 0)
        # 0 asks for every member, as the class-room window's first query does.
        limit = fields.int("limit", MAX_LIMIT, allowed=range(0, MAX_LIMIT + 1)) or MAX_LIMIT
        self._answer_members(party, frame, lambda room: room.members[offset:offset + limit])

    def _members_by_ids(self, party, frame):
        ids = frame.get("ids")
        if not isinstance(ids, list) or len(ids) > MAX_LIMIT:
            raise FrameError("bad_field", "ids", frame)
        wanted = {frames.check_id(i, "ids", frame).lower() for i in ids}
        self._answer_members(party, frame, lambda room: [m for m in room.members if m.account in wanted])

    def _kick(self, party, frame):
        fields = Fields(frame)
        target = fields.account("id")
        ext = fields.text("notify_ext", "", limit=MAX_ATTACH)
        room, member = self.room_of(party, frame)
        kicked = room.member(target) if room is not None else None
        code = 403 if member is None or room.creator != party.account else (404 if kicked is None else 200)
        if code == 200:
            self.expel(room, kicked, member, ext)
        party.deliver(make_frame("chatroom_kick_result", frame.get("seq"), code=code, room_id=frame["room_id"],
                                 id=target))

    def expel(self, room, target, operator, ext=""):
        self.send(target, make_frame("chatroom_exit_notify", room_id=room.id, reason=EXIT_KICKED))
        self.remove(room, target, NOTE_KICK, operator, ext)

    def _info(self, party, frame):
        room, member = self.room_of(party, frame)
        party.deliver(make_frame("chatroom_info_result", frame.get("seq"), code=200 if member else 403,
                                 room_id=frame["room_id"], info=self.info(room) if member else {}))

    def state(self):
        return {
            "rooms": {str(r.id): {"creator": r.creator, "members": [m.account for m in r.members]}
                      for r in self.rooms.values()},
            "students": {accid: list(kept) for accid, kept in self.student_frames.items()},
        }


def add_routes(app, hub, students):
    """Serves chat rooms on the hub's IM connections and their test controls on the app."""
    chatrooms = ChatRooms(hub)
    hub.extend_im(chatrooms)

    async def body_of(request):
        accid = request.match_info["accid"]
        if accid not in students.students:
            raise web.HTTPNotFound(text="unknown student")
        body = await json_object(request)
        try:
            room_id = Fields(body).int("room_id", allowed=ROOM_IDS)
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
        return accid, room_id, body

    async def control_enter(request):
        accid, room_id, body = await body_of(request)
        if body.get("enter", True):
            ext = body.get("ext", "")
            if not isinstance(ext, str) or len(ext) > MAX_EXT:
                raise web.HTTPBadRequest(text="ext: text of at most %d characters" % MAX_EXT)
            member = ChatMember(accid, hub.names[accid], None, hub.clock(), ext)
            code, room = chatrooms.enter(room_id, member)
            if code == 200:
                chatrooms.announce(room, member)
        else:
            room = chatrooms.rooms.get(room_id)
            member = room.member(accid) if room is not None else None
            code = 404 if member is None or member.party is not None else 200
            if code == 200:
                chatrooms.remove(room, member, NOTE_EXIT, member)
        return web.json_response({"code": code}, dumps=frames.dumps)

    async def control_say(request):
        accid, room_id, body = await body_of(request)
        room = chatrooms.rooms.get(room_id)
        member = room.member(accid) if room is not None else None
        if member is None or member.party is not None:
            raise web.HTTPConflict(text="the student is not in the chat room")
        attach = body.get("attach", "")
        msg_type = body.get("msg_type", 0)
        if not isinstance(attach, str) or len(attach) > MAX_ATTACH or msg_type not in MSG_TYPES:
            raise web.HTTPBadRequest(text="msg_type 0 or 100, attach text")
        msg = chatrooms.say(room, member, msg_type, attach, "%s-%d" % (accid, next(chatrooms.msg_ids)), 1)
        return web.json_response({"code": 200, "msg": msg}, dumps=frames.dumps)

    async def control_state(request):
        return web.json_response(chatrooms.state(), dumps=frames.dumps)

    app.router.add_post(CONTROL + "students/{accid}/chatroom", control_enter)
    app.router.add_post(CONTROL + "students/{accid}/chatroom_msg", control_say)
    app.router.add_get(CONTROL + "chatroom/state", control_state)
    return chatrooms
