/*
 * Turns the byte stream of the log channel into messages: TakeJsonObject cuts complete objects off
 * a growing buffer, and ReadLogChannelMessage decodes one of them.
 */
#include "diagnostics/log/log_channel_reader.h"

#include "foundation/json_parse.h"

// Counts braces outside strings. From {"a":"}"}{"b" it takes {"a":"}"} and leaves {"b" for the
// next call, once more bytes have been appended.
bool TakeJsonObject(std::string& text, std::string& object) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  size_t begin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (depth == 0 && c != '{') {
      // Bytes between messages (line feeds, or garbage) are skipped.
      begin = i + 1;
      continue;
    }
    if (inString) {
      // An escaped quote must not end the string, or braces after it would be counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      object = text.substr(begin, i + 1 - begin);
      text.erase(0, i + 1);
      return true;
    }
  }
  // Drops the skipped bytes but keeps an unfinished object from its opening brace; the next call
  // scans it again from there.
  text.erase(0, begin);
  return false;
}

bool ReadLogChannelMessage(const std::string& object, int& command, Json::Value& ext) {
  Json::Value message;
  if (!ParseJson(object, &message) || !message.isObject()) {
    return false;
  }
  command = message["command"].isInt() ? message["command"].asInt() : -1;
  const Json::Value& extText = message["ext"];
  ext = Json::Value(Json::objectValue);
  if (!extText.isString() || extText.asString().empty()) {
    return true;
  }
  // The extension is JSON text inside a JSON string, so it needs a second parse. On failure here,
  // command has already been set.
  return ParseJson(extText.asString(), &ext) && ext.isObject();
}
