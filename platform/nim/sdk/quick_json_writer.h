#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

// Writes a Json::Value as compact JSON with UTF-8 kept, to the byte what jsoncpp's
// writer gives with no indentation and emitUTF8 (comments aside), without its stream.
class QuickJsonWriter {
public:
  static std::string Write(const Json::Value& value);
  static void Append(const Json::Value& value, std::string* text);
  // A text value, in quotes, escaped as Append escapes one.
  static void AppendText(std::string_view value, std::string* text) {
    AppendText(value.data(), value.data() + value.size(), text);
  }

private:
  static void AppendText(const char* begin, const char* end, std::string* text);
  template <typename Integer>
  static void AppendInteger(Integer number, std::string* text);
};
