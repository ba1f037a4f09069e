"""A client that sends as fast as it can must not slow the others: a bystander's echo
round trip during a flood of team, one-to-one and offline messages stays within a few
times its idle figure. Run as a program, it prints the figures.

    python3 devservice/test_hub_flood.py [--echoes N]
"""

import asyncio
import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import aiohttp  # noqa: E402

from test_hub import TEACHER, TEAM, WU, HubTestCase  # noqa: E402

BYSTANDER = "t_li_demo"
OFFLINE = "s_he_tian"
FLOODS = {"team": (TEAM, 1), "one-to-one": (TEACHER, 0), "offline": (OFFLINE, 0)}
ECHOES = 200
# Below this a p99 is noise of a busy machine (the clients share the hub's loop), not of the hub.
FLOOR_SECONDS = 0.1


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


class FloodTest(HubTestCase):
    echoes = ECHOES

    async def echo_p99(self, client):
        samples = []
        for _ in range(self.echoes):
            start = time.perf_counter()
            await client.request("echo", "echo", data="ping")
            client.frames.clear()
            samples.append(time.perf_counter() - start)
        return p99(samples)

    async def figures(self):
        """The bystander's echo p99 idle and under each flood, in seconds."""
        bystander, teacher = await self.login(BYSTANDER), await self.login(TEACHER)
        readers = [asyncio.ensure_future(drain(teacher))]
        results = {"idle": await self.echo_p99(bystander)}
        for name, (to, to_type) in FLOODS.items():
            flooder = await self.login(WU)
            readers.append(asyncio.ensure_future(drain(flooder)))
            sending = asyncio.ensure_future(flood(flooder, to, to_type))
            await asyncio.sleep(0.3)
            results[name] = await self.echo_p99(bystander)
            sending.cancel()
            await asyncio.gather(sending, return_exceptions=True)
            await flooder.ws.close()
        for reader in readers:
            reader.cancel()
        await asyncio.gather(*readers, return_exceptions=True)
        return results

    async def test_a_flood_keeps_the_bystander_echo_within_five_times_its_idle_p99(self):
        results = await self.figures()
        bound = max(5 * results["idle"], FLOOR_SECONDS)
        for name in FLOODS:
            with self.subTest(name):
                self.assertLessEqual(results[name], bound, results)


def main():
    echoes = int(sys.argv[sys.argv.index("--echoes") + 1]) if "--echoes" in sys.argv else 1000

    class Report(FloodTest):
        async def test_report(self):
            self.echoes = echoes
            results = await self.figures()
            print("bystander echo p99 over %d echoes: %s" % (
                echoes, ", ".join("%s %.2f ms" % (name, 1000 * value) for name, value in results.items())))

    unittest.TextTestRunner(verbosity=0).run(unittest.defaultTestLoader.loadTestsFromName("test_report", Report))


if __name__ == "__main__":
    main()
