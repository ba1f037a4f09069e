/*
 * Collects a kind, a pattern and its values through chained calls, then writes the line from the
 * destructor. With the macro's temporary, that is the end of the full statement.
 */
#include "foundation/class_online_log_line.h"

#include "foundation/log_class_online.h"
#include "foundation/string_util.h"

ClassOnlineLogLine::ClassOnlineLogLine(const char* source_path, int line_number)
    : LogLineBuilder(source_path, line_number) {
  // A line whose kind is never set is still written, under this one.
  SetLevelValue(CLT_NONE);
}

ClassOnlineLogLine::~ClassOnlineLogLine() {
  WriteClassOnlineLog(GetLevel(), Finish(ClassOnlineLogTypeName(GetLevel())));
}

ClassOnlineLogLine& ClassOnlineLogLine::SetKind(int kind) {
  SetLevelValue(kind);
  return *this;
}

ClassOnlineLogLine& ClassOnlineLogLine::Pattern(const std::u16string& pattern) {
  SetPattern(pattern);
  return *this;
}

ClassOnlineLogLine& ClassOnlineLogLine::Append(const std::u16string& value) {
  Fill(value);
  return *this;
}

ClassOnlineLogLine& ClassOnlineLogLine::AppendText(const std::string& value) {
  return Append(UTF8ToUTF16(value));
}

ClassOnlineLogLine& ClassOnlineLogLine::AppendCString(const char* value) {
  // Building a std::string from a null pointer is undefined, so null is passed on as an empty
  // text.
  return AppendText(value != nullptr ? value : "");
}

ClassOnlineLogLine& ClassOnlineLogLine::AppendInt64(int64_t value) {
  return Append(Int64ToStringW(value));
}
