/*
 * Builds a log line piece by piece: the constructor fixes the time and location, Fill moves
 * finished text from pattern_ to text_, and Finish joins the parts. The pattern must be set before
 * the values are filled in.
 */
#include "foundation/log_line_builder.h"

#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"

LogLineBuilder::LogLineBuilder(const char* source_path, int line_number) {
  TimeFields fields;
  TimeValue::Now().ToFields(fields, true);
  time_prefix_ = FormatWString(u"[%04d-%02d-%02d %02d:%02d:%02d", fields.year, fields.month,
                               fields.day_of_month, fields.hour, fields.minute, fields.second);
  const std::u16string path = UTF8ToUTF16(source_path != nullptr ? source_path : "");
  std::u16string name;
  if (!GetFileNameFromPath(path, name) || name.empty()) {
    // Without a file name in the path, the path itself is shown.
    name = path;
  }
  location_ = FormatWString(u" %s:%ld ", name.c_str(), static_cast<long>(line_number));
}

void LogLineBuilder::Fill(const std::u16string& value) {
  if (!pattern_.empty()) {
    // Only the number now due is looked for, so placeholders must stand in rising order.
    const std::u16string placeholder = FormatWString(u"{%d}", count_);
    const size_t position = pattern_.find(placeholder);
    if (position != std::u16string::npos) {
      text_.append(pattern_, 0, position);
      text_ += value;
      // With "a {0} b {1}" and the value x, text_ becomes "a x" and " b {1}" remains for the next
      // value.
      pattern_.erase(0, position + placeholder.size());
      ++count_;
      return;
    }
  }
  // No placeholder is due: the rest of the pattern is final text, so the
  // value goes behind it and is never searched again.
  text_ += pattern_;
  // Later values find an empty pattern and are joined on without a separator.
  text_ += value;
  pattern_.clear();
}

std::u16string LogLineBuilder::Finish(const char16_t* level_name) {
  // Placeholders that got no value are printed as they stand.
  text_ += pattern_;
  pattern_.clear();
  std::u16string line = time_prefix_;
  line += location_;
  line += level_name;
  line += u"] ";
  line += text_;
  line += u"\n";
  return line;
}
