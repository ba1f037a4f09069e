"""A client that sends as fast as it can must not slow the others: a bystander's echo
round trip during a flood of team, one-to-one and offline messages, and of large texts to
a simulated student that answers by quoting them, stays within a few times its idle
figure and has no long stall, also while the machine's other cores are busy. The idle
figure is measured right before each flood so that both see the same load on the
machine. A flood passes when one of a few such pairs meets the bound: load from
elsewhere may spoil a pair now and then, an unfair hub spoils them all. The service, the
bystander and the flooder (with the teacher it floods, who drains what it gets) each run
in a process of their own, as on separate machines, so that the figure is the hub's and
not the cost of the test's own clients on the hub's loop. Every process the test starts
is in a session of its own, as another program on the machine would be: Linux shares the
processor among sessions first (autogroups), so busy processes in the service's session
took its share, and its loop, ready to run, waited 150-250 ms for a core at a time (the
run queue wait of /proc/PID/schedstat), seconds on a loaded machine. Run as a program, it
prints the figures; --hub-cores and --client-cores pin the service and the clients
(taskset), --load N keeps N processes busy meanwhile (on --load-cores).

    python3 devservice/test_hub_flood.py [--echoes N] [--attempts N] [--hub-cores 6,7]
        [--client-cores 4,5] [--load N] [--load-cores 0-3]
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
# A simulated student: it answers each text by quoting it, after the service's reply delay.
QUOTING = "s_lin_xiaoyu"
# Each flood's receiver, its type (0 one-to-one, 1 team) and the size of its texts.
FLOODS = {"team": (TEAM, 1, 200), "one-to-one": (TEACHER, 0, 200), "offline": (OFFLINE, 0, 200),
          "quoted": (QUOTING, 0, 30000)}
ECHOES = 200
REPLY_MS = "20"
# Below this a p99 is the noise of a busy machine, not the hub's.
FLOOR_SECONDS = 0.005
RATIO = 5
# No echo of a pair may take longer.
STALL_SECONDS = 0.25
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


async def flood(client, to, to_type, size):
    body = "x" * size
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


async def start_process(*args, env=None, cores=None):
    """A python process of this folder (on those cores), in a session of its own; returns it with
    its first line of output."""
    pinned = ["taskset", "-c", cores] if cores else []
    child = await asyncio.create_subprocess_exec(*pinned, sys.executable, *args, stdin=asyncio.subprocess.PIPE,
                                                 stdout=asyncio.subprocess.PIPE, env=env, start_new_session=True)
    return child, await asyncio.wait_for(child.stdout.readline(), START_SECONDS)


async def stop_process(child):
    if child.returncode is None:
        child.kill()
    await child.wait()


class Echoes:
    """The p99 and the longest of a run of echo round trips, in seconds."""

    def __init__(self, samples):
        self.p99 = p99(samples)
        self.longest = max(samples)


async def echoes_of(client, echoes):
    samples = []
    for _ in range(echoes):
        start = time.perf_counter()
        await client.request("echo", "echo", data="ping")
        client.frames.clear()
        samples.append(time.perf_counter() - start)
    return Echoes(samples)


def within_bound(idle, flooded):
    return flooded.p99 <= max(RATIO * idle.p99, FLOOR_SECONDS) and flooded.longest <= STALL_SECONDS


class Setting:
    """Where the processes run: the cores of the service, of the clients and of the busy
    processes that keep the machine loaded meanwhile (all when None), and how many of those."""

    def __init__(self, hub_cores=None, client_cores=None, load=0, load_cores=None):
        self.hub_cores = hub_cores
        self.client_cores = client_cores
        self.load = load
        self.load_cores = load_cores


def busy_count(setting):
    """The busy processes of a test: the cores the test's own processes leave, at most four."""
    return setting.load if setting.load is not None else max(0, min(4, (os.cpu_count() or 2) - 4))


# Spins until its standard input ends: out of the test's session, it would outlive a test
# that was killed.
SPIN = """import sys, threading
def spin():
    while True:
        pass
threading.Thread(target=spin, daemon=True).start()
print("busy", flush=True)
sys.stdin.read()
"""


