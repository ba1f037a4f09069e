#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "platform/ws_socket/ws_frame.h"

namespace easywsclient {

struct WsOptions {
  int connectTimeoutMs = 10000;
  // TLS and the HTTP upgrade together.
  int handshakeTimeoutMs = 10000;
  size_t maxFrameLength = 4 * 1024 * 1024;
  size_t maxMessageLength = 4 * 1024 * 1024;
  // Deliver binary messages as text instead of closing with 1003.
  bool binaryAsText = true;
  // Once open, a server that sends nothing for this long counts as gone. The
  // lesson channel pings every 2 s and the server answers each ping, so only a
  // dead connection stays silent this long.
  int readTimeoutMs = 15000;
  // How long a close of ours waits for the server's, reading what is still in flight.
  int closeTimeoutMs = 3000;
  // The clock of both time-outs; the steady clock when not set.
  std::function<std::chrono::steady_clock::time_point()> clock;
  // Masking keys; random per frame when not set.
  std::function<MaskKey()> maskSource;
};

}  // namespace easywsclient
