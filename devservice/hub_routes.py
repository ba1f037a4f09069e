"""The hub's WebSocket endpoint and its test controls under /_control/hub/."""

import asyncio
import collections
import logging

from aiohttp import WSMsgType, web

import hub_frames as frames
from client_frame_heads import ClientFrameHeads
from control_body import json_object
import hub_chatroom
import classroom_routes
import hub_classroom_students
import hub_lesson
import lesson_channel
import lesson_records
import lesson_services
import nos_store
import phone_page
import transfers
import hub_room
import hub_sig
import hub_zego
from hub import IM_FAMILY, Hub, Party
from hub_frames import FrameError
from hub_students import Students
from hub_keep import HubKeep
from hub_tokens import TokenBook
from hub_turns import Inbox, Turns
from repeat_log import RepeatLog
from websocket_channel import server_frame

log = logging.getLogger("hub")

PATH = "/hub"
MAX_MESSAGE_BYTES = 1024 * 1024
# A client whose unread frames pass this is closed rather than kept in memory.
MAX_UNREAD_BYTES = 8 * 1024 * 1024
# Past this a client is behind: whoever sends it frames waits for it to read them,
# for at most READER_GRACE_SECONDS, before it is closed as one that does not read.
READER_BEHIND_BYTES = 1024 * 1024
READER_GRACE_SECONDS = 30.0
# A connection that has not logged in by then is closed; at most this many wait at once.
LOGIN_SECONDS = 10.0
MAX_UNAUTHENTICATED = 64
# A frame that has begun must have ended by then.
FRAME_SECONDS = 30.0
TEXT_OPCODE = 0x1
WRITER_GAP_SECONDS = 0.002
HUB = web.AppKey("hub", dict) if hasattr(web, "AppKey") else "hub"


def directory(data):
    """Every account the hub knows, from the demo data."""
    accounts = ([data["teacher"], data["admin"]] + data.get("other_teachers", []) + data["students"]
                + data.get("writers", []) + data.get("class_students", []))
    return {"accounts": [{"accid": a["accid"], "name": a["name"]} for a in accounts], "teams": data["teams"]}


class WriteBatch:
    """The connections with frames waiting to be written. What one received frame makes,
    the answers it calls for at once included, is written as soon as its handling ends, with
    no loop turn in between; so is what a timer of schedule makes. What a test control makes
    waits for the next loop turn, so that it too leaves in one write."""

    def __init__(self):
        self.parties = {}
        self.holding = False
        self.later = None
        # Every party written to while one frame is handled.
        self.written = {}
        # What runs once the frame being handled has been, before its write.
        self.then = collections.deque()
        # The connection whose frame is being handled: what it leaves for later is done on its turns.
        self.serving = None

    def add(self, party):
        self.parties[party] = None
        if not self.holding and self.later is None:
            self.later = asyncio.get_running_loop().call_soon(self.write)

    def schedule(self, delay, action):
        """Runs action after delay seconds, and writes what it made when it ends. With no
        delay, a frame's handling runs it once the frame has been handled, so that a
        simulated party's answer leaves in the write of the frame it answers rather than
        a loop turn or two later; outside a handling it runs on the next turn."""
        if delay > 0:
            loop = asyncio.get_running_loop()
            if self.serving is not None:
                loop.call_later(delay, self._owe, self.serving, action)
            else:
                loop.call_later(delay, self.during, action)
        elif self.holding:
            self.then.append(action)
        else:
            asyncio.get_running_loop().call_soon(self.during, action)

    def during(self, handle, *args, by=None):
        """Calls handle(*args) and what it scheduled with no delay, and writes what they
        made when they end. Returns the parties written to. by: the connection whose
        frame it is, which pays for what it scheduled for later."""
        self.holding = True
        self.serving = by
        try:
            handle(*args)
        finally:
            self._run_then()
            self.write()
            self.holding = False
            self.serving = None
            written, self.written = self.written, {}
        return written

    def _owe(self, party, action):
        if party.ended:
            self.during(action)
        else:
            party.inbox.owe(action)

    def _run_then(self):
        while self.then:
            action = self.then.popleft()
            try:
                action()
            except Exception:
                # As the loop would report a failed callback: the frame's own handling stands.
                log.exception("hub: a scheduled answer failed")

    def write(self):
        if self.later is not None:
            self.later.cancel()
            self.later = None
        parties, self.parties = self.parties, {}
        if self.holding:
            self.written.update(parties)
        for party in parties:
            party.flush()


