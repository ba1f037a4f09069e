#pragma once

#include <cstdint>
#include <string>

// The small texts the two lesson clients exchange about their links: a JSON
// object {"code": number, "msg": "<sender's time>"}. Only the code is read.
class LinkMessage {
public:
  // Sent when this side saw the peer leave; a joined peer answers it with 3.
  static constexpr int kPeerLeft = 2;
  // This side is back, or the answer to a 2.
  static constexpr int kReconnected = 3;

  // The styled JSON text of a message.
  static std::string Write(int code, int64_t msg_time);
  // kPeerLeft or kReconnected; 0 for a text that is not such a message (not
  // a JSON object, no integer code, another code).
  static int ReadCode(const std::string& text);
};
