"""Fair turns of the hub's connections on the service's one event loop.

What a connection sends waits in its inbox, unread, until the connection's turn:
aiohttp's WebSocket reader would otherwise parse everything as it arrives, however
much a sender pushed while the loop was busy. Turns go round the connections that
have something to do, one at a time with a loop turn between them, and each lasts a
share of the loop's time (CPU time, so that a busy machine's preemption is nobody's
debt): a few small frames, or part of a large one. A step that overruns its share is
paid back from the connection's next turns. Work a frame leaves for later (a simulated
student's answer after its delay) comes back on the turns of the connection that sent
the frame, so a sender pays for what it causes. An inbox that is full is not refilled
from the socket until its turns have read it down."""

import asyncio
import collections
import time

from aiohttp import WSMsgType
from aiohttp.http_websocket import WS_CLOSING_MESSAGE

# The loop time one turn may take.
TURN_SECONDS = 0.0005
# What one step of a turn hands aiohttp's reader at most.
STEP_BYTES = 2048
# An inbox past this stops reading its socket; at half of it, it reads again.
INBOX_BYTES = 256 * 1024


class Inbox:
    """What a connection sent that its turns have not read yet, in front of aiohttp's
    WebSocket reader, and the work its frames left for later."""

    def __init__(self, parser, transport):
        self.transport = transport
        self.data = bytearray()
        # Messages the reader made that the connection has not received yet.
        self.messages = 0
        # Pings to answer; aiohttp would answer them only inside a receive.
        self.pings = collections.deque()
        self.owed = collections.deque()
        # The socket ended; the reader hears it once it has read what came before.
        self.eof_due = False
        self.open = False
        self.paused = False
        self.ready = asyncio.Event()
        # Called when work comes while the connection's task waits for some: it queues
        # for its turn at once.
        self.on_work = lambda: None
        self.idle = False
        self._feed, self._feed_eof = parser.feed_data, parser.feed_eof
        parser.feed_data, parser.feed_eof = self._take, self._take_eof
        queue = parser.queue
        queue_feed, queue_eof, queue_exception = queue.feed_data, queue.feed_eof, queue.set_exception
        self._closing = lambda: queue_feed(WS_CLOSING_MESSAGE, 0)

        def feed_message(message, size=0):
            if message.type == WSMsgType.PING:
                self.pings.append(message.data)
            elif message.type != WSMsgType.PONG:
                queue_feed(message, size)
                self._count()

        def feed_end():
            queue_eof()
            self._count()

        def feed_exception(exc):
            queue_exception(exc)
            self._count()

        queue.feed_data, queue.feed_eof, queue.set_exception = feed_message, feed_end, feed_exception

    def _count(self):
        self.messages += 1
        self._work()

    def _work(self):
        self.ready.set()
        if self.idle:
            self.idle = False
            self.on_work()

    def _take(self, data):
        """aiohttp's protocol hands over what came; it is read on the connection's turn."""
        if self.open:
            return self._feed(data)
        self.data += data
        self._work()
        if len(self.data) > INBOX_BYTES and not self.paused:
            self.paused = True
            self.transport.pause_reading()
        return False, b""

    def _take_eof(self):
        self.eof_due = True
        if self.open or not self.data:
            self._end()
        self._work()

    def _end(self):
        self.eof_due = False
        self._feed_eof()

    def step(self):
        """Hands the reader the next piece of what came; the socket's end once all of it is read."""
        piece = bytes(self.data[:STEP_BYTES])
        del self.data[:STEP_BYTES]
        self._feed(piece)
        if self.paused and len(self.data) <= INBOX_BYTES // 2 and not self.transport.is_closing():
            self.paused = False
            self.transport.resume_reading()
        if self.eof_due and not self.data:
            self._end()

    def owe(self, action):
        """Work a frame of this connection left for later, done on its next turn."""
        self.owed.append(action)
        self._work()

    def has_work(self):
        return bool(self.messages or self.pings or self.owed or self.data)

    def open_up(self):
        """The connection ended: what comes goes straight to the reader, for the closing handshake."""
        if self.open:
            return
        self.open = True
        self.ready.set()
        if self.data:
            data, self.data = bytes(self.data), bytearray()
            self._feed(data)
        if self.eof_due:
            self._end()
        if self.paused and not self.transport.is_closing():
            self.transport.resume_reading()
        # Our closing frame then waits for nobody's answer, as when the connection's
        # task is receiving: the service's stop, say, is not held up by a quiet client.
        self._closing()

    async def wait(self):
        while not self.has_work() and not self.open:
            self.ready.clear()
            self.idle = True
            await self.ready.wait()
        self.idle = False


class Turns:
    """Whose turn it is. Turns go in rounds: a connection that had its turn and still has work
    waits for the next round, one whose work just came joins the current one, and the next
    turn is chosen only once the loop has read the sockets. A connection that overran its
    share sits out rounds until it has paid it back, unless nobody else waits."""

    def __init__(self, clock=time.thread_time):
        self.clock = clock
        self.this_round = collections.deque()
        self.next_round = collections.deque()
        self.holder = None
        self.choosing = None
        self.credit = {}
        # The connections waiting in take, by the turn they wait for.
        self.grants = {}
        # Those that had a turn and have had work since: they wait for the next round.
        self.served = set()

    def want(self, party):
        """Work came for an idle party: it joins this round, and its task comes to take its turn."""
        self.served.discard(party)
        self._queue(party)

    async def take(self, party):
        """Waits for the party's turn; returns the loop time it may use."""
        grant = self.grants[party] = asyncio.get_running_loop().create_future()
        self._queue(party)
        try:
            return await grant
        finally:
            self.grants.pop(party, None)

    def give_back(self, party, spent):
        """The party's turn ended having used spent of its share."""
        self.credit[party] = self.credit.get(party, 0.0) - spent
        self.holder = None
        self.served.add(party)
        self._choose_later()

    def forget(self, party):
        """The party's connection ended."""
        self.credit.pop(party, None)
        self.served.discard(party)
        for queue in (self.this_round, self.next_round):
            if party in queue:
                queue.remove(party)
        if party is self.holder:
            self.holder = None
            self._choose_later()

    def _queue(self, party):
        if party is not self.holder and party not in self.this_round and party not in self.next_round:
            (self.next_round if party in self.served else self.this_round).append(party)
        self._choose_later()

    def _choose_later(self):
        # A timer of no delay runs after the loop's next read of the sockets, so that a
        # connection whose frame comes meanwhile joins this round first.
        if self.holder is None and self.choosing is None and (self.this_round or self.next_round):
            self.choosing = asyncio.get_running_loop().call_later(0, self._choose)

    def _choose(self):
        self.choosing = None
        while self.holder is None and (self.this_round or self.next_round):
            if not self.this_round:
                self.this_round, self.next_round = self.next_round, self.this_round
            party = self.this_round[0]
            grant = self.grants.get(party)
            if grant is None:
                # Its task is on its way to take the turn.
                self._choose_later()
                return
            self.this_round.popleft()
            credit = min(self.credit.get(party, 0.0) + TURN_SECONDS, TURN_SECONDS)
            if credit <= 0 and (self.this_round or self.next_round):
                self.credit[party] = credit
                self.next_round.append(party)
                continue
            self.credit[party] = credit if credit > 0 else TURN_SECONDS
            self.holder = party
            grant.set_result(self.credit[party])
