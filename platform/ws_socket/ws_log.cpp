/*
 * Keeps one log sink for the whole process behind a mutex and hands it the lines written.
 */
#include "platform/ws_socket/ws_log.h"

#include <mutex>
#include <utility>

namespace easywsclient {

namespace {

struct SinkHolder {
  std::mutex lock;
  LogSink sink;
};

SinkHolder& Holder() {
  static SinkHolder holder;
  return holder;
}

}  // namespace

void SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> guard(Holder().lock);
  Holder().sink = std::move(sink);
}

void WriteLog(const std::string& line) {
  LogSink sink;
  {
    // The sink is copied under the lock and called outside it, so a sink that itself calls
    // WriteLog or SetLogSink does not deadlock.
    std::lock_guard<std::mutex> guard(Holder().lock);
    sink = Holder().sink;
  }
  if (sink) {
    sink(line);
  }
}

}  // namespace easywsclient
