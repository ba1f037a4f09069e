#pragma once

#include "platform/nim/sdk/hub_frame_reader.h"

#include <string>

// Whether the message reader's record of text is the one the reader of every frame
// made: the same envelope and fields, and a message kept as written that is the
// tree's message, its keys, and its place in the text.
inline bool SameFrame(const HubFrame& fast, const HubFrame& tree, const std::string& text) {
  if (fast.type != tree.type || fast.has_seq != tree.has_seq || fast.seq != tree.seq) {
    return false;
  }
  Json::Value fields = tree.body;
  if (!fast.message) {
    return fast.ack && fast.ack->Body() == fields;
  }
  Json::Value msg;
  fields.removeMember("msg", &msg);
  const LoggedMessage& kept = *fast.message;
  const ptrdiff_t start = tree.body["msg"].getOffsetStart();
  const ptrdiff_t limit = tree.body["msg"].getOffsetLimit();
  return fast.body == fields && kept.Tree() == msg && kept.time() == msg["time"].asInt64() &&
         kept.to_type() == msg["to_type"].asInt() && kept.talk_id() == msg["talk_id"].asString() &&
         kept.client_id() == msg["client_msg_id"].asString() &&
         kept.from_id() == msg["from_id"].asString() && start >= 0 && limit >= start &&
         kept.text() == text.substr(start, limit - start);
}
