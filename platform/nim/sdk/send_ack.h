#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

// The unread counts a message or its send acknowledgement carries for its session.
struct CarriedUnread {
  std::optional<int64_t> count;
  std::optional<int64_t> total;
};

// A send acknowledgement as the message reader took it, its fields apart: the
// SDK completes the send and writes what its callbacks hear without a tree.
struct SendAck {
  int code = 0;
  std::string talk_id;
  std::string client_msg_id;
  int64_t msg_id_server = 0;
  int64_t msg_timetag = 0;
  CarriedUnread unread;

  // Its fields as the reader of every frame gives them.
  Json::Value Body() const;
  // What the send's callbacks hear: its fields less the unread counts, which go to its
  // session (a total without a count stays), written as the SDK writes its texts.
  std::string Text() const;
};
