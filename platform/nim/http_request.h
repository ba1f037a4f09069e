#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/nim/nim_http.h"

// One request as the caller configured it, plus its transfer state.
struct HttpRequest {
  std::string url;
  std::string file_path;
  std::string body;
  bool post = false;
  bool refused = false;
  long timeout_ms = 0;
  // Fail when fewer than low_speed_limit bytes per second move for low_speed_time seconds.
  long low_speed_limit = 0;
  long low_speed_time = 0;
  std::string proxy;
  std::vector<std::pair<std::string, std::string>> headers;
  nim_http_request_completed_cb completed_cb = nullptr;
  nim_http_request_response_cb response_cb = nullptr;
  const void* user_data = nullptr;
  nim_http_request_progress_cb progress_cb = nullptr;
  const void* progress_user_data = nullptr;

  std::string temp_path;
  FILE* file = nullptr;
  long long file_bytes = 0;
  std::string reply;
  size_t body_sent = 0;
  int id = 0;

  // The completion, run once.
  void Complete(bool ok, int response_code);
};
