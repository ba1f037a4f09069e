#pragma once

#include <string>

// What the common-log and class-online line builders share: the time stamp,
// the location and the filling of numbered placeholders "{0}", "{1}", ...
class LogLineBuilder {
public:
  LogLineBuilder(const char* source_path, int line_number);
  LogLineBuilder(const LogLineBuilder&) = delete;
  LogLineBuilder& operator=(const LogLineBuilder&) = delete;

  void SetPattern(const std::u16string& pattern) { pattern_ = pattern; }
  int GetLevel() const { return level_; }

protected:
  ~LogLineBuilder() = default;

  void SetLevelValue(int level) { level_ = level; }
  // Puts the value in place of the next due placeholder, or after the
  // pattern when there is none. A value is never searched for placeholders.
  void Fill(const std::u16string& value);
  // The whole line: "[time location NAME] text\n".
  std::u16string Finish(const char16_t* level_name);

private:
  std::u16string pattern_;
  std::u16string text_;
  int count_ = 0;
  std::u16string time_prefix_;
  std::u16string location_;
  int level_ = 0;
};
