"""A client that sends as fast as it can must not slow the others: a bystander's echo
round trip during a flood of team, one-to-one and offline messages stays within a few
times its idle figure, measured right before each flood so that both see the same load
on the machine. A flood passes when one of a few such pairs meets the bound: load
from elsewhere may spoil a pair now and then, an unfair hub spoils them all. The service, the bystander and the flooder (with the teacher it
floods, who drains what it gets) each run in a process of their own, as on separate
machines, so that the figure is the hub's and not the cost of the test's own clients on
the hub's loop. Run as a program, it prints the figures.

    python3 devservice/test_hub_flood.py [--echoes N] [--attempts N]
"""

import asyncio
import json
import os
import ssl
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import aiohttp  # noqa: E402

import hub_routes  # noqa: E402
import server  # noqa: E402
from test_hub import TEACHER, TEAM, WU, Client  # noqa: E402

BYSTANDER = "t_li_demo"
OFFLINE = "s_he_tian"
FLOODS = {"team": (TEAM, 1), "one-to-one": (TEACHER, 0), "offline": (OFFLINE, 0)}
ECHOES = 200
# Below this a p99 is the noise of a busy machine, not the hub's (an unfair hub's is
# 0.15 s and more).
FLOOR_SECONDS = 0.1
RATIO = 5
ATTEMPTS = 3
START_SECONDS = 30
HERE = os.path.dirname(os.path.abspath(__file__))


def p99(samples):
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, int(len(ordered) * 0.99))]


async def drain(client):
    """Reads and drops everything the client gets, as a client that keeps up does."""
    while True:
        message = await client.ws.receive()
        if message.type != aiohttp.WSMsgType.TEXT:
            return


async def flood(client, to, to_type):
    body = "x" * 200
    n = 0
    while True:
        n += 1
        msg = {"to_accid": to, "to_type": to_type, "client_msg_id": "f%d" % n, "msg_type": 0, "msg_body": body}
        await client.ws.send_str(json.dumps({"v": 1, "type": "send_msg", "seq": n, "msg": msg}))
        if n % 64 == 0:
            await asyncio.sleep(0)


class Service:
    """The service as its own process, and a client session that may use its controls."""

    def __init__(self, info):
        self.origin = info["address"]
        self.ca_file = info["ca_file"]
        self.control_key = info["control_key"]
        self.ssl = ssl.create_default_context(cafile=self.ca_file)
        self.session = aiohttp.ClientSession(headers={server.CONTROL_KEY_HEADER: self.control_key})

    async def login(self, account):
        async with self.session.post(self.origin + "/_control/hub/token", json={"account": account},
                                     ssl=self.ssl) as reply:
            token = (await reply.json())["token"]
        ws = await self.session.ws_connect(self.origin + hub_routes.PATH, ssl=self.ssl, max_msg_size=4 * 1024 * 1024)
        client = Client(ws)
        result = await client.request("login", "login_result", account=account, token=token, client_type=4)
        assert result["code"] == 200, result
        return client


async def start_process(*args, env=None):
    """A python process of this folder; returns it with its first line of output."""
    child = await asyncio.create_subprocess_exec(sys.executable, *args, stdin=asyncio.subprocess.PIPE,
                                                 stdout=asyncio.subprocess.PIPE, env=env)
    return child, await asyncio.wait_for(child.stdout.readline(), START_SECONDS)


async def stop_process(child):
    if child.returncode is None:
        child.kill()
    await child.wait()


async def echo_p99(client, echoes):
    samples = []
    for _ in range(echoes):
        start = time.perf_counter()
        await client.request("echo", "echo", data="ping")
        client.frames.clear()
        samples.append(time.perf_counter() - start)
    return p99(samples)


def within_bound(idle, flooded):
    return flooded <= max(RATIO * idle, FLOOR_SECONDS)


async def flood_pair(bystander, line, to, to_type, echoes):
    """The bystander's echo p99 idle, then under one flood, in seconds."""
    idle = await echo_p99(bystander, echoes)
    env = dict(os.environ, VEXA_FLOOD_SERVICE=line.decode())
    flooder, said = await start_process(os.path.abspath(__file__), "--flood", to, str(to_type), env=env)
    try:
        assert said.strip() == b"flooding", said
        await asyncio.sleep(0.3)
        return idle, await echo_p99(bystander, echoes)
    finally:
        await stop_process(flooder)


async def figures(echoes, attempts):
    """Per flood, its (idle, flooded) pairs up to the first that meets the bound."""
    with tempfile.TemporaryDirectory(prefix="vexa-hub-flood-") as state:
        return await figures_in(echoes, attempts, state)


async def figures_in(echoes, attempts, state):
    hub, line = await start_process(os.path.join(HERE, "server.py"), "--student-reply-ms", "0", "--exit-with-stdin",
                                    "--state-dir", state)
    service = Service(json.loads(line))
    try:
        bystander = await service.login(BYSTANDER)
        results = {}
        for name, (to, to_type) in FLOODS.items():
            pairs = results[name] = []
            while len(pairs) < attempts and not (pairs and within_bound(*pairs[-1])):
                pairs.append(await flood_pair(bystander, line, to, to_type, echoes))
        await bystander.ws.close()
        return results
    finally:
        await service.session.close()
        await stop_process(hub)


async def flood_from_here(to, to_type):
    """The flooder's process: logs in the flooder and the teacher, says so, then floods until killed."""
    service = Service(json.loads(os.environ["VEXA_FLOOD_SERVICE"]))
    flooder, teacher = await service.login(WU), await service.login(TEACHER)
    readers = [asyncio.ensure_future(drain(c)) for c in (flooder, teacher)]
    print("flooding", flush=True)
    await flood(flooder, to, to_type)
    await asyncio.gather(*readers)


class FloodTest(unittest.IsolatedAsyncioTestCase):
    async def test_a_flood_keeps_the_bystander_echo_within_five_times_its_idle_p99(self):
        results = await figures(ECHOES, ATTEMPTS)
        for name, pairs in results.items():
            with self.subTest(name):
                self.assertTrue(within_bound(*pairs[-1]), pairs)


def main():
    if sys.argv[1:2] == ["--flood"]:
        asyncio.run(flood_from_here(sys.argv[2], int(sys.argv[3])))
        return
    echoes = int(sys.argv[sys.argv.index("--echoes") + 1]) if "--echoes" in sys.argv else 1000
    attempts = int(sys.argv[sys.argv.index("--attempts") + 1]) if "--attempts" in sys.argv else 1
    results = asyncio.run(figures(echoes, attempts))
    print("bystander echo p99 over %d echoes, idle -> flooded: %s" % (
        echoes, ", ".join("%s %s" % (name, " / ".join(
            "%.2f -> %.2f ms (%.1fx)" % (1000 * idle, 1000 * flooded, flooded / idle) for idle, flooded in pairs))
            for name, pairs in results.items())))


if __name__ == "__main__":
    main()