class SocketParty(Party):
    """A client connection. Frames are written straight to its transport, in order: those
    made while one frame of any party is handled leave together in one write."""

    def __init__(self, ws, transport, writes, repeat_log=None):
        self.ws = ws
        self.transport = transport
        self.unwritten = []
        self.ended = False
        self.closer = None
        self.writes = writes
        self.repeat_log = repeat_log or RepeatLog(log)
        # What the client sent that its turns have not read yet.
        self.inbox = None

    def deliver(self, frame):
        if self._add(frame):
            self.writes.add(self)

    def _add(self, frame):
        if self.ended:
            return False
        self.unwritten.append(server_frame(TEXT_OPCODE, frames.dumps(frame).encode("utf-8")))
        return True

    def flush(self):
        data, self.unwritten = b"".join(self.unwritten), []
        if not data or self.transport is None or self.transport.is_closing():
            return
        self.transport.write(data)
        if self.unread_bytes() > MAX_UNREAD_BYTES:
            self.lags()

    def unread_bytes(self):
        if self.ended or self.transport is None or self.transport.is_closing():
            return 0
        return self.transport.get_write_buffer_size()

    def lags(self):
        self.repeat_log.warning(("lags", self.account), "hub: %s does not read its frames; closing it",
                                self.account)
        self.end(1008)

    async def caught_up(self):
        """Waits while the client is behind with its reading; one that stays behind is closed."""
        waited = 0.0
        while self.unread_bytes() > READER_BEHIND_BYTES:
            if waited >= READER_GRACE_SECONDS:
                self.lags()
                return
            await asyncio.sleep(0.01)
            waited += 0.01

    def end(self, code):
        if not self.ended:
            self.flush()
            self.ended = True
            if self.inbox is not None:
                self.inbox.open_up()
            self.closer = asyncio.ensure_future(self._close(code))

    async def _close(self, code):
        try:
            await self.ws.close(code=code)
        except (ConnectionError, RuntimeError):
            pass

    def drop(self):
        """Loses the connection as a network would: no closing handshake."""
        if self.transport is not None:
            self.transport.close()


async def hub_socket(request):
    state = request.app[HUB]
    hub = state["hub"]
    sockets = state["sockets"]
    if sum(1 for p in sockets if p.account is None) >= MAX_UNAUTHENTICATED:
        raise web.HTTPServiceUnavailable(text="too many connections waiting to log in")
    ws = web.WebSocketResponse(max_msg_size=MAX_MESSAGE_BYTES)
    await ws.prepare(request)
    party = SocketParty(ws, request.transport, state["writes"], hub.repeat_log)
    loop = asyncio.get_running_loop()
    heads = ClientFrameHeads(loop.time)
    heads.watch(request.protocol._payload_parser)
    party.inbox = Inbox(request.protocol._payload_parser, request.transport)
    turns = state["turns"]
    party.inbox.on_work = lambda: turns.want(party)
    sockets.add(party)
    watch = loop.call_later(LOGIN_SECONDS, _watch, hub, party, heads, loop)
    try:
        while True:
            await party.inbox.wait()
            if party.ended:
                break
            share = await turns.take(party)
            written, spent = None, 0.0
            try:
                written, spent = await _serve_turn(state, party, ws, share)
            finally:
                turns.give_back(party, spent)
            if written is None or party.ended:
                break
            # A sender waits for the readers it keeps busy before its next turn.
            for reader in written:
                if reader is not party:
                    await reader.caught_up()
    finally:
        watch.cancel()
        turns.forget(party)
        sockets.discard(party)
        hub.leave(party)
        party.end(1000)
        await party.closer
    return ws


