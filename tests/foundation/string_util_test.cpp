/*
 * Pins down the text helpers: lowering case, hex output, replacing, splitting, conversion between
 * UTF-8 and UTF-16, and conversion between numbers and text. Most helpers come in a narrow and a
 * wide form that are held to the same results. The edge cases matter most here, since the helpers
 * differ in what they leave in the output when they fail.
 */
#include <gtest/gtest.h>

#include <QString>

#include "foundation/string_util.h"

namespace {

// The bytes C3 84 encode a capital letter outside ASCII and must pass through unchanged, in UTF-8
// as in UTF-16.
TEST(StringUtilTest, LowerOnlyAscii) {
  std::string narrow = "AbC-\xc3\x84Z";
  LowerString(narrow);
  EXPECT_EQ(narrow, "abc-\xc3\x84z");
  std::u16string wide = u"AB\u00c4";
  LowerStringW(wide);
  EXPECT_EQ(wide, u"ab\u00c4");
}

TEST(StringUtilTest, BytesToHex) {
  const unsigned char bytes[] = {0x00, 0xAB, 0xFF};
  EXPECT_EQ(BytesToHex(bytes, 3), "00abff");
  EXPECT_EQ(BytesToHex(bytes, 0), "");
}

struct ReplaceCase {
  std::string text, find, replacement, expected;
  int count;
};

// The search goes left to right and continues after the inserted text. So "aaa" with "aa" replaced
// gives "ba" with one hit, and replacing "a" by "aa" ends after two hits without finding its own
// output. An empty search text matches nothing and returns 0.
TEST(StringUtilTest, ReplaceAll) {
  const ReplaceCase cases[] = {
      {"aaa", "aa", "b", "ba", 1},
      {"aba", "a", "aa", "aabaa", 2},
      {"abc", "", "x", "abc", 0},
      {"", "a", "b", "", 0},
      {"abc", "x", "longer", "abc", 0},
      {"a.b.c", ".", "", "abc", 2},
      {"xyxy", "xy", "xyxy", "xyxyxyxy", 2},
      {"abab", "ab", "cd", "cdcd", 2},
      {"tail-", "-", "--", "tail--", 1},
  };
  for (const ReplaceCase& c : cases) {
    // ReplaceAll edits its argument in place, so it works on a copy of the const row.
    std::string text = c.text;
    EXPECT_EQ(ReplaceAll(c.find, c.replacement, text), c.count) << c.text;
    EXPECT_EQ(text, c.expected) << c.text;
  }
  std::u16string wide = u"\u4e2d-\u4e2d";
  EXPECT_EQ(ReplaceAllW(u"\u4e2d", u"\u6587\u5b57", wide), 2);
  EXPECT_EQ(wide, u"\u6587\u5b57-\u6587\u5b57");
}

// Three separators give four pieces, empty ones included, and an empty text gives one empty piece.
// The pieces are added after what the vector already holds, hence the clear calls between checks.
TEST(StringUtilTest, SplitStringKeepsEmptyPiecesAndAppends) {
  std::vector<std::string> pieces = {"kept"};
  SplitString("a,,b,", ",", pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"kept", "a", "", "b", ""}));
  pieces.clear();
  SplitString("", ",", pieces);
  EXPECT_EQ(pieces, std::vector<std::string>{""});
  pieces.clear();
  SplitString("a||b", "||", pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
  std::vector<std::u16string> wide;
  SplitStringW(u"x;y", u";", wide);
  EXPECT_EQ(wide, (std::vector<std::u16string>{u"x", u"y"}));
}

// Unlike SplitString, this drops empty pieces and treats the delimiters as a set of single
// characters, so a blank or a tab ends a piece. A null text gives an empty list.
TEST(StringUtilTest, TokenizeDropsEmptyRuns) {
  EXPECT_EQ(SplitStringToList(",a,,b,", ","), (std::list<std::string>{"a", "b"}));
  EXPECT_TRUE(SplitStringToList(",,,", ",").empty());
  EXPECT_TRUE(SplitStringToList("", ",").empty());
  EXPECT_TRUE(SplitStringToList(nullptr, ",").empty());
  // The old entry is gone afterwards: the list is replaced, not extended, and the return value is
  // the number of pieces.
  std::list<std::string> pieces = {"old"};
  EXPECT_EQ(TokenizeToList(" a\tb  c ", " \t", pieces), 3);
  EXPECT_EQ(pieces, (std::list<std::string>{"a", "b", "c"}));
}

