"""Request checks as the tutoring service makes them.

The client signs: the signing key, the API path (or the whole URL when it
called a complete URL) and every parameter value, sorted byte-wise,
concatenated and hashed with MD5. Values are signed as they were before the
transport percent-encoding, so the service decodes them first.
"""

import hashlib
import time
from urllib.parse import unquote_to_bytes


def md5_hex(data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    return hashlib.md5(data).hexdigest()


def sign_values(sign_key, path, values):
    items = [sign_key.encode("utf-8"), path.encode("utf-8")] + list(values)
    items.sort()
    return md5_hex(b"".join(items))


def decode_pairs(text):
    """Form or query text to (key, value) byte pairs, in order, percent-decoded."""
    pairs = []
    if not text:
        return pairs
    for part in text.split("&"):
        if part == "":
            continue
        key, _, value = part.partition("=")
        pairs.append((unquote_to_bytes(key), unquote_to_bytes(value)))
    return pairs


def raw_pairs(text):
    """Form or query text to (key, value) byte pairs, in order, as they stand."""
    pairs = []
    for part in (text or "").split("&"):
        if part == "":
            continue
        key, _, value = part.partition("=")
        pairs.append((key.encode("utf-8"), value.encode("utf-8")))
    return pairs


def join_repeated(pairs):
    """Pairs with one value per key: a key sent more than once gets its values
    joined by "&key=", the one value the client signed."""
    joined, order = {}, []
    for key, value in pairs:
        if key in joined:
            joined[key] += b"&" + key + b"=" + value
        else:
            joined[key] = value
            order.append(key)
    return [(key, joined[key]) for key in order]


class CheckError(Exception):
    pass


class Verifier:
    def __init__(self, settings, clock=time.time):
        self.sign_key = settings["sign_key"]
        self.secret_key = settings["burialpoint_secret_key"]
        self.context = settings["context"]
        self.access_key = settings["access_key"]
        self.window = settings["ts_window_seconds"]
        self.clock = clock

    def path_candidates(self, request):
        raw_path = request.rel_url.raw_path
        host = request.headers.get("Host", "")
        candidates = ["https://" + host + raw_path, "http://" + host + raw_path]
        if raw_path.startswith(self.context):
            candidates.insert(0, raw_path[len(self.context):])
        return candidates

    def check_ts(self, ts):
        if len(ts) < 6 + 10 + 1 or not ts[:16].isdigit():
            raise CheckError("malformed ts")
        sent = int(ts[6:16])
        if abs(sent - int(self.clock())) > self.window:
            raise CheckError("ts out of window")

    def check_headers(self, request, ts, sign):
        headers = request.headers
        if headers.get("tv-access-key") != self.access_key:
            raise CheckError("bad tv-access-key")
        if headers.get("tv-nonce") != ts:
            raise CheckError("tv-nonce differs from ts")
        if headers.get("tv-sign") != sign:
            raise CheckError("tv-sign differs from sign")

    def check(self, request, body_text):
        """Raises CheckError unless the request is signed as the client must sign it."""
        query = decode_pairs(request.rel_url.raw_query_string)
        query_map = dict(query)
        if b"sign" not in query_map or b"ts" not in query_map:
            raise CheckError("missing ts or sign")
        ts = query_map[b"ts"].decode("utf-8", "replace")
        sign = query_map[b"sign"].decode("utf-8", "replace")
        self.check_headers(request, ts, sign)
        self.check_ts(ts)
        # Values are signed as the client held them: plain values travel
        # percent-encoded, values the client URL-encoded itself travel as they are.
        for decode in (decode_pairs, raw_pairs, lambda text: join_repeated(decode_pairs(text))):
            if request.method == "POST":
                values = [v for k, v in decode(body_text) if k != b"signature"] + [query_map[b"ts"]]
            else:
                values = [v for k, v in decode(request.rel_url.raw_query_string) if k != b"sign"]
            for path in self.path_candidates(request):
                if sign_values(self.sign_key, path, values) == sign:
                    return
        raise CheckError("signature mismatch")

    def check_body_signature(self, body_text):
        pairs = decode_pairs(body_text)
        signature = [v for k, v in pairs if k == b"signature"]
        if len(signature) != 1:
            raise CheckError("missing body signature")
        plain = b"&".join(k + b"=" + v for k, v in pairs if k != b"signature")
        expected = md5_hex(plain + b"&secret_key=" + self.secret_key.encode("utf-8"))
        if signature[0].decode("utf-8", "replace") != expected:
            raise CheckError("body signature mismatch")
