"""Simulated students of a group class (HUB_PROTOCOL.md, "Class-room students").

The class students of data/im.json ("class_students") are hub accounts that no client uses. On
request of the test control they come online, enter a class's IM chat room with their joining
text (the member's "ext": user id, nick name, Agora uid ...) and join the class's signalling
channel, and then act as a student's client does: raise and lower a hand and tell the teacher
they speak (class-room commands in the chat room; a student the teacher allows to speak, or
forbids, turns its microphone on or off and says so), report their camera (lesson command 56) and
ask for the lesson's data (52) on the channel, say chat texts into the room as fast as its
readers take them (a flood, in the background), and leave. They answer the teacher's state query
(2) with their speak state in that room as it is when they answer (3: speaking from the 17 they
said until an 18, hand up from a 10 until a 13 or speaking) as a notification to the teacher,
keep every class-room command and channel text a client sends them, and fetch the data address
of a lesson command 37 (the teacher's upload), noting what came with its digest. Asked to open
their camera (lesson command 54 naming them) they join the class's media room with their Agora
uid, so that the teacher's client draws their test pattern, and report the camera on (56); asked
to close it (55) they leave it."""

import asyncio
import json
import re
import time

from aiohttp import web

import portraits
from control_body import json_object
from hub import Party
from hub_chatroom import MAX_ATTACH, NOTE_EXIT, ChatMember
from hub_frames import Fields, FrameError, dumps, make_frame
from hub_lesson import fetched_note
from hub_room import QUIT, ROOM, Member
from hub_students import STUDENT_CLIENT_TYPE

SIG = "sig"
CONTROL = "/_control/hub/classroom/"
KEPT = 200
CLASSROOM_TYPE = 10
CMD_STATE_QUERY, CMD_SPEAK_STATE, CMD_HAND_UP, CMD_HAND_DOWN, CMD_SPEAKING_ON = 2, 3, 10, 13, 17
CMD_ALLOW_SPEAK, CMD_SPEAKING_OFF, CMD_FORBID_SPEAK = 11, 18, 23
# The teacher's word on a student's speaking, and what its client then says in the room.
SPEAK_ANSWERS = {CMD_ALLOW_SPEAK: CMD_SPEAKING_ON, CMD_FORBID_SPEAK: CMD_SPEAKING_OFF}
ROOM_COMMANDS = {"hand_up": CMD_HAND_UP, "hand_down": CMD_HAND_DOWN, "speak": CMD_SPEAKING_ON}
# What a command a student says in the room changes in its speak state: a speaking student's hand is down.
SAID_STATES = {CMD_HAND_UP: {"is_handup": True}, CMD_HAND_DOWN: {"is_handup": False},
               CMD_SPEAKING_ON: {"is_speak": True, "is_handup": False}, CMD_SPEAKING_OFF: {"is_speak": False}}
DATA_UPLOADED = re.compile(r"(?:^|(?<=;))37:(https?://[^;]*);")
CAMERA_OPEN = re.compile(r"(?:^|(?<=;))54:([0-9]+),[0-9]+;")
CAMERA_CLOSE = re.compile(r"(?:^|(?<=;))55:([0-9]+);")
# A flood of chat texts: at most this many, for at most this long, waiting for the room's
# readers after every batch.
MAX_TEXTS = 1000000
MAX_TEXT_SECONDS = 600
TEXT_BATCH = 64
PROVINCES = ("浙江", "江苏", "上海", "北京", "广东", "四川", "湖北", "山东", "福建", "安徽")


def classroom_command(text):
    """The data of a class-room command text, or None."""
    try:
        value = json.loads(text)
    except ValueError:
        return None
    if not isinstance(value, dict) or value.get("type") != CLASSROOM_TYPE or not isinstance(value.get("data"), dict):
        return None
    return value["data"]


def write_command(room_id, command, accid, **members):
    data = {"room_id": str(room_id), "command": command, "uid": accid}
    data.update(members)
    return json.dumps({"type": CLASSROOM_TYPE, "data": data}, ensure_ascii=False, separators=(",", ":"))


