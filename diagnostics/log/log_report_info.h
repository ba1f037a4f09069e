#pragma once

#include <cstdint>
#include <string>

// What each reported log line carries besides its level and text.
struct LogReportInfo {
  std::string api_path;
  std::string server_time_api;
  int64_t user_id = 0;
  std::string user_agent;
  std::string user_type;
};
