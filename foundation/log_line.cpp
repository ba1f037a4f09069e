/*
 * Collects a level, a pattern and values through chained calls, and writes the finished line to
 * the common log on destruction.
 */
#include "foundation/log_line.h"

#include "foundation/log_common.h"
#include "foundation/string_util.h"

LogLine::LogLine(const char* source_path, int line_number)
    : LogLineBuilder(source_path, line_number) {
  SetLevelValue(LV_INF);
}

// For a LOG_LINE temporary this runs at the end of the full statement, after the last Append. The
// level is read here, so the last SetLevel counts.
LogLine::~LogLine() { WriteCommonLog(GetLevel(), Finish(LogCommonLevelName(GetLevel()))); }

LogLine& LogLine::SetLevel(int level) {
  SetLevelValue(level);
  return *this;
}

LogLine& LogLine::Pattern(const std::u16string& pattern) {
  SetPattern(pattern);
  return *this;
}

LogLine& LogLine::Append(const std::u16string& value) {
  Fill(value);
  return *this;
}

LogLine& LogLine::AppendString(const std::string& value) { return Append(UTF8ToUTF16(value)); }

LogLine& LogLine::AppendText(const char* value) {
  // Null counts as an empty text and still uses up a placeholder.
  return AppendString(value != nullptr ? value : "");
}

LogLine& LogLine::AppendInt64(int64_t value) { return Append(Int64ToStringW(value)); }
