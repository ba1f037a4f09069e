/*
 * Installs a log sink on construction that appends each line under a lock, lets Text() copy out
 * what has gathered so far, and clears the sink on destruction.
 */
#pragma once

#include <mutex>
#include <string>

#include "platform/ws_socket/ws_log.h"

// Collects what the WebSocket library logs while it lives.
class WsLogCapture {
public:
  WsLogCapture() {
    easywsclient::SetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> guard(lock_);
      text_ += line + "\n";
    });
  }
  ~WsLogCapture() { easywsclient::SetLogSink(nullptr); }
  // The sink holds a pointer to this very object, so a copy would receive no lines and would clear
  // the sink when destroyed.
  WsLogCapture(const WsLogCapture&) = delete;
  WsLogCapture& operator=(const WsLogCapture&) = delete;

  std::string Text() {
    std::lock_guard<std::mutex> guard(lock_);
    return text_;
  }

private:
  std::mutex lock_;
  std::string text_;
};
