"""Log lines that a peer can make repeat at will (a full mailbox, a reader that lags):
the first of a kind is written at once, the rest are counted and written as one line
once per interval, so that a flood cannot fill the disk with them."""

import time

INTERVAL_SECONDS = 10.0


class RepeatLog:
    def __init__(self, logger, clock=time.monotonic, interval=INTERVAL_SECONDS):
        self.logger = logger
        self.clock = clock
        self.interval = interval
        # key -> [time of the last line written, occurrences since]
        self.kinds = {}

    def warning(self, key, message, *args):
        now = self.clock()
        kind = self.kinds.get(key)
        if kind is None or now - kind[0] >= self.interval:
            repeats = kind[1] if kind is not None else 0
            suffix = " (%d more like it since the last line)" % repeats if repeats else ""
            self.logger.warning(message + suffix, *args)
            self.kinds[key] = [now, 0]
            if len(self.kinds) > 10000:
                self._forget_old(now)
        else:
            kind[1] += 1

    def _forget_old(self, now):
        for key in [k for k, (at, _) in self.kinds.items() if now - at >= self.interval]:
            del self.kinds[key]