async def _serve_turn(state, party, ws, share):
    """Serves the party until its share of the loop's time is spent or it has nothing
    left to do. Returns the parties it wrote to (None when its connection ended) and
    the loop time it took."""
    hub, writes, turns, inbox = state["hub"], state["writes"], state["turns"], party.inbox
    written = {}
    start = spent = turns.clock()
    while not party.ended and spent - start < share:
        if inbox.pings:
            await ws.pong(inbox.pings.popleft())
        elif inbox.owed:
            written.update(writes.during(inbox.owed.popleft(), by=party))
        elif inbox.messages:
            inbox.messages -= 1
            message = await ws.receive()
            if message.type == WSMsgType.TEXT:
                written.update(writes.during(hub.receive, party, message.data, by=party))
            elif message.type == WSMsgType.BINARY:
                written.update(writes.during(hub.refuse, party, FrameError("malformed", "binary message"), by=party))
            else:
                return None, turns.clock() - start
        elif inbox.data:
            inbox.step()
        else:
            break
        spent = turns.clock()
    return written, spent - start


def _watch(hub, party, heads, loop):
    """Closes a connection that has not logged in in time, trickles a frame or whose token
    expired; else looks again later."""
    if party.ended:
        return
    if party.account is None:
        log.warning("hub: a connection did not log in within %g s; closing it", LOGIN_SECONDS)
        party.end(1008)
    elif heads.stalled_for() > FRAME_SECONDS:
        log.warning("hub: %s sends a frame that does not end; closing it", party.account)
        party.end(1008)
    elif not hub.holds_token(party):
        hub.end_for_token(party)
    else:
        loop.call_later(min(LOGIN_SECONDS, FRAME_SECONDS) / 2, _watch, hub, party, heads, loop)


def _state(request):
    return request.app[HUB]


def _known(collection, key):
    if not isinstance(key, str) or key not in collection:
        raise web.HTTPNotFound(text="unknown account")
    return key


async def _control_account(request):
    """The hub's state and the known account a test-control request names."""
    state = _state(request)
    return state, _known(state["tokens"].accounts, (await json_object(request)).get("account"))


async def control_token(request):
    state, account = await _control_account(request)
    return web.json_response({"account": account, "token": state["tokens"].issue(account)})


async def control_student_online(request):
    state = _state(request)
    accid = _known(state["students"].students, request.match_info["accid"])
    state["students"].set_online(accid, bool((await json_object(request)).get("online")))
    return web.json_response({"accid": accid, "online": state["students"].students[accid].online()})


async def control_student_send(request):
    state = _state(request)
    students = state["students"]
    accid = _known(students.students, request.match_info["accid"])
    body = await json_object(request)
    kind = body.get("kind")
    if kind not in students.attachments:
        raise web.HTTPBadRequest(text="kind: image, audio, file or custom")
    origin = "%s://%s" % (request.scheme, request.host)
    ack = students.send_media(accid, body.get("to"), kind, origin, to_type=1 if body.get("to_type") == 1 else 0)
    if ack is None:
        raise web.HTTPConflict(text="the student is offline")
    return web.json_response(ack, dumps=frames.dumps)


