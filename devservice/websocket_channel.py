"""The lesson data channel's WebSocket endpoint under /tablet/socket/channel/.

/tablet/socket/channel/CHANNEL/USER is a lesson channel (lesson_channel.py): a greeting,
then every lesson command is relayed to the channel's other parties.

/tablet/socket/channel/ANYTHING-ELSE is an echo for the WebSocket client's tests: text
messages come back unchanged, except commands that start with "!":

    !fragments N TEXT   TEXT sent back as one message in N frames
    !ping PAYLOAD       a ping with PAYLOAD; the client's pong is told back as "pong:PAYLOAD"
    !close CODE         the service closes the connection with CODE
    !drop               the service drops the TCP connection without a closing handshake

A ping from the client is answered with a pong and told back as "ping:PAYLOAD".
"""

import struct

from aiohttp import WSMsgType, web

import lesson_channel

PATH = "/tablet/socket/channel/"


def server_frame(opcode, payload, final=True):
    """One unmasked server frame, so that a message can go out in pieces or several in one write."""
    head = bytes([(0x80 if final else 0) | opcode])
    length = len(payload)
    if length < 126:
        head += bytes([length])
    elif length < 65536:
        head += bytes([126]) + struct.pack("!H", length)
    else:
        head += bytes([127]) + struct.pack("!Q", length)
    return head + payload


def _send_fragments(request, count, text):
    data = text.encode("utf-8")
    count = max(1, min(count, len(data) or 1))
    size = -(-len(data) // count) if data else 0
    pieces = [data[i:i + size] for i in range(0, len(data), size)] if data else [b""]
    for index, piece in enumerate(pieces):
        opcode = 0x1 if index == 0 else 0x0
        request.transport.write(server_frame(opcode, piece, index == len(pieces) - 1))


async def _command(request, ws, text):
    name, _, rest = text[1:].partition(" ")
    if name == "fragments":
        count, _, body = rest.partition(" ")
        _send_fragments(request, int(count), body)
    elif name == "ping":
        await ws.ping(rest.encode("utf-8"))
    elif name == "close":
        await ws.close(code=int(rest or 1000))
    elif name == "drop":
        request.transport.close()
    else:
        await ws.send_str("unknown command: " + name)


async def channel(request):
    lesson = lesson_channel.parse_path(request.match_info["channel"])
    if lesson is not None:
        return await request.app[lesson_channel.LESSONS].serve(request, *lesson)
    ws = web.WebSocketResponse(autoping=False, max_msg_size=1024 * 1024)
    await ws.prepare(request)
    async for msg in ws:
        if msg.type == WSMsgType.TEXT:
            if msg.data.startswith("!"):
                await _command(request, ws, msg.data)
            else:
                await ws.send_str(msg.data)
        elif msg.type == WSMsgType.PING:
            await ws.pong(msg.data)
            await ws.send_str("ping:" + msg.data.decode("utf-8", "replace"))
        elif msg.type == WSMsgType.PONG:
            await ws.send_str("pong:" + msg.data.decode("utf-8", "replace"))
        elif msg.type == WSMsgType.BINARY:
            await ws.send_bytes(msg.data)
        if ws.closed or request.transport is None or request.transport.is_closing():
            break
    return ws


def add_routes(app):
    lesson_channel.add_routes(app)
    app.router.add_get(PATH + "{channel:.*}", channel)
