#pragma once

#include <cstdint>
#include <string>

#include "foundation/log_levels.h"
#include "foundation/log_line_builder.h"

// One common-log line, built at the logging site and written when it goes out
// of scope:
//   LOG_LINE(LV_ERR, u"upload {0} failed: {1}").AppendString(name).AppendInt64(code);
class LogLine : public LogLineBuilder {
public:
  LogLine(const char* source_path, int line_number);
  ~LogLine();

  LogLine& SetLevel(int level);
  LogLine& Pattern(const std::u16string& pattern);

  LogLine& Append(const std::u16string& value);
  // UTF-8 text.
  LogLine& AppendString(const std::string& value);
  LogLine& AppendText(const char* value);
  LogLine& AppendInt64(int64_t value);
};

#define LOG_LINE(level, pattern) LogLine(__FILE__, __LINE__).SetLevel(level).Pattern(pattern)
