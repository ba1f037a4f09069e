#pragma once

#include <cstdint>
#include <string>

#include "foundation/log_levels.h"
#include "foundation/log_line_builder.h"

// One class-online log line (lessons, calls, classrooms), written when it goes
// out of scope:
//   CLASS_ONLINE_LOG_LINE(CLT_O2O, u"joined {0}").AppendInt64(lesson_id);
class ClassOnlineLogLine : public LogLineBuilder {
public:
  ClassOnlineLogLine(const char* source_path, int line_number);
  ~ClassOnlineLogLine();

  ClassOnlineLogLine& SetKind(int kind);
  ClassOnlineLogLine& Pattern(const std::u16string& pattern);

  ClassOnlineLogLine& Append(const std::u16string& value);
  // UTF-8 text.
  ClassOnlineLogLine& AppendText(const std::string& value);
  ClassOnlineLogLine& AppendCString(const char* value);
  ClassOnlineLogLine& AppendInt64(int64_t value);
};

#define CLASS_ONLINE_LOG_LINE(kind, pattern) \
  ClassOnlineLogLine(__FILE__, __LINE__).SetKind(kind).Pattern(pattern)
