#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ws_socket/byte_stream.h"
#include "platform/ws_socket/io_wait.h"
#include "platform/ws_socket/tcp_stream.h"
#include "platform/ws_socket/ws_options.h"
#include "platform/ws_socket/ws_session.h"
#include "platform/ws_socket/ws_url.h"

namespace easywsclient {

// Puts a security layer on a connected TCP stream; null on failure.
using SecureLayer = std::function<std::unique_ptr<ByteStream>(std::unique_ptr<TcpStream> tcp,
                                                              const WsUrl& url, Deadline deadline)>;

// Checks and parses url, connects, adds the security layer for wss and
// performs the upgrade. Without a security layer only ws:// addresses open.
// Null on any failure, with the reason in the log (ws_log.h).
std::unique_ptr<WsSession> OpenWsSession(const std::string& url, const std::string& origin,
                                         const WsOptions& options, const SecureLayer& secure_layer);

}  // namespace easywsclient
