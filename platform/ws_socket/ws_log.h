#pragma once

#include <functional>
#include <string>

namespace easywsclient {

// Why a connection failed or ended, beyond the null socket or closed state the
// caller sees. The owner of the process routes it into its own log; without a
// sink the lines are dropped.
using LogSink = std::function<void(const std::string& line)>;

// Replaces the sink (an empty one removes it); any thread.
void SetLogSink(LogSink sink);
void WriteLog(const std::string& line);

}  // namespace easywsclient
