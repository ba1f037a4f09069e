/*
 * Appends a Json::Value to one growing string, recursing through lists and objects, so nested
 * values share a single buffer. Texts and keys both go through AppendText, which copies runs of
 * ordinary bytes whole and stops only where an escape is needed. Numbers are formatted in a small
 * buffer on the stack.
 */
#include "quick_json_writer.h"

#include <json/writer.h>

#include <charconv>

std::string QuickJsonWriter::Write(const Json::Value& value) {
  std::string text;
  // Most texts the SDK writes are a few hundred bytes: one allocation, not several.
  text.reserve(256);
  Append(value, &text);
  return text;
}

void QuickJsonWriter::Append(const Json::Value& value, std::string* text) {
  switch (value.type()) {
    case Json::nullValue:
      *text += "null";
      break;
    case Json::intValue:
      AppendInteger(value.asInt64(), text);
      break;
    case Json::uintValue:
      AppendInteger(value.asUInt64(), text);
      break;
    // Fractions go through jsoncpp's own formatting, so their digits match its writer's.
    case Json::realValue:
      *text += Json::valueToString(value.asDouble());
      break;
    case Json::booleanValue:
      *text += value.asBool() ? "true" : "false";
      break;
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      // Taken as a begin and end pair, so a zero byte inside the text does not cut it short.
      value.getString(&begin, &end);
      AppendText(begin, end, text);
      break;
    }
    case Json::arrayValue:
    case Json::objectValue: {
      const bool object = value.isObject();
      *text += object ? '{' : '[';
      // The ends are taken once: each is a call into jsoncpp that makes an iterator.
      const auto first = value.begin();
      const auto last = value.end();
      for (auto it = first; it != last; ++it) {
        if (it != first) {
          *text += ',';
        }
        if (object) {
          const char* key_end = nullptr;
          const char* key = it.memberName(&key_end);
          AppendText(key, key_end, text);
          *text += ':';
        }
        Append(*it, text);
      }
      *text += object ? '}' : ']';
      break;
    }
  }
}

namespace {

// The bytes a text holds as they are: one look-up per byte instead of three tests.
struct PlainBytes {
  bool plain[256];
  constexpr PlainBytes() : plain() {
    for (int byte = 0; byte < 256; ++byte) {
      // Bytes from 0x80 up count as plain, which is how UTF-8 sequences pass through unchanged.
      plain[byte] = byte >= 0x20 && byte != '"' && byte != '\\';
    }
  }
};
constexpr PlainBytes kPlainBytes;

}  // namespace

void QuickJsonWriter::AppendText(const char* begin, const char* end, std::string* text) {
  static const char kHex[] = "0123456789abcdef";
  *text += '"';
  // Start of the run not copied yet. For a"b the quote flushes a, adds the escaped quote and moves
  // plain to b, which the append after the loop writes.
  const char* plain = begin;
  for (const char* c = begin; c != end; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (kPlainBytes.plain[byte]) {
      continue;
    }
    text->append(plain, static_cast<size_t>(c - plain));
    plain = c + 1;
    *text += '\\';
    switch (byte) {
      case '"':
      case '\\':
        *text += static_cast<char>(byte);
        break;
      case '\b':
        *text += 'b';
        break;
      case '\f':
        *text += 'f';
        break;
      case '\n':
        *text += 'n';
        break;
      case '\r':
        *text += 'r';
        break;
      case '\t':
        *text += 't';
        break;
      default:
        *text += "u00";
        *text += kHex[byte >> 4];
        *text += kHex[byte & 0xf];
    }
  }
  text->append(plain, static_cast<size_t>(end - plain));
  *text += '"';
}

template <typename Integer>
void QuickJsonWriter::AppendInteger(Integer number, std::string* text) {
  // Room for any 64-bit integer with its sign; no string made per number.
  char digits[24];
  // The longest results, -9223372036854775808 and 18446744073709551615, take 20 characters, so
  // this cannot run out of room. to_chars writes no terminating zero; the length comes from the
  // returned pointer.
  const char* end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
  text->append(digits, static_cast<size_t>(end - digits));
}
