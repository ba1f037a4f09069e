"""What the service keeps across restarts when it is given a data folder, besides the
hub's sessions (hub_keep.py): the uploads (the cloud store's objects, the IM file
store's files) and the teacher's courseware library. Each keeper writes when the
service stops and reads when it starts; forget() empties the live state and the folder.

A keeper's folder holds one index file and one file per stored body, named by the
SHA-256 of its key, so no key can name a path."""

import hashlib
import json
import logging
import os
import shutil

log = logging.getLogger("kept")

INDEX = "index.json"


class KeptBodies:
    """Byte bodies under text keys, each with a JSON-able record beside it."""

    def __init__(self, folder, name):
        self.path = os.path.join(folder, name) if folder else None

    def load(self):
        """{key: (record, body)}; empty without a folder or with a damaged index."""
        if self.path is None:
            return {}
        try:
            with open(os.path.join(self.path, INDEX), encoding="utf-8") as f:
                index = json.load(f)
            kept = {}
            for key, entry in index.items():
                with open(os.path.join(self.path, self._file(key)), "rb") as body:
                    kept[str(key)] = (entry["record"], body.read())
            return kept
        except FileNotFoundError as error:
            if os.path.exists(os.path.join(self.path, INDEX)):
                log.warning("kept: %s lacks a body (%s); starting without it", self.path, error)
            return {}
        except (OSError, ValueError, KeyError, TypeError, AttributeError) as error:
            log.warning("kept: %s not read (%s); starting without it", self.path, error)
            return {}

    def save(self, entries):
        """entries: {key: (record, body)}. Written beside the old copy, then swapped in."""
        if self.path is None:
            return
        partial = self.path + ".new"
        shutil.rmtree(partial, ignore_errors=True)
        os.makedirs(partial)
        for key, (_, body) in entries.items():
            with open(os.path.join(partial, self._file(key)), "wb") as f:
                f.write(body)
        with open(os.path.join(partial, INDEX), "w", encoding="utf-8") as f:
            json.dump({key: {"record": record} for key, (record, _) in entries.items()}, f,
                      ensure_ascii=False)
        shutil.rmtree(self.path, ignore_errors=True)
        os.replace(partial, self.path)

    def forget(self):
        if self.path is not None:
            shutil.rmtree(self.path, ignore_errors=True)

    @staticmethod
    def _file(key):
        return hashlib.sha256(key.encode("utf-8")).hexdigest()


class CloudObjects:
    """The cloud store's uploaded objects (transfers.py), by object key."""

    def __init__(self, state, folder):
        self.state = state
        self.bodies = KeptBodies(folder, "cloud_objects")

    def load(self):
        self.state["objects"].update({key: body for key, (_, body) in self.bodies.load().items()})

    def save(self):
        self.bodies.save({key: (None, body) for key, body in self.state["objects"].items()})

    def forget(self):
        self.state["objects"].clear()
        self.bodies.forget()


class ImFiles:
    """The IM file store's files (nos_store.py), by file id, oldest first."""

    def __init__(self, store, folder):
        self.store = store
        self.bodies = KeptBodies(folder, "im_files")

    def load(self):
        for file_id, (record, body) in self.bodies.load().items():
            origin, name = record
            self.store.files[file_id] = (origin, name, body)
            self.store.stored_bytes += len(body)

    def save(self):
        self.bodies.save({file_id: ([origin, name], body)
                          for file_id, (origin, name, body) in self.store.files.items()})

    def forget(self):
        self.store.files.clear()
        self.store.stored_bytes = 0
        self.bodies.forget()


class CoursewareLibrary:
    """The teacher's folders, decks, error books and videos (courseware_routes.py)."""

    RECORDS = ("folders", "decks", "books", "videos")

    def __init__(self, library, folder):
        self.library = library
        self.bodies = KeptBodies(folder, "courseware")

    def load(self):
        kept = self.bodies.load()
        if "library" not in kept:
            return
        record, _ = kept.pop("library")
        try:
            lists = {name: record[name] for name in self.RECORDS}
            next_id = int(record["next_id"])
            folders = {int(kind): value for kind, value in lists["folders"].items()}
        except (KeyError, TypeError, ValueError, AttributeError) as error:
            log.warning("kept: courseware library not read (%s); starting with the demo", error)
            return
        library = self.library
        library.reset_to(next_id, folders, lists["decks"], lists["books"], lists["videos"],
                         {key: body for key, (_, body) in kept.items()})

    def save(self):
        library = self.library
        record = {name: getattr(library, name) for name in self.RECORDS}
        record["next_id"] = library.peek_id()
        entries = {"library": (record, b"")}
        entries.update({key: (None, body) for key, body in library.files.items()})
        self.bodies.save(entries)

    def forget(self):
        self.library.reset()
        self.bodies.forget()
