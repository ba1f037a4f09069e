/*
 * Steps a cursor through JSON bytes one token at a time: separators, fixed words, integers and
 * texts. Callers alternate between reading a value and asking Next whether another follows;
 * Members in the header runs that sequence for a whole object. Text hands back a view of the input
 * when nothing needs decoding, and otherwise builds the text in one shared buffer, so each decoded
 * text replaces the one before. A refusal can leave the cursor in the middle of a token.
 */
#include "json_scanner.h"

#include <limits>

void JsonScanner::SkipSpaces() {
  while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
    ++at_;
  }
}

bool JsonScanner::Open() {
  ++at_;
  SkipSpaces();
  return at_ != end_;
}

// A comma that ends the input returns false without writing *closed, so the caller must start it
// as false. After a trailing comma, as in [1,], the result is true with the cursor on the bracket,
// and the caller's read of the next item has to refuse it.
bool JsonScanner::Next(char closing, bool* closed) {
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

bool JsonScanner::Colon() {
  SkipSpaces();
  if (at_ == end_ || *at_ != ':') {
    return false;
  }
  ++at_;
  SkipSpaces();
  return at_ != end_;
}

bool JsonScanner::Word(const char* word, size_t size) {
  if (static_cast<size_t>(end_ - at_) < size || std::char_traits<char>::compare(at_, word, size)) {
    return false;
  }
  at_ += size;
  return true;
}

bool JsonScanner::Digits(bool* negative, uint64_t* magnitude) {
  *negative = *at_ == '-';
  const char* digits = at_ + (*negative ? 1 : 0);
  const char* p = digits;
  *magnitude = 0;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  while (p != end_ && *p >= '0' && *p <= '9') {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    // Tests before multiplying, so nothing wraps: after 1844674407370955161 a digit 5 still fits
    // and gives the largest value, while a 6 is refused.
    if (*magnitude > (kMax - digit) / 10) {
      return false;
    }
    *magnitude = *magnitude * 10 + digit;
    ++p;
  }
  // A lone minus has no digits, 01 has a leading zero, and 1.5 would otherwise be taken as 1. The
  // cursor moves only on success.
  if (p == digits || (*digits == '0' && p - digits > 1) ||
      (p != end_ && (*p == '.' || *p == 'e' || *p == 'E'))) {
    return false;
  }
  at_ = p;
  return true;
}

bool JsonScanner::Int64(int64_t* value) {
  bool negative = false;
  uint64_t magnitude = 0;
  return Digits(&negative, &magnitude) && Signed(negative, magnitude, value);
}

bool JsonScanner::Signed(bool negative, uint64_t magnitude, int64_t* value) {
  constexpr uint64_t kSignedMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // A magnitude of 2^63 fits only with a minus sign, and is then mapped straight to the minimum
  // because its positive counterpart does not exist in int64_t.
  if (magnitude > kSignedMax + (negative ? 1 : 0)) {
    return false;
  }
  *value = !negative                     ? static_cast<int64_t>(magnitude)
           : magnitude == kSignedMax + 1 ? std::numeric_limits<int64_t>::min()
                                         : -static_cast<int64_t>(magnitude);
  return true;
}

bool JsonScanner::Text(const char** text_begin, const char** text_end) {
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
  // Besides a backslash, a control byte or the end of the input also leads here; Escaped refuses
  // both.
  scratch_.assign(at_ + 1, p);
  at_ = p;
  if (!Escaped()) {
    return false;
  }
  *text_begin = scratch_.data();
  *text_end = scratch_.data() + scratch_.size();
  return true;
}

bool JsonScanner::Escaped() {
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

bool JsonScanner::Escape() {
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
    // The pair d83d de00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
    code = 0x10000 + ((code & 0x3ff) << 10) + (low & 0x3ff);
  }
  AppendUtf8(code);
  return true;
}

// Adds its four digits onto *code, so the caller must start it at zero.
bool JsonScanner::Hex(uint32_t* code) {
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

void JsonScanner::AppendUtf8(uint32_t code) {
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
