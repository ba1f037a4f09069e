#pragma once

#include <map>
#include <string>

// How collected logs are uploaded; the log facade replaces the defaults at start-up.
struct LogUploadConfig {
  std::string token_api_path;
  int option = 0;
  std::string file_field_name = "fileName";
  std::map<std::string, std::string> extra_fields;
};
