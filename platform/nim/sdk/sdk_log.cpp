/*
 * Holds one process-wide callback and passes each written line to it. Setting a callback also
 * routes the socket library's log here, and removing it clears that sink.
 */
#include "sdk_log.h"

#include <mutex>

#include "platform/ws_socket/ws_log.h"

namespace {

struct Registration {
  std::mutex lock;
  SdkLog::Callback callback = nullptr;
  const void* user_data = nullptr;
};

Registration& Registered() {
  static Registration registration;
  return registration;
}

}  // namespace

void SdkLog::SetCallback(Callback callback, const void* user_data) {
  {
    std::lock_guard<std::mutex> guard(Registered().lock);
    Registered().callback = callback;
    Registered().user_data = user_data;
  }
  easywsclient::SetLogSink(
      callback == nullptr ? easywsclient::LogSink()
                          : [](const std::string& line) { Write(kWarning, "hub link: " + line); });
}

void SdkLog::Write(Level level, const std::string& line) {
  Callback callback;
  const void* user_data;
  {
    std::lock_guard<std::mutex> guard(Registered().lock);
    callback = Registered().callback;
    user_data = Registered().user_data;
  }
  // Called with the lock released, so the callback may itself write a line or change the
  // registration without a deadlock.
  if (callback != nullptr) {
    callback(level, line.c_str(), user_data);
  }
}