TEST(Utf16ToUtf8Test, Conversions) {
  EXPECT_EQ(UTF16ToUTF8(u"a\u00e9\u4e2d\U0001F600"), "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
  EXPECT_EQ(UTF16ToUTF8(u""), "");
  // A lone low surrogate, and a high one not followed by a low one, keep their own value.
  EXPECT_EQ(UTF16ToUTF8(std::u16string{u'a', 0xDC00, u'b'}),
            "a\xed\xb0\x80"
            "b");
  // The expected literal is split before the b because a hex escape takes in the hex digits that
  // follow, and b is one of them.
  EXPECT_EQ(UTF16ToUTF8(std::u16string{0xD800, u'b'}),
            "\xed\xa0\x80"
            "b");
  // A high surrogate at the end empties the whole result.
  EXPECT_EQ(UTF16ToUTF8(std::u16string{u'a', u'b', 0xD83D}), "");
}

// Covers the edges of the valid range: U+D7FF just below the surrogates and U+10FFFF at the top. A
// byte order mark is kept as a character, and a zero byte inside the given length does not end the
// text.
TEST(Utf8ToUtf16Test, WellFormedInput) {
  EXPECT_EQ(UTF8ToUTF16("a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"), u"a\u00e9\u4e2d\U0001F600");
  EXPECT_EQ(UTF8ToUTF16("\xef\xbb\xbf"), u"\ufeff");
  EXPECT_EQ(UTF8ToUTF16("\xf4\x8f\xbf\xbf"), u"\U0010FFFF");
  EXPECT_EQ(UTF8ToUTF16("\xed\x9f\xbf"), u"\ud7ff");
  EXPECT_EQ(UTF8ToUTF16("a\0b", 3), (std::u16string{u'a', 0, u'b'}));
  EXPECT_EQ(UTF8ToUTF16(nullptr, 4), u"");
}

// One bad sequence empties the whole result, so "abc" before a cut character is lost as well. An
// empty result alone therefore does not tell bad input from empty input. Encoded surrogates are
// refused here although UTF16ToUTF8 writes them for lone ones, so such text does not survive the
// way back.
TEST(Utf8ToUtf16Test, IllFormedInputGivesEmpty) {
  const char* cases[] = {
      "abc\xc3",               // cut short
      "\xed\xa0\x80",          // encoded surrogate
      "\xc0\xaf",              // overlong
      "\xc1\xbf",              // overlong
      "\xe0\x9f\xbf",          // overlong three-byte
      "\xf0\x8f\xbf\xbf",      // overlong four-byte
      "\xf4\x90\x80\x80",      // above U+10FFFF
      "\xf5\x80\x80\x80",      // lead above F4
      "\xf8\x88\x80\x80\x80",  // five-byte form
      "\x80",                  // continuation where a character begins
      "ok\xe4\xb8",            // cut inside a character
      "\xe4\x41\xad",          // missing continuation
      "\xff",
  };
  for (const char* text : cases) {
    // The bytes are not valid text, so a failure prints them as hex.
    EXPECT_EQ(UTF8ToUTF16(text), u"") << BytesToHex(text, strlen(text));
  }
}

// Each round adds 8 bytes that become 4 UTF-16 units, 40000 bytes and 20000 units in total. The
// comparison with Qt's decoder catches errors that would cancel out in a round trip.
TEST(Utf8ToUtf16Test, RoundTripsLongText) {
  std::string text;
  for (int i = 0; i < 5000; ++i) {
    text += "x\xe4\xb8\xad\xf0\x9f\x98\x80";
  }
  EXPECT_EQ(UTF16ToUTF8(UTF8ToUTF16(text)), text);
  EXPECT_EQ(UTF8ToUTF16(text), QString::fromUtf8(text.c_str()).toStdU16String());
}

TEST(NumberTextTest, Extremes) {
  EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToStringW(-12), u"-12");
  EXPECT_EQ(UintToString(4294967295u), "4294967295");
  EXPECT_EQ(Int64ToString(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(Int64ToString(INT64_MAX), "9223372036854775807");
  EXPECT_EQ(Int64ToStringW(0), u"0");
  EXPECT_EQ(Uint64ToString(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(Uint64ToStringW(UINT64_MAX), u"18446744073709551615");
  EXPECT_EQ(DoubleToString(3.5), "3.500000");
  // The value rounds to zero at six decimals but keeps its minus sign.
  EXPECT_EQ(DoubleToString(-0.0000004), "-0.000000");
}

struct IntCase {
  const char* text;
  int32_t value;
  bool ok;
};

// The return value is true only when the whole text is a number in range, with no blanks around
// it. The number read so far is stored even on failure: "12a3" gives 12, and "2147483648" is held
// at 2147483647.
TEST(StringToIntTest, SignsSpacesAndBounds) {
  const IntCase cases[] = {
      {" 42", 42, false},
      {"42 ", 42, false},
      {"+42", 42, true},
      {"-0", 0, true},
      {"", 0, false},
      {"12a3", 12, false},
      {"0x10", 0, false},
      {"2147483647", 2147483647, true},
      {"2147483648", 2147483647, false},
      {"-2147483648", INT32_MIN, true},
      {"-2147483649", INT32_MIN, false},
      {"99999999999", 2147483647, false},
      {"-", 0, false},
      {"+-1", 0, false},
      {"\t\n-7", -7, false},
      {"007", 7, true},
  };
  for (const IntCase& c : cases) {
    // No row expects 99, so a call that left the output untouched would be noticed.
    int32_t value = 99;
    EXPECT_EQ(StringToInt(c.text, &value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    int32_t wide_value = 99;
    EXPECT_EQ(StringToIntW(UTF8ToUTF16(c.text), &wide_value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(wide_value, c.value) << '"' << c.text << '"';
  }
  EXPECT_FALSE(StringToInt("1", nullptr));
}

TEST(StringToIntTest, WideSpaceIncludesUnicodeSpaces) {
  int32_t value = 0;
  EXPECT_FALSE(StringToIntW(u"\u30005", &value));
  EXPECT_EQ(value, 5);
}

TEST(StringToIntTest, SixtyFourBit) {
  int64_t value = 0;
  EXPECT_FALSE(StringToInt64("9223372036854775808", &value));
  EXPECT_EQ(value, INT64_MAX);
  EXPECT_TRUE(StringToInt64("-9223372036854775808", &value));
  EXPECT_EQ(value, INT64_MIN);
  EXPECT_FALSE(StringToInt64W(u"-9223372036854775809", &value));
  EXPECT_EQ(value, INT64_MIN);
  EXPECT_TRUE(StringToInt64W(u"1700000000123", &value));
  EXPECT_EQ(value, 1700000000123);
  uint64_t unsigned_value = 0;
  EXPECT_TRUE(StringToUint64("18446744073709551615", &unsigned_value));
  EXPECT_EQ(unsigned_value, UINT64_MAX);
  EXPECT_FALSE(StringToUint64("18446744073709551616", &unsigned_value));
  EXPECT_EQ(unsigned_value, UINT64_MAX);
  EXPECT_TRUE(StringToUint64("+5", &unsigned_value));
  EXPECT_EQ(unsigned_value, 5u);
  // A negative text is not an unsigned number.
  EXPECT_FALSE(StringToUint64("-1", &unsigned_value));
  // The result is 0, not the wrapped value 18446744073709551615.
  EXPECT_EQ(unsigned_value, 0u);
}

// This is looser than the integer readers: leading blanks and trailing text are accepted, so
// "2.5kg" succeeds with 2.5.
TEST(StringToDoubleTest, ReadsOneLeadingValue) {
  double value = 0;
  EXPECT_TRUE(StringToDouble("2.5kg", &value));
  EXPECT_EQ(value, 2.5);
  EXPECT_TRUE(StringToDouble("  -1e3", &value));
  EXPECT_EQ(value, -1000);
  value = 7;
  EXPECT_FALSE(StringToDouble("", &value));
  EXPECT_FALSE(StringToDouble("kg", &value));
  EXPECT_FALSE(StringToDouble("   ", &value));
  // The 7 set before three failed calls is still there, whereas the integer readers overwrite
  // their output on failure.
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(StringToDouble("1", nullptr));
}

}  // namespace