class ClassStudent(Party):
    """A class student's IM connection."""

    client_type = STUDENT_CLIENT_TYPE

    def __init__(self, classes, index, info):
        self.classes = classes
        self.accid = info["accid"]
        self.name = info["name"]
        self.user_id = str(info["user_id"])
        self.index = index
        self.sig = ClassStudentSig(classes, self)
        self.rooms = set()
        self.channels = set()
        self.commands = []
        self.texts = []
        self.fetched = []
        self.kicked = []
        # Chat texts said into rooms by the "texts" action.
        self.texts_said = 0
        # Room id (as the commands write it) -> what the student's client last said of its speaking.
        self.speak_states = {}
        # The channels whose media room the student's camera is in.
        self.media = set()

    def joining_text(self, portrait):
        return json.dumps({
            "userId": self.user_id, "nickName": self.name, "province": PROVINCES[self.index % len(PROVINCES)],
            "portraitUrl": portrait, "terminal": "pc", "gender": self.index % 2, "agora_uid": int(self.user_id),
            "exchangeVersion": self.classes.version, "identifier": 0}, ensure_ascii=False)

    def keep(self, kept, entry):
        kept.append(entry)
        del kept[:-KEPT]

    def deliver(self, frame):
        if frame["type"] == "chatroom_msg" and frame["msg"]["msg_type"] == 100:
            self.heard_command(frame["msg"]["msg_attach"], frame["msg"]["from_id"], "room")
        elif frame["type"] == "sysmsg" and frame["sysmsg"]["msg_type"] == 100:
            self.heard_command(frame["sysmsg"]["attach"], frame["sysmsg"]["from_account"], "member")
        elif frame["type"] == "chatroom_exit_notify":
            self.rooms.discard(frame["room_id"])
            self.speak_states.pop(str(frame["room_id"]), None)
            self.keep(self.kicked, frame["room_id"])

    def heard_command(self, text, sender, transport):
        data = classroom_command(text)
        if data is None or sender in self.classes.accounts:
            return
        self.keep(self.commands, {"from": sender, "transport": transport, "data": data})
        if data.get("command") == CMD_STATE_QUERY:
            # The client answers with its state at the time it answers: a hand raised meanwhile is up.
            room = data.get("room_id", "")
            self.classes.later(lambda: self.notify(sender, write_command(
                room, CMD_SPEAK_STATE, self.accid, **self.speak_state(room))))
        elif data.get("command") in SPEAK_ANSWERS and data.get("uid") == self.accid:
            self.answer_speak(data, SPEAK_ANSWERS[data["command"]])

    def answer_speak(self, data, answer):
        """The client turns the microphone on or off and tells the room so."""
        try:
            room_id = int(data.get("room_id", ""))
        except ValueError:
            return
        if room_id in self.rooms:
            self.classes.later(lambda: self.classes.say_command(self, room_id, answer))

    def speak_state(self, room):
        state = {"is_speak": False, "is_handup": False}
        state.update(self.speak_states.get(str(room), {}))
        return state

    def said(self, room_id, command):
        if command in SAID_STATES:
            self.speak_states[str(room_id)] = dict(self.speak_state(room_id), **SAID_STATES[command])

    def notify(self, to, text):
        """A custom notification to one account, as the student's client sends it."""
        self.classes.hub.receive(self, dumps(make_frame("send_sysmsg", sysmsg={
            "msg_type": 100, "to_account": to, "attach": text, "msg": "",
            "client_msg_id": "%s-%d" % (self.accid, self.classes.next_id())})))

    def heard_text(self, frame):
        if frame["from_id"] in self.classes.accounts:
            return
        self.keep(self.texts, frame["msg"])
        for url in DATA_UPLOADED.findall(frame["msg"]):
            self.keep(self.fetched, fetched_note(url, self.classes.fetch(url)))
        channel = frame.get("channel")
        if self.user_id in CAMERA_OPEN.findall(frame["msg"]):
            self.classes.open_camera(self, channel)
        if self.user_id in CAMERA_CLOSE.findall(frame["msg"]):
            self.classes.close_camera(self, channel)

    def state(self):
        return {"accid": self.accid, "user_id": self.user_id, "online": self.classes.online(self),
                "rooms": sorted(self.rooms), "channels": sorted(self.channels), "commands": self.commands,
                "texts": self.texts, "fetched": self.fetched, "kicked": self.kicked, "media": sorted(self.media),
                "texts_said": self.texts_said}


