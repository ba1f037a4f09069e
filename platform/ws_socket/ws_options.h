#pragma once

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
  // Masking keys; random per frame when not set.
  std::function<MaskKey()> maskSource;
};

}  // namespace easywsclient
