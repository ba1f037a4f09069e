"""The service's checks agree with the client's signing (same fixed values as
the client's unit tests)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from signing import CheckError, Verifier, decode_pairs, md5_hex, sign_values  # noqa: E402

TS = "0123451700000000aabbccddeeff"


class FakeUrl:
    def __init__(self, path, query):
        self.raw_path = path
        self.raw_query_string = query


class FakeRequest:
    def __init__(self, method, path, query, headers):
        self.method = method
        self.rel_url = FakeUrl(path, query)
        self.headers = headers


def verifier(now=1700000000):
    settings = {"sign_key": "k", "burialpoint_secret_key": "s3cret", "context": "/api",
                "access_key": "vexa", "ts_window_seconds": 600}
    return Verifier(settings, clock=lambda: now)


class SigningTest(unittest.TestCase):
    def test_same_digest_as_the_client(self):
        self.assertEqual(sign_values("k", "/v3/common/ts", [TS.encode()]), "9b9996b2ab1e0c31c6ba32ad13dd8c78")
        self.assertEqual(md5_hex("&secret_key=s3cret"), "b9f2486f05f8582388ab04468005add9")

    def test_pairs_are_percent_decoded_and_plus_is_kept(self):
        self.assertEqual(decode_pairs("q=a%2Bb%252Fc&x=%E4%B8%AD&e="),
                         [(b"q", b"a+b%2Fc"), (b"x", "中".encode()), (b"e", b"")])

    def request(self, query_pairs, method="GET", path="/api/v3/common/ts", headers=None):
        sign = sign_values("k", path[len("/api"):], [v.encode() for _, v in query_pairs])
        query = "&".join("%s=%s" % kv for kv in query_pairs + [("sign", sign)])
        base = {"tv-access-key": "vexa", "tv-nonce": TS, "tv-sign": sign, "Host": "localhost:1"}
        base.update(headers or {})
        return FakeRequest(method, path, query, base)

    def test_good_get_passes(self):
        verifier().check(self.request([("ts", TS)]), "")

    def test_faults_are_refused(self):
        cases = [
            (verifier(now=1700000000 + 601), self.request([("ts", TS)])),
            (verifier(), self.request([("ts", TS)], headers={"tv-sign": "x"})),
            (verifier(), self.request([("ts", TS)], headers={"tv-access-key": "other"})),
            (verifier(), self.request([("ts", "12")])),
        ]
        for v, request in cases:
            with self.assertRaises(CheckError):
                v.check(request, "")

    def test_body_signature(self):
        v = verifier()
        v.check_body_signature("&signature=b9f2486f05f8582388ab04468005add9")
        with self.assertRaises(CheckError):
            v.check_body_signature("a=1&signature=b9f2486f05f8582388ab04468005add9")


if __name__ == "__main__":
    unittest.main()
