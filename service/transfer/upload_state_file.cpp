/*
 * Turns upload state into the text of the key and progress files and back again. The writers build
 * the JSON by hand, which fixes the member order, and end it with a zero byte; the readers cut the
 * text at the first zero byte before parsing. Everything works on strings in memory, so reading
 * and writing the files is left to the caller.
 */
#include "service/transfer/upload_state_file.h"

#include <json/json.h>

#include <cstdio>

#include "foundation/json_parse.h"

namespace {

// Escapes as a compact JSON writer does: quotes, backslashes and control characters;
// other bytes (UTF-8 included) pass through.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall into the control
  // character case below.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
          out += escaped;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

bool Parse(const std::string& text, Json::Value& value) {
  // The files end with a zero byte; the JSON is what comes before it.
  const size_t end = text.find('\0');
  // Without a zero byte, end is npos and substr keeps the whole text, so such a text still parses.
  return ParseJson(text.substr(0, end), &value);
}

// A missing member, null or text counts as 0. A crc32 above the signed 32-bit range, such as
// 4000000000, still fits the first branch.
uint32_t Number(const Json::Value& value) {
  if (value.isInt64()) {
    return static_cast<uint32_t>(value.asInt64());
  }
  return value.isUInt64() ? static_cast<uint32_t>(value.asUInt64()) : 0;
}

}  // namespace

std::string UploadStateFile::KeyFileText(const std::string& key) {
  // The count constructor is needed because appending the literal "\0" would add nothing.
  return "{\"key\":" + Quoted(key) + "}" + std::string(1, '\0');
}

bool UploadStateFile::ParseKeyFile(const std::string& text, std::string& key) {
  Json::Value value;
  // The object test must precede value["key"], since member lookup is not valid on an array or a
  // number. On failure key keeps its old value.
  if (!Parse(text, value) || !value.isObject() || !value["key"].isString()) {
    return false;
  }
  key = value["key"].asString();
  return true;
}

std::string UploadStateFile::ProgressFileText(const std::vector<UploadBlockState>& blocks) {
  std::string out = "[";
  for (size_t i = 0; i < blocks.size(); ++i) {
    const UploadBlockState& block = blocks[i];
    out += i == 0 ? "{" : ",{";
    if (block.hasCtx) {
      out += "\"host\":" + Quoted(block.host) + ",\"ctx\":" + Quoted(block.ctx) +
             ",\"checksum\":" + Quoted(block.checksum) +
             ",\"crc32\":" + std::to_string(block.crc32) +
             ",\"offset\":" + std::to_string(block.offset) + "}";
    } else {
      // Whatever the other fields hold is dropped when there is no context.
      out += "\"host\":null,\"ctx\":null,\"checksum\":null,\"crc32\":0,\"offset\":0}";
    }
  }
  return out + "]" + std::string(1, '\0');
}

bool UploadStateFile::ParseProgressFile(const std::string& text, size_t block_count,
                                        std::vector<UploadBlockState>& blocks) {
  Json::Value value;
  if (!Parse(text, value) || !value.isArray()) {
    return false;
  }
  // Cleared only after a successful parse, so a failure leaves the caller's list as it was.
  blocks.clear();
  // Ten items with a block_count of 4 give 4 blocks; two items give 2, as the list is not padded.
  for (Json::ArrayIndex i = 0; i < value.size() && i < block_count; ++i) {
    const Json::Value& item = value[i];
    UploadBlockState block;
    // An item that is not an object still adds a default block, so that later items keep their
    // block index.
    if (item.isObject()) {
      block.hasCtx = item["ctx"].isString();
      block.ctx = block.hasCtx ? item["ctx"].asString() : std::string();
      block.host = item["host"].isString() ? item["host"].asString() : std::string();
      block.checksum = item["checksum"].isString() ? item["checksum"].asString() : std::string();
      block.crc32 = Number(item["crc32"]);
      block.offset = Number(item["offset"]);
    }
    blocks.push_back(block);
  }
  return true;
}
