"""The service listens on the loopback address it is given, IPv4 or IPv6."""

import os
import socket
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from server import bind  # noqa: E402


def ipv6_loopback_works():
    try:
        with socket.socket(socket.AF_INET6, socket.SOCK_STREAM) as probe:
            probe.bind(("::1", 0))
        return True
    except OSError:
        return False


class BindTest(unittest.TestCase):
    def check(self, host, family, address):
        sock = bind(host, 0)
        try:
            self.assertEqual(sock.family, family)
            self.assertEqual(sock.getsockname()[0], address)
            sock.listen(1)
            with socket.create_connection(sock.getsockname()[:2], timeout=5):
                pass
        finally:
            sock.close()

    def test_ipv4_hosts(self):
        for host in ("127.0.0.1", "localhost"):
            with self.subTest(host=host):
                self.check(host, socket.AF_INET, "127.0.0.1")

    @unittest.skipUnless(ipv6_loopback_works(), "no IPv6 loopback on this machine")
    def test_ipv6_loopback(self):
        self.check("::1", socket.AF_INET6, "::1")


if __name__ == "__main__":
    unittest.main()
