"""What a chat room keeps besides its members (HUB_PROTOCOL.md, "Chat rooms"):
roles, the black list, mutes and temporary mutes, the room's own info, the
message history and the key/value queue. Creators and managers change them;
every member reads them."""

from hub_frames import MAX_INT, Fields, FrameError, make_frame

MAX_LIMIT = 100
MAX_ATTACH = 8192
MAX_EXT = 4096
MAX_KEY = 128
MAX_VALUE = 4096
MAX_QUEUE = 1000
MAX_INFO_TEXT = 4096
MAX_TEMP_MUTE_S = 30 * 24 * 3600
INFO_FIELDS = ("name", "announcement", "broadcast_url", "ext")

# attribute -> (notification when set, when lifted)
ATTR_MANAGER, ATTR_NORMAL, ATTR_BLACK, ATTR_MUTE = 1, 2, -1, -2
NOTES = {ATTR_MANAGER: (307, 308), ATTR_BLACK: (303, 304), ATTR_MUTE: (305, 306)}
NOTE_INFO, NOTE_TEMP_MUTE, NOTE_TEMP_UNMUTE, NOTE_MY_ROLE, NOTE_QUEUE = 312, 314, 315, 316, 317


class ChatRoomAdmin:
    def __init__(self, chatrooms):
        self.rooms = chatrooms

    def handlers(self):
        return {
            "chatroom_history": self._history,
            "chatroom_set_member_attribute": self._set_attribute,
            "chatroom_temp_mute": self._temp_mute,
            "chatroom_update_my_role": self._update_my_role,
            "chatroom_update_room_info": self._update_room_info,
            "chatroom_queue_offer": self._queue_offer,
            "chatroom_queue_poll": self._queue_poll,
            "chatroom_queue_list": self._queue_list,
            "chatroom_queue_drop": self._queue_drop,
        }

    def _answer(self, party, frame, type_, code, **fields):
        party.deliver(make_frame(type_, frame.get("seq"), code=code, room_id=frame["room_id"], **fields))

    def _history(self, party, frame):
        fields = Fields(frame)
        start = fields.int("start", 0, allowed=range(0, MAX_INT + 1))
        limit = fields.int("limit", MAX_LIMIT, allowed=range(1, MAX_LIMIT + 1))
        reverse = fields.bool("reverse", False)
        room, member = self.rooms.room_of(party, frame)
        msgs = []
        if member is not None:
            if reverse:
                msgs = [m for m in room.history if m["time"] >= start][:limit]
            else:
                msgs = [m for m in reversed(room.history) if start == 0 or m["time"] <= start][:limit]
        self._answer(party, frame, "chatroom_history_result", 200 if member else 403, msgs=msgs)

    def _target(self, party, frame, need_present):
        """The managing sender's room and the target account; code 403 when the sender may
        not manage, 404 when a present target is needed and missing."""
        account = Fields(frame).account("account")
        room, member = self.rooms.room_of(party, frame)
        if member is None or not room.may_manage(party.account) or account == room.creator:
            return room, member, account, 403
        if need_present and room.member(account) is None:
            return room, member, account, 404
        return room, member, account, 200

    def _set_attribute(self, party, frame):
        fields = Fields(frame)
        attribute = frame.get("attribute")
        if type(attribute) is not int or attribute not in (ATTR_MANAGER, ATTR_NORMAL, ATTR_BLACK, ATTR_MUTE):
            raise FrameError("bad_field", "attribute", frame)
        opt = fields.bool("opt", True)
        ext = fields.text("notify_ext", "", limit=MAX_ATTACH)
        room, member, account, code = self._target(party, frame, attribute in (ATTR_MANAGER, ATTR_NORMAL))
        if code == 200 and attribute in (ATTR_MANAGER, ATTR_NORMAL) and party.account != room.creator:
            code = 403
        if code != 200:
            self._answer(party, frame, "chatroom_set_member_attribute_result", code, account=account)
            return
        target = room.member(account)
        if attribute == ATTR_NORMAL:
            # Normal takes the manager role away, if there was one.
            attribute, opt = ATTR_MANAGER, False
        kept = {ATTR_MANAGER: room.managers, ATTR_BLACK: room.black_list, ATTR_MUTE: room.muted}[attribute]
        note = NOTES[attribute][0 if opt else 1] if (account in kept) != opt else None
        (kept.add if opt else kept.discard)(account)
        info = self.rooms.member_info(room, target) if target is not None else {"account_id": account}
        self._answer(party, frame, "chatroom_set_member_attribute_result", 200, account=account, member=info)
        if target is not None and note is not None:
            self.rooms.notify(room, note, member, [target], ext)
        if target is not None and attribute == ATTR_BLACK and opt:
            self.rooms.expel(room, target, member, ext)

    def _temp_mute(self, party, frame):
        fields = Fields(frame)
        duration = fields.int("duration", allowed=range(0, MAX_TEMP_MUTE_S + 1))
        notify = fields.bool("notify", True)
        ext = fields.text("notify_ext", "", limit=MAX_ATTACH)
        room, member, account, code = self._target(party, frame, True)
        if code != 200:
            self._answer(party, frame, "chatroom_temp_mute_result", code, account=account)
            return
        if duration:
            room.temp_muted[account] = self.rooms.hub.clock() + duration * 1000
        else:
            room.temp_muted.pop(account, None)
        target = room.member(account)
        self._answer(party, frame, "chatroom_temp_mute_result", 200, account=account,
                     member=self.rooms.member_info(room, target))
        if notify:
            self.rooms.notify(room, NOTE_TEMP_MUTE if duration else NOTE_TEMP_UNMUTE, member, [target], ext,
                              tempMuted=duration > 0, muteTtl=duration)

    def _update_my_role(self, party, frame):
        fields = Fields(frame)
        changes = {key: fields.text(key, limit=limit) for key, limit in (("nick", 64), ("avatar", 1024), ("ext", MAX_EXT))
                   if fields.has(key)}
        if changes.get("nick") == "":
            raise FrameError("bad_field", "nick", frame)
        notify = fields.bool("notify", False)
        ext = fields.text("notify_ext", "", limit=MAX_ATTACH)
        room, member = self.rooms.room_of(party, frame)
        if member is None:
            self._answer(party, frame, "chatroom_update_my_role_result", 403)
            return
        for key, value in changes.items():
            setattr(member, key, value)
        self._answer(party, frame, "chatroom_update_my_role_result", 200, member=self.rooms.member_info(room, member))
        if notify:
            self.rooms.notify(room, NOTE_MY_ROLE, member, [member], ext)

    def _update_room_info(self, party, frame):
        fields = Fields(frame)
        info = fields.object("info")
        changes = {key: info.text(key, limit=MAX_INFO_TEXT) for key in INFO_FIELDS if info.has(key)}
        notify = fields.bool("notify", True)
        ext = fields.text("notify_ext", "", limit=MAX_ATTACH)
        room, member = self.rooms.room_of(party, frame)
        if member is None or not room.may_manage(party.account):
            self._answer(party, frame, "chatroom_update_room_info_result", 403, info={})
            return
        for key, value in changes.items():
            setattr(room, key, value)
        self._answer(party, frame, "chatroom_update_room_info_result", 200, info=self.rooms.info(room))
        if notify:
            self.rooms.notify(room, NOTE_INFO, member, [], ext)

    # Queue

    def _queue_entry(self, frame, need_value):
        fields = Fields(frame)
        key = fields.text("key", "" if not need_value else None, limit=MAX_KEY)
        if need_value and not key:
            raise FrameError("bad_field", "key", frame)
        return key, fields.text("value", limit=MAX_VALUE) if need_value else None

    def _queue_changed(self, room, member, event, key, value):
        self.rooms.notify(room, NOTE_QUEUE, member, [], "", queueChange={"event": event, "key": key, "value": value})

    def _queue_offer(self, party, frame):
        key, value = self._queue_entry(frame, True)
        room, member = self.rooms.room_of(party, frame)
        code = 403 if member is None else (416 if key not in room.queue and len(room.queue) >= MAX_QUEUE else 200)
        if code == 200:
            room.queue[key] = value
        self._answer(party, frame, "chatroom_queue_offer_result", code, key=key)
        if code == 200:
            self._queue_changed(room, member, "OFFER", key, value)

    def _queue_poll(self, party, frame):
        key, _ = self._queue_entry(frame, False)
        room, member = self.rooms.room_of(party, frame)
        if member is None or not room.queue or (key and key not in room.queue):
            self._answer(party, frame, "chatroom_queue_poll_result", 403 if member is None else 404, key=key, value="")
            return
        key = key or next(iter(room.queue))
        value = room.queue.pop(key)
        self._answer(party, frame, "chatroom_queue_poll_result", 200, key=key, value=value)
        self._queue_changed(room, member, "POLL", key, value)

    def _queue_list(self, party, frame):
        room, member = self.rooms.room_of(party, frame)
        items = [] if member is None else [{"key": k, "value": v} for k, v in room.queue.items()]
        self._answer(party, frame, "chatroom_queue_list_result", 200 if member else 403, items=items)

    def _queue_drop(self, party, frame):
        room, member = self.rooms.room_of(party, frame)
        code = 403 if member is None or not room.may_manage(party.account) else 200
        if code == 200:
            room.queue.clear()
        self._answer(party, frame, "chatroom_queue_drop_result", code)
        if code == 200:
            self._queue_changed(room, member, "DROP", "", "")