async def control_writers(request):
    """Writers (students on no list of the teacher's) each send an account one text, one after
    another, so that their sessions stand in the order they wrote."""
    state = _state(request)
    students = state["students"]
    body = await json_object(request)
    first, count = body.get("first", 0), body.get("count")
    total = len(students.writers)
    if not isinstance(first, int) or isinstance(first, bool) or not 0 <= first < total:
        raise web.HTTPBadRequest(text="first: 0 to %d" % (total - 1))
    if not isinstance(count, int) or isinstance(count, bool) or not 1 <= count <= total - first:
        raise web.HTTPBadRequest(text="count: 1 to %d" % (total - first))
    to = _known(state["tokens"].accounts, body.get("to", state["teacher"]))
    acks = []
    for accid in list(students.writers)[first:first + count]:
        if acks:
            # Each message a millisecond of its own: the sessions' order is their times'.
            await asyncio.sleep(WRITER_GAP_SECONDS)
        acks.append(students.write(accid, to))
    return web.json_response({"to": to, "acks": acks}, dumps=frames.dumps)


async def control_student_fetched(request):
    """What the student fetched of the attachments it was sent, newest last."""
    students = _state(request)["students"]
    accid = _known(students.students, request.match_info["accid"])
    return web.json_response({"accid": accid, "fetched": list(students.students[accid].fetched)})


async def control_sysmsg(request):
    """A system message made by the service itself (from the administrator account, say)."""
    hub = _state(request)["hub"]
    body = await json_object(request)
    try:
        fields = frames.Fields(body)
        to_type = fields.int("to_type", 0, (0, 1))
        to = fields.account("to_account") if to_type == 0 else fields.id("to_account")
        sysmsg = hub.make_sysmsg(fields.account("from_account"), to,
                                 fields.int("msg_type", 100), fields.text("attach", ""), fields.text("msg", ""),
                                 fields.text("client_msg_id", ""))
    except FrameError as error:
        raise web.HTTPBadRequest(text=error.reason + " " + error.detail)
    code = hub.relay_sysmsg(None, to_type, sysmsg)
    return web.json_response({"code": code, "sysmsg": sysmsg}, dumps=frames.dumps)


async def control_kick(request):
    """Kicks the account's IM connections out, as a sign-in elsewhere does."""
    state, account = await _control_account(request)
    return web.json_response({"account": account, "kicked": state["hub"].kick(account)})


async def control_forget(request):
    """Forgets every account's sessions and mailbox, also those kept for the next start."""
    _state(request)["keep"].forget()
    return web.json_response({"forgotten": True})


async def control_drop(request):
    """Drops the account's connections of one family (IM unless named) without a word, as a
    lost network does: "sig" cuts the teacher's signalling link."""
    state = _state(request)
    body = await json_object(request)
    account = _known(state["tokens"].accounts, body.get("account"))
    family = body.get("family", IM_FAMILY)
    if family != IM_FAMILY and family not in state["hub"].families:
        raise web.HTTPBadRequest(text="family: im or one of " + ", ".join(sorted(state["hub"].families)))
    dropped = [p for p in state["sockets"] if p.account == account and p.family == family]
    for party in dropped:
        party.drop()
    return web.json_response({"account": account, "dropped": len(dropped)})


async def control_state(request):
    state = _state(request)
    hub = state["hub"]
    return web.json_response({
        "online": {a: [p.client_type for p in parties] for a, parties in hub.parties.items() if parties},
        "mailboxes": {a: len(m) for a, m in hub.mailboxes.items() if m},
        "students": state["students"].state(),
    }, dumps=frames.dumps)


async def control_reply_delay(request):
    delay_ms = (await json_object(request)).get("ms")
    if not isinstance(delay_ms, int) or not 0 <= delay_ms <= 60000:
        raise web.HTTPBadRequest(text="ms: 0 to 60000")
    _state(request)["students"].reply_delay = delay_ms / 1000.0
    return web.json_response({"ms": delay_ms})


def service_announcer(app, data):
    """announce(text): the administrator's IM message to the teacher with text as its body and
    attachment; returns the relay code."""
    def announce(text):
        sender = phone_page.ServiceSender(data["admin"]["accid"])
        return phone_page.send_service_message(app[HUB]["hub"], sender, data["teacher"]["accid"], text, text,
                                               prefix="notice")
    return announce


