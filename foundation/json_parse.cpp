/*
 * Parses JSON with a bounded nesting depth and turns jsoncpp's exceptions into a false result.
 */
#include "foundation/json_parse.h"

#include <exception>
#include <memory>

#include <json/reader.h>

bool ParseJson(const std::string& text, Json::Value* root, bool strict) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kMaxJsonDepth;
  if (strict) {
    // Without these two settings the reader accepts text after the value and lets the last of
    // several equal names win.
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = true;
  }
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string error;
  try {
    return reader->parse(text.data(), text.data() + text.size(), root, &error);
  } catch (const std::exception&) {
    *root = Json::Value();
    return false;
  }
}