class ClassStudentSig(Party):
    """A class student's signalling connection."""

    family = SIG
    client_type = STUDENT_CLIENT_TYPE

    def __init__(self, classes, student):
        self.classes = classes
        self.student = student

    def deliver(self, frame):
        if frame["type"] == "sig_channel_msg":
            self.student.heard_text(frame)


class ClassStudents:
    def __init__(self, hub, students, chatrooms, data):
        self.hub = hub
        self.students = students
        self.chatrooms = chatrooms
        self.roster = {info["accid"]: ClassStudent(self, i, info) for i, info in enumerate(data.get("class_students", []))}
        self.accounts = set(self.roster)
        self.version = 13
        self.ids = 0
        self.floods = set()
        # The stored file an address names, or None: the service's stores set it.
        self.fetch = lambda url: None

    def next_id(self):
        self.ids += 1
        return self.ids

    def later(self, action):
        self.students.schedule(self.students.reply_delay, action)

    def online(self, student):
        return student in self.hub.online(student.accid)

    def enter(self, student, room_id, channel, portrait=""):
        """The student comes online, enters the chat room with its portrait's address and joins
        the channel; the codes."""
        if not self.online(student):
            self.hub.enter(student, student.accid)
        member = ChatMember(student.accid, student.name, student, self.hub.clock(), student.joining_text(portrait))
        member.avatar = portrait
        code, room = self.chatrooms.enter(room_id, member)
        if code == 200:
            student.rooms.add(room_id)
            student.speak_states.pop(str(room_id), None)
            self.chatrooms.announce(room, member)
        joined = None
        if channel is not None:
            if student.sig not in self.hub.online_in(SIG, student.accid):
                self.hub.enter(student.sig, student.accid)
            self.hub.receive(student.sig, dumps(make_frame("sig_channel_join", channel=channel)))
            joined = 200 if channel in self.hub.families[SIG].channels and any(
                p is student.sig for p in self.hub.families[SIG].channels[channel]) else 403
            if joined == 200:
                student.channels.add(channel)
        return {"chatroom": code, "channel": joined}

    def open_camera(self, student, channel):
        """The teacher asked for the student's video: its uid joins the channel's media room
        and the camera is reported on."""
        code = self.hub.families[ROOM].join(channel, Member(student.accid, int(student.user_id)))
        if code == 200:
            student.media.add(channel)
        self.later(lambda: self.send_channel(student, "56:%s,1;" % student.user_id))

    def close_camera(self, student, channel):
        mine = lambda m: m.party is None and m.account == student.accid  # noqa: E731
        self.hub.families[ROOM].part(channel, mine, QUIT)
        student.media.discard(channel)

    def leave(self, student):
        for channel in list(student.media):
            self.close_camera(student, channel)
        for room_id in list(student.rooms):
            room = self.chatrooms.rooms.get(room_id)
            member = room.member(student.accid) if room is not None else None
            if member is not None and member.party is student:
                self.chatrooms.remove(room, member, NOTE_EXIT, member)
        for channel in list(student.channels):
            self.hub.receive(student.sig, dumps(make_frame("sig_channel_leave", channel=channel)))
        left = {"rooms": sorted(student.rooms), "channels": sorted(student.channels)}
        student.rooms.clear()
        student.channels.clear()
        student.speak_states.clear()
        return left

    def say_command(self, student, room_id, command):
        """The student's client says a class-room command in the room; 404 when it is not in it."""
        room = self.chatrooms.rooms.get(room_id)
        member = room.member(student.accid) if room is not None else None
        if member is None or member.party is not student:
            return 404
        self.chatrooms.say(room, member, 100, write_command(room_id, command, student.accid),
                           "%s-%d" % (student.accid, self.next_id()), STUDENT_CLIENT_TYPE)
        student.said(room_id, command)
        return 200

    def send_channel(self, student, text):
        for channel in sorted(student.channels):
            self.hub.receive(student.sig, dumps(make_frame("sig_channel_msg", channel=channel, msg=text)))
        return len(student.channels)

    def act(self, student, room_id, action, body):
        """What the student's client does; the answer's fields, or None for an unknown action."""
        if action in ROOM_COMMANDS:
            return {"code": self.say_command(student, room_id, ROOM_COMMANDS[action])}
        if action == "camera":
            on = body.get("on", True)
            if not isinstance(on, bool):
                return None
            return {"channels": self.send_channel(student, "56:%s,%d;" % (student.user_id, 1 if on else 0))}
        if action == "ask_data":
            return {"channels": self.send_channel(student, "52:;")}
        if action == "leave":
            return self.leave(student)
        if action == "texts":
            return self.start_texts(student, room_id, body)
        return None

    def start_texts(self, student, room_id, body):
        """Starts saying chat texts into the room in the background; None for bad fields."""
        count, length, seconds = body.get("count", 1), body.get("length", 500), body.get("seconds", MAX_TEXT_SECONDS)
        if not all(isinstance(v, int) and not isinstance(v, bool) for v in (count, length, seconds)) or not (
                1 <= count <= MAX_TEXTS and 1 <= length <= MAX_ATTACH and 1 <= seconds <= MAX_TEXT_SECONDS):
            return None
        flood = asyncio.get_event_loop().create_task(self.say_texts(student, room_id, count, length, seconds))
        self.floods.add(flood)
        flood.add_done_callback(self.floods.discard)
        return {"texts": count}

    async def say_texts(self, student, room_id, count, length, seconds):
        end = time.monotonic() + seconds
        for n in range(count):
            room = self.chatrooms.rooms.get(room_id)
            member = room.member(student.accid) if room is not None else None
            if member is None or member.party is not student or time.monotonic() > end:
                return
            text = ("%d " % n + "字" * length)[:length]
            self.chatrooms.say(room, member, 0, text, "%s-%d" % (student.accid, self.next_id()), STUDENT_CLIENT_TYPE)
            student.texts_said += 1
            if n % TEXT_BATCH == TEXT_BATCH - 1:
                await self.readers_caught_up(room)

    async def readers_caught_up(self, room):
        """Waits, as the hub makes a sending client wait, for the readers the texts keep busy."""
        await asyncio.sleep(0)
        for member in list(room.members):
            caught_up = getattr(member.party, "caught_up", None)
            if caught_up is not None:
                await caught_up()


