"""What the hub keeps across restarts of the service when it is given a data folder,
as a real service would: each account's sessions with their last messages and unread
counts, and the messages waiting in its mailbox. One JSON file, written when the service
stops and read when it starts; forget() empties both the hub and the file."""

import collections
import itertools
import json
import logging
import os

log = logging.getLogger("hub")

FILE_NAME = "hub.json"


class HubKeep:
    def __init__(self, hub, folder):
        """Without a folder nothing is read or written; forget() still empties the hub."""
        self.hub = hub
        self.path = os.path.join(folder, FILE_NAME) if folder else None

    def load(self):
        if self.path is None:
            return
        try:
            with open(self.path, encoding="utf-8") as f:
                kept = json.load(f)
            sessions = {account: {(s["type"], s["id"]): s for s in records}
                        for account, records in kept["sessions"].items()}
            mailboxes = {account: collections.deque(frames) for account, frames in kept["mailboxes"].items()}
            totals = collections.Counter(kept["unread_totals"])
            next_id = int(kept["next_server_id"])
        except FileNotFoundError:
            return
        except (OSError, ValueError, KeyError, TypeError, AttributeError) as error:
            # A damaged file is set aside, never half read: the service starts empty.
            log.warning("hub: %s not read (%s); starting without it", self.path, error)
            return
        self.hub.sessions.update(sessions)
        self.hub.mailboxes.update(mailboxes)
        self.hub.unread_totals.update(totals)
        self.hub.server_ids = itertools.count(next_id)

    def save(self):
        if self.path is None:
            return
        hub = self.hub
        # Taking the next id moves the count on; the next start goes on from there.
        next_id = next(hub.server_ids)
        hub.server_ids = itertools.count(next_id)
        kept = {
            "sessions": {a: list(s.values()) for a, s in hub.sessions.items() if s},
            "mailboxes": {a: list(m) for a, m in hub.mailboxes.items() if m},
            "unread_totals": {a: n for a, n in hub.unread_totals.items() if n},
            "next_server_id": next_id,
        }
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        partial = self.path + ".new"
        with open(partial, "w", encoding="utf-8") as f:
            json.dump(kept, f, ensure_ascii=False)
        os.replace(partial, self.path)

    def forget(self):
        self.hub.sessions.clear()
        self.hub.mailboxes.clear()
        self.hub.unread_totals.clear()
        if self.path is None:
            return
        try:
            os.remove(self.path)
        except FileNotFoundError:
            pass
