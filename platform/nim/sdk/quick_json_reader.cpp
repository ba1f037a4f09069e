#include "quick_json_reader.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Where the reading stands; every member returns false to leave the text to jsoncpp.
class QuickJsonCursor {
public:
  QuickJsonCursor(const char* begin, const char* end, int max_depth, const JsonKeyNames* keys)
      : begin_(begin), at_(begin), end_(end), max_depth_(max_depth), keys_(keys) {}

  bool Root(Json::Value* value) {
    SkipSpaces();
    if (at_ == end_ || (*at_ != '{' && *at_ != '[') || !Value(value, 0)) {
      return false;
    }
    SkipSpaces();
    return at_ == end_;
  }

private:
  void SkipSpaces() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
      ++at_;
    }
  }

  bool Value(Json::Value* out, int depth) {
    const char* start = at_;
    bool read = false;
    switch (*at_) {
      case '{':
        read = Object(out, depth + 1);
        break;
      case '[':
        read = Array(out, depth + 1);
        break;
      case '"': {
        const char* text_begin = nullptr;
        const char* text_end = nullptr;
        read = Text(&text_begin, &text_end);
        if (read) {
          *out = Json::Value(text_begin, text_end);
        }
        break;
      }
      case 't':
        read = Word("true", 4);
        *out = true;
        break;
      case 'f':
        read = Word("false", 5);
        *out = false;
        break;
      case 'n':
        read = Word("null", 4);
        *out = Json::Value();
        break;
      default:
        read = Integer(out);
    }
    out->setOffsetStart(start - begin_);
    out->setOffsetLimit(at_ - begin_);
    return read;
  }

  // Opens a container: past max_depth is jsoncpp's to refuse.
  bool Open(int depth) {
    ++at_;
    SkipSpaces();
    return depth <= max_depth_ && at_ != end_;
  }

  // After an item: true with more to come, false at the closing mark or a fault.
  bool Next(char closing, bool* closed) {
    SkipSpaces();
    if (at_ != end_ && *at_ == ',') {
      ++at_;
      SkipSpaces();
      return at_ != end_;
    }
    *closed = at_ != end_ && *at_ == closing;
    at_ += *closed ? 1 : 0;
    return false;
  }

  bool Object(Json::Value* out, int depth) {
    *out = Json::Value(Json::objectValue);
    if (!Open(depth)) {
      return false;
    }
    if (*at_ == '}') {
      ++at_;
      return true;
    }
    bool closed = false;
    do {
      const char* key_begin = nullptr;
      const char* key_end = nullptr;
      if (*at_ != '"' || !Text(&key_begin, &key_end)) {
        return false;
      }
      SkipSpaces();
      if (at_ == end_ || *at_ != ':') {
        return false;
      }
      ++at_;
      SkipSpaces();
      const Json::ArrayIndex before = out->size();
      Json::Value* slot = Slot(out, key_begin, key_end);
      // A key met twice is refused by jsoncpp.
      if (at_ == end_ || out->size() == before || !Value(slot, depth)) {
        return false;
      }
    } while (Next('}', &closed));
    return closed;
  }

  Json::Value* Slot(Json::Value* object, const char* key_begin, const char* key_end) {
    const char* name = keys_ != nullptr ? keys_->Find(key_begin, key_end) : nullptr;
    return name != nullptr ? &(*object)[Json::StaticString(name)]
                           : object->demand(key_begin, key_end);
  }

  bool Array(Json::Value* out, int depth) {
    *out = Json::Value(Json::arrayValue);
    if (!Open(depth)) {
      return false;
    }
    if (*at_ == ']') {
      ++at_;
      return true;
    }
    bool closed = false;
    do {
      if (!Value(&out->append(Json::Value()), depth)) {
        return false;
      }
    } while (Next(']', &closed));
    return closed;
  }

  bool Word(const char* word, size_t size) {
    if (static_cast<size_t>(end_ - at_) < size || std::char_traits<char>::compare(at_, word, size)) {
      return false;
    }
    at_ += size;
    return true;
  }

  // Integers as jsoncpp keeps them: signed when they fit, else unsigned; no leading zero.
  bool Integer(Json::Value* out) {
    const bool negative = *at_ == '-';
    const char* digits = at_ + (negative ? 1 : 0);
    const char* p = digits;
    uint64_t magnitude = 0;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    while (p != end_ && *p >= '0' && *p <= '9') {
      const unsigned digit = static_cast<unsigned>(*p - '0');
      if (magnitude > (kMax - digit) / 10) {
        return false;
      }
      magnitude = magnitude * 10 + digit;
      ++p;
    }
    if (p == digits || (*digits == '0' && p - digits > 1) ||
        (p != end_ && (*p == '.' || *p == 'e' || *p == 'E'))) {
      return false;
    }
    constexpr uint64_t kSignedMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
      if (magnitude > kSignedMax + 1) {
        return false;
      }
      *out = static_cast<Json::Int64>(magnitude == kSignedMax + 1
                                          ? std::numeric_limits<int64_t>::min()
                                          : -static_cast<int64_t>(magnitude));
    } else if (magnitude <= kSignedMax) {
      *out = static_cast<Json::Int64>(magnitude);
    } else {
      *out = static_cast<Json::UInt64>(magnitude);
    }
    at_ = p;
    return true;
  }

  // A text from its opening quote: in place when it has no escape, else decoded.
  bool Text(const char** text_begin, const char** text_end) {
    const char* p = at_ + 1;
    while (p != end_ && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) {
      ++p;
    }
    if (p != end_ && *p == '"') {
      *text_begin = at_ + 1;
      *text_end = p;
      at_ = p + 1;
      return true;
    }
    scratch_.assign(at_ + 1, p);
    at_ = p;
    if (!Escaped()) {
      return false;
    }
    *text_begin = scratch_.data();
    *text_end = scratch_.data() + scratch_.size();
    return true;
  }

  // The rest of a text into scratch_, from its first escape.
  bool Escaped() {
    while (at_ != end_) {
      const unsigned char c = static_cast<unsigned char>(*at_++);
      if (c == '"') {
        return true;
      }
      if (c < 0x20) {
        return false;
      }
      if (c != '\\') {
        scratch_ += static_cast<char>(c);
      } else if (at_ == end_ || !Escape()) {
        return false;
      }
    }
    return false;
  }

  bool Escape() {
    const char c = *at_++;
    const char* const kPlain = "\"\\/bfnrt";
    const char* const kMeant = "\"\\/\b\f\n\r\t";
    for (int i = 0; i < 8; ++i) {
      if (c == kPlain[i]) {
        scratch_ += kMeant[i];
        return true;
      }
    }
    uint32_t code = 0;
    if (c != 'u' || !Hex(&code)) {
      return false;
    }
    if (code >= 0xdc00 && code <= 0xdfff) {
      return false;
    }
    if (code >= 0xd800 && code <= 0xdbff) {
      uint32_t low = 0;
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') {
        return false;
      }
      at_ += 2;
      if (!Hex(&low) || low < 0xdc00 || low > 0xdfff) {
        return false;
      }
      code = 0x10000 + ((code & 0x3ff) << 10) + (low & 0x3ff);
    }
    AppendUtf8(code);
    return true;
  }

  bool Hex(uint32_t* code) {
    if (end_ - at_ < 4) {
      return false;
    }
    for (int i = 0; i < 4; ++i) {
      const char c = *at_++;
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) {
        return false;
      }
      *code = *code * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }

  void AppendUtf8(uint32_t code) {
    if (code < 0x80) {
      scratch_ += static_cast<char>(code);
    } else if (code < 0x800) {
      scratch_ += static_cast<char>(0xc0 | (code >> 6));
      scratch_ += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      scratch_ += static_cast<char>(0xe0 | (code >> 12));
      scratch_ += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      scratch_ += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      scratch_ += static_cast<char>(0xf0 | (code >> 18));
      scratch_ += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
      scratch_ += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      scratch_ += static_cast<char>(0x80 | (code & 0x3f));
    }
  }

  const char* const begin_;
  const char* at_;
  const char* const end_;
  const int max_depth_;
  const JsonKeyNames* const keys_;
  std::string scratch_;
};

}  // namespace

bool QuickJsonReader::Read(const char* begin, const char* end, int max_depth, Json::Value* value,
                           const JsonKeyNames* keys) {
  return QuickJsonCursor(begin, end, max_depth, keys).Root(value);
}