def add_routes(app, hub, students, chatrooms, data):
    classes = ClassStudents(hub, students, chatrooms, data)

    def student_of(request):
        student = classes.roster.get(request.match_info["accid"])
        if student is None:
            raise web.HTTPNotFound(text="no such class student")
        return student

    async def fields_of(request):
        try:
            fields = Fields(await json_object(request))
            room_id = fields.int("room_id", allowed=range(1, 2 ** 63))
            return fields, room_id
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)

    async def enter(request):
        fields, room_id = await fields_of(request)
        try:
            count = fields.int("count", len(classes.roster), allowed=range(1, len(classes.roster) + 1))
            channel = fields.id("channel") if fields.has("channel") else None
        except FrameError as error:
            raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
        entered = {}
        for student in list(classes.roster.values())[:count]:
            portrait = portraits.served_address(request, portraits.address(student.accid))
            entered[student.accid] = classes.enter(student, room_id, channel, portrait)
        return web.json_response({"room_id": room_id, "entered": entered})

    async def act(request):
        student = student_of(request)
        fields, room_id = await fields_of(request)
        answer = classes.act(student, room_id, fields.source.get("action"), fields.source)
        if answer is None:
            raise web.HTTPBadRequest(text="action: hand_up, hand_down, speak, camera (\"on\"), ask_data, leave or "
                                          "texts (\"count\", \"length\", \"seconds\")")
        return web.json_response(dict(answer, accid=student.accid))

    async def state(request):
        return web.json_response({"students": [s.state() for s in classes.roster.values()]})

    app.router.add_post(CONTROL + "enter", enter)
    app.router.add_post(CONTROL + "students/{accid}/act", act)
    app.router.add_get(CONTROL + "state", state)
    return classes