def add_routes(app, data, clock, reply_delay, zego_app=None, data_dir=None):
    """zego_app: the configured ZEGO (app_id, app_sign) the "zego" family admits;
    data_dir: where the hub keeps its sessions and mailboxes across restarts."""
    hub = Hub(directory(data), clock)
    tokens = TokenBook(hub.names)
    hub.check_token = tokens.check
    tokens.ended = hub.close_ended
    writes = WriteBatch()
    hub.write_delivered = writes.write
    students = Students(hub, data, reply_delay, schedule=writes.schedule)
    records = lesson_records.add_routes(app)
    hub.record_lesson = records.data.add
    if lesson_channel.LESSONS in app:
        app[lesson_channel.LESSONS].record = records.tablet.add
    store = nos_store.add_routes(app, tokens.check)
    students.fetch = store.fetch
    # Phone pictures take the lesson's pages as the lesson services count them.
    lessons = app[lesson_services.LESSONS]["lessons"] if lesson_services.LESSONS in app else None
    phone_page.add_routes(app, hub, data["admin"]["accid"], data["teacher"]["accid"], store,
                          lessons.next_phone_page if lessons else None)
    keep = HubKeep(hub, data_dir)
    keep.load()
    app[HUB] = {"hub": hub, "tokens": tokens, "students": students, "sockets": set(), "writes": writes,
                "turns": Turns(), "keep": keep, "teacher": data["teacher"]["accid"]}
    sig = hub_sig.add_routes(app, hub, students)
    app[HUB].update(sig=sig, room=hub_room.add_routes(app, hub, students),
                    lessons=hub_lesson.add_routes(app, hub, students, sig))
    # A student's picture takes the next of the same pages.
    app[HUB]["lessons"].next_page = lessons.next_phone_page if lessons else None
    sig.call_connected.append(app[HUB]["room"].join_call_media)
    sig.echoes = lambda channel: classroom_routes.is_class_channel(app, channel)
    # A lesson's pictures are in the cloud store; what students were sent over IM, in the file store.
    app[HUB]["lessons"].fetch = lambda url: transfers.stored_object(app, url) or students.fetch(url)
    if lesson_channel.LESSONS in app:
        app[lesson_channel.LESSONS].version = lambda: app[HUB]["lessons"].version
    app[HUB].update(chatroom=hub_chatroom.add_routes(app, hub, students))
    classes = hub_classroom_students.add_routes(app, hub, students, app[HUB]["chatroom"], data)
    # The lesson data the teacher uploads is in the cloud store.
    classes.fetch = lambda url: transfers.stored_object(app, url)
    app[HUB].update(classroom_students=classes)

    async def start_students(app):
        students.start()

    async def close_sockets(app):
        # The service stops only when its handlers end; open hub connections would hold it up.
        for party in list(app[HUB]["sockets"]):
            party.end(1001)

    async def save_kept(app):
        keep.save()

    app.on_startup.append(start_students)
    app.on_shutdown.append(close_sockets)
    app.on_cleanup.append(save_kept)
    app.router.add_get(PATH, hub_socket)
    app.router.add_post("/_control/hub/token", control_token)
    app.router.add_post("/_control/hub/students/{accid}/online", control_student_online)
    app.router.add_post("/_control/hub/students/{accid}/send", control_student_send)
    app.router.add_get("/_control/hub/students/{accid}/fetched", control_student_fetched)
    app.router.add_post("/_control/hub/writers", control_writers)
    app.router.add_post("/_control/hub/sysmsg", control_sysmsg)
    app.router.add_post("/_control/hub/reply_delay", control_reply_delay)
    app.router.add_get("/_control/hub/state", control_state)
    app.router.add_post("/_control/hub/kick", control_kick)
    app.router.add_post("/_control/hub/drop", control_drop)
    app.router.add_post("/_control/hub/forget", control_forget)
    hub_zego.add_routes(app, app[HUB], zego_app)
    return app[HUB]
