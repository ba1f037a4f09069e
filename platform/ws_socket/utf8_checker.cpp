/*
 * Validates UTF-8 as a small state machine: a lead byte sets how many continuation bytes must
 * follow and which range the first of them may take, and each continuation byte counts that number
 * down. The state outlives a call to Feed, so a sequence cut at the end of one piece goes on in
 * the next.
 */
#include "platform/ws_socket/utf8_checker.h"

#include <cstring>

namespace easywsclient {

namespace {

// The first byte from i on that is not ASCII, eight at a time: most text is ASCII.
size_t SkipAscii(const uint8_t* data, size_t i, size_t size) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  for (uint64_t word = 0; i + sizeof(word) <= size; i += sizeof(word)) {
    std::memcpy(&word, data + i, sizeof(word));
    // Some byte here is not ASCII; the loop below finds which, so byte order does not matter.
    if ((word & kHighBits) != 0) {
      break;
    }
  }
  while (i < size && data[i] < 0x80) {
    ++i;
  }
  return i;
}

}  // namespace

bool Utf8Checker::Feed(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    // Skipped only between code points: inside one, an ASCII byte has to reach Continuation and
    // fail there.
    if (needed_ == 0 && (i = SkipAscii(data, i, size)) == size) {
      break;
    }
    if (!(needed_ == 0 ? Lead(data[i]) : Continuation(data[i]))) {
      return false;
    }
  }
  return true;
}

void Utf8Checker::Reset() {
  needed_ = 0;
  low_ = 0x80;
  high_ = 0xBF;
}

bool Utf8Checker::Lead(uint8_t byte) {
  low_ = 0x80;
  high_ = 0xBF;
  if (byte < 0x80) {
    return true;
  }
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they end in the refusal.
  if (byte >= 0xC2 && byte <= 0xDF) {
    needed_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    needed_ = 2;
    if (byte == 0xE0) {
      low_ = 0xA0;  // overlong below U+0800
    } else if (byte == 0xED) {
      high_ = 0x9F;  // surrogates
    }
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    needed_ = 3;
    if (byte == 0xF0) {
      low_ = 0x90;  // overlong below U+10000
    } else if (byte == 0xF4) {
      high_ = 0x8F;  // past U+10FFFF
    }
  } else {
    return false;
  }
  return true;
}

bool Utf8Checker::Continuation(uint8_t byte) {
  if (byte < low_ || byte > high_) {
    return false;
  }
  // The narrower range binds the first continuation byte alone: after 0xE0 0xA0 the third byte may
  // be 0x80 again.
  low_ = 0x80;
  high_ = 0xBF;
  --needed_;
  return true;
}

bool IsValidUtf8(const uint8_t* data, size_t size) {
  Utf8Checker checker;
  return checker.Feed(data, size) && checker.Complete();
}

}  // namespace easywsclient
