/*
 * Parses a reply as JSON under a nesting limit; JsonCpp throws once that is passed, so the
 * exception is turned into false and a null value.
 */
#include "platform/qiniu/qiniu_reply.h"

#include <exception>
#include <memory>

#include <json/reader.h>

bool QiniuReadReply(const std::string& text, Json::Value* reply) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kQiniuMaxReplyDepth;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    return reader->parse(text.data(), text.data() + text.size(), reply, &errors);
  } catch (const std::exception&) {
    *reply = Json::Value();
    return false;
  }
}
