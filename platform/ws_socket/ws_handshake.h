#pragma once

#include <string>

#include "platform/ws_socket/byte_stream.h"
#include "platform/ws_socket/io_wait.h"
#include "platform/ws_socket/ws_url.h"

namespace easywsclient {

// Sec-WebSocket-Key: 16 fresh random bytes in Base64.
std::string MakeHandshakeKey();

// The Sec-WebSocket-Accept value a server must answer for key.
std::string ComputeAcceptKey(const std::string& key);

std::string BuildUpgradeRequest(const WsUrl& url, const std::string& origin,
                                const std::string& key);

// Sends the upgrade request and reads the answer up to its empty line, one byte
// at a time so that no frame bytes are taken, checking it with
// UpgradeReplyCheck. False on any failure, with the reason in the log (ws_log.h).
bool PerformHandshake(ByteStream* stream, const std::string& url, const WsUrl& parsed,
                      const std::string& origin, Deadline deadline);

}  // namespace easywsclient
