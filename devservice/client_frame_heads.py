"""Follows the frame heads of a WebSocket client's byte stream, beside aiohttp's own
reader, which takes unmasked client frames and waits for a frame's end for ever: a
client frame must be masked (RFC 6455 5.1), and a frame that has begun must end in time."""

from aiohttp.http_websocket import WebSocketError, WSCloseCode


class ClientFrameHeads:
    def __init__(self, clock):
        self.clock = clock
        self.head = bytearray()
        # Payload bytes of the current frame still to come.
        self.rest = 0
        # When the unfinished frame began; None between frames.
        self.began = None

    def watch(self, parser):
        """Puts the check in front of aiohttp's WebSocketReader: an unmasked frame fails
        it as a protocol error, which the response closes with 1002."""
        feed = parser._feed_data

        def checked(data):
            if not self.feed(data):
                raise WebSocketError(WSCloseCode.PROTOCOL_ERROR, "unmasked client frame")
            return feed(data)

        parser._feed_data = checked

    def feed(self, data):
        """Follows data; False at the first unmasked frame."""
        at, size = 0, len(data)
        while at < size:
            if self.began is None:
                self.began = self.clock()
            if self.rest:
                step = min(self.rest, size - at)
                self.rest -= step
                at += step
            else:
                need = self._head_size()
                take = min(need - len(self.head), size - at)
                self.head += data[at:at + take]
                at += take
                if len(self.head) >= 2 and not self.head[1] & 0x80:
                    return False
                if len(self.head) < self._head_size():
                    continue
                self.rest = self._payload_size()
                self.head.clear()
            if self.rest == 0 and not self.head:
                self.began = None
        return True

    def stalled_for(self):
        """How long the unfinished frame has been coming (0 between frames)."""
        return 0 if self.began is None else self.clock() - self.began

    def _head_size(self):
        if len(self.head) < 2:
            return 2
        length = self.head[1] & 0x7F
        return 2 + (2 if length == 126 else 8 if length == 127 else 0) + 4

    def _payload_size(self):
        length = self.head[1] & 0x7F
        if length < 126:
            return length
        return int.from_bytes(self.head[2:4] if length == 126 else self.head[2:10], "big")
