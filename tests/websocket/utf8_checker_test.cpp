/*
 * Checks UTF-8 validation at the edges of each sequence length, around the surrogate range and
 * past the last code point. Each text goes through both the whole-buffer function and the
 * incremental checker, which must agree with the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ws_socket/utf8_checker.h"

using namespace easywsclient;

namespace {

struct Utf8Case {
  const char* name;
  std::string text;
  bool valid;
};

// Every text is checked whole and fed one byte at a time, as fragments may split it.
TEST(Utf8CheckerTest, BoundariesOfEachSequenceLength) {
  const Utf8Case cases[] = {
      {"U+007F", "\x7F", true},
      {"U+0080", "\xC2\x80", true},
      {"U+07FF", "\xDF\xBF", true},
      {"U+0800", "\xE0\xA0\x80", true},
      {"U+D7FF", "\xED\x9F\xBF", true},
      {"U+E000", "\xEE\x80\x80", true},
      {"U+FFFF", "\xEF\xBF\xBF", true},
      {"U+10000", "\xF0\x90\x80\x80", true},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
      {"overlong U+007F", "\xC1\xBF", false},
      {"overlong U+07FF", "\xE0\x9F\xBF", false},
      {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", false},
      {"U+D800", "\xED\xA0\x80", false},
      {"U+DFFF", "\xED\xBF\xBF", false},
      {"U+110000", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"lone continuation", "a\x80", false},
      {"lead then ASCII", "\xC3(", false},
      {"unfinished at the end", "ok\xF0\x9F\x98", false},
  };
  for (const Utf8Case& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.text.data());
    EXPECT_EQ(IsValidUtf8(bytes, c.text.size()), c.valid) << c.name;
    Utf8Checker checker;
    bool fed = true;
    // Stops at the first refusal, so the checker is not fed again after it has failed.
    for (size_t i = 0; i < c.text.size() && fed; ++i) {
      fed = checker.Feed(bytes + i, 1);
    }
    // A text cut inside a sequence can pass every Feed, as each byte fits so far; Complete is what
    // reports the missing rest.
    EXPECT_EQ(fed && checker.Complete(), c.valid) << c.name;
  }
}

}  // namespace
