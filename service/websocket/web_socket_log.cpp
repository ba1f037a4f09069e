/*
 * Installs a log sink that masks secrets in each library line before logging it at LV_WAR.
 */
#include "service/websocket/web_socket_log.h"

#include <string>

#include "foundation/log_line.h"
#include "foundation/secret_mask.h"
#include "platform/ws_socket/ws_log.h"

void RouteWebSocketLog() {
  easywsclient::SetLogSink([](const std::string& line) {
    LOG_LINE(LV_WAR, u"websocket: {0}").AppendString(MaskSecrets(line));
  });
}