async def keep_busy(count, cores):
    """count processes that spin until stopped, as other work on the machine would."""
    return [(await start_process("-c", SPIN, cores=cores))[0] for _ in range(count)]


async def flood_pair(bystander, line, flood, echoes, setting):
    """The bystander's echoes idle, then under one flood, with the machine as loaded as the setting says."""
    to, to_type, size = flood
    busy = await keep_busy(busy_count(setting), setting.load_cores)
    try:
        idle = await echoes_of(bystander, echoes)
        env = dict(os.environ, VEXA_FLOOD_SERVICE=line.decode())
        flooder, said = await start_process(os.path.abspath(__file__), "--flood", to, str(to_type), str(size),
                                            env=env, cores=setting.client_cores)
        try:
            assert said.strip() == b"flooding", said
            await asyncio.sleep(0.3)
            return idle, await echoes_of(bystander, echoes)
        finally:
            await stop_process(flooder)
    finally:
        for process in busy:
            await stop_process(process)


async def figures(echoes, attempts, setting):
    """Per flood, its (idle, flooded) pairs up to the first that meets the bound."""
    with tempfile.TemporaryDirectory(prefix="vexa-hub-flood-") as state:
        return await figures_in(echoes, attempts, state, setting)


async def figures_in(echoes, attempts, state, setting):
    hub, line = await start_process(os.path.join(HERE, "server.py"), "--student-reply-ms", REPLY_MS,
                                    "--exit-with-stdin", "--state-dir", state, cores=setting.hub_cores)
    service = Service(json.loads(line))
    try:
        bystander = await service.login(BYSTANDER)
        results = {}
        for name, flood in FLOODS.items():
            pairs = results[name] = []
            while len(pairs) < attempts and not (pairs and within_bound(*pairs[-1])):
                pairs.append(await flood_pair(bystander, line, flood, echoes, setting))
        await bystander.ws.close()
        return results
    finally:
        await service.session.close()
        await stop_process(hub)


async def flood_from_here(to, to_type, size):
    """The flooder's process: logs in the flooder and the teacher, says so, then floods until killed."""
    service = Service(json.loads(os.environ["VEXA_FLOOD_SERVICE"]))
    flooder, teacher = await service.login(WU), await service.login(TEACHER)
    readers = [asyncio.ensure_future(drain(c)) for c in (flooder, teacher)]
    print("flooding", flush=True)
    await flood(flooder, to, to_type, size)
    await asyncio.gather(*readers)


class FloodTest(unittest.IsolatedAsyncioTestCase):
    async def test_a_flood_keeps_the_bystander_echo_within_five_times_its_idle_p99_on_a_busy_machine(self):
        results = await figures(ECHOES, ATTEMPTS, Setting(load=None))
        for name, pairs in results.items():
            with self.subTest(name):
                self.assertTrue(within_bound(*pairs[-1]), [(i.__dict__, f.__dict__) for i, f in pairs])


def option(name, default, kind=str):
    return kind(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default


def main():
    if sys.argv[1:2] == ["--flood"]:
        asyncio.run(flood_from_here(sys.argv[2], int(sys.argv[3]), int(sys.argv[4])))
        return
    echoes = option("--echoes", 1000, int)
    setting = Setting(option("--hub-cores", None), option("--client-cores", None), option("--load", 0, int),
                      option("--load-cores", None))
    results = asyncio.run(figures(echoes, option("--attempts", 1, int), setting))
    print("bystander echo over %d echoes, p99 idle -> flooded (longest flooded): %s" % (
        echoes, ", ".join("%s %s" % (name, " / ".join(
            "%.2f -> %.2f ms (%.1fx, %.0f ms)" % (1000 * idle.p99, 1000 * flooded.p99, flooded.p99 / idle.p99,
                                                  1000 * flooded.longest) for idle, flooded in pairs))
            for name, pairs in results.items())))


if __name__ == "__main__":
    main()
