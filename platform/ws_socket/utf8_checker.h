#pragma once

#include <cstddef>
#include <cstdint>

namespace easywsclient {

// Checks UTF-8 text that arrives in pieces: a code point may be split between
// two pieces. Overlong forms, surrogates and values past U+10FFFF are refused.
class Utf8Checker {
public:
  // False as soon as the text so far cannot begin valid UTF-8.
  bool Feed(const uint8_t* data, size_t size);
  // True when no code point is left unfinished.
  bool Complete() const { return needed_ == 0; }
  void Reset();

private:
  bool Lead(uint8_t byte);
  bool Continuation(uint8_t byte);

  int needed_ = 0;
  // Bounds of the next continuation byte; narrower after some lead bytes.
  uint8_t low_ = 0x80;
  uint8_t high_ = 0xBF;
};

// The whole text at once.
bool IsValidUtf8(const uint8_t* data, size_t size);

}  // namespace easywsclient
