#pragma once

#include <string>

// Where the client-log report goes; the log facade replaces the defaults at start-up.
struct LogReportConfig {
  enum Method { kGet = 0, kPost = 1 };

  std::string api_path;
  int method = kPost;
};
