#pragma once

#include <string>

// Every log that can be collected for upload, the vendor SDK logs included.
class LogSingletonInterface {
public:
  virtual ~LogSingletonInterface() = default;
  // Appends the log file (or the file at path, when it is not empty) to out
  // between banners; returns out.
  virtual std::string& CollectLog(std::string& out, const std::u16string& path) = 0;
};
