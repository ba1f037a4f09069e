/*
 * Pins down the text and number conversions, mostly through tables of input and expected output.
 * Many functions fill an out parameter, so several tests preset it with stale content to show
 * whether the call replaces it, appends to it or leaves it alone. Bad input is expected to give an
 * empty or zero result rather than an error. The locale and code page tests check that output does
 * not depend on the machine's decimal sign and that each code page gives its own bytes.
 */
#include "foundation/color_text.h"
#include "foundation/convert_util.h"

#include <gtest/gtest.h>

#include <climits>

#include "scoped_comma_locale.h"

namespace {

// Matching is exact: a trailing space or a grade outside the known names gives an empty stage.
TEST(GradeToSchoolStageTest, WholeNamesOnly) {
  const struct {
    std::u16string grade;
    std::u16string stage;
  } kCases[] = {
      {u"初一", u"初中"},   {u"初三", u"初中"},   {u"高二", u"高中"},
      {u"一年级", u"小学"}, {u"六年级", u"小学"}, {u"大学", u"大学"},
      {u"初一 ", u""},      {u"七年级", u""},     {u"", u""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(GradeToSchoolStage(c.grade), c.stage);
  }
}

TEST(NumberToChineseTest, Numerals) {
  // A run of zeros inside the number is read as one 零, as in 10005, and a ten is written without a
  // leading 一 even after a higher digit, so 110 is 一百十. Negative numbers give empty text.
  const struct {
    int number;
    std::u16string text;
  } kCases[] = {
      {0, u"零"},
      {10, u"十"},
      {15, u"十五"},
      {20, u"二十"},
      {101, u"一百零一"},
      {110, u"一百十"},
      {1010, u"一千零十"},
      {1001, u"一千零一"},
      {10005, u"一万零五"},
      {11000, u"一万一千"},
      {100000, u"十万"},
      {100000005, u"一亿零五"},
      {1000050000, u"十亿零五万"},
      {INT_MAX, u"二十一亿四千七百四十八万三千六百四十七"},
      {-1, u""},
      {INT_MIN, u""},
  };
  for (const auto& c : kCases) {
    std::u16string text = u"stale";
    NumberToChinese(c.number, text);
    EXPECT_EQ(text, c.text) << c.number;
  }
}

TEST(JoinRepeatedParamTest, SeparatorRepeatsKey) {
  // The key appears only between values: 1, 2, 3 are joined with "&id=", and the first value comes
  // without its key.
  EXPECT_EQ(JoinRepeatedParam("id", {"1", "2", "3"}), "1&id=2&id=3");
  EXPECT_EQ(JoinRepeatedParam("id", {"1"}), "1");
  EXPECT_EQ(JoinRepeatedParam("id", {}), "");
}

TEST(IsJsonObjectTextTest, BraceDepth) {
  // The text must open with a brace, and the answer is true once the depth falls back to zero.
  // "{{}}x" closes at its fourth character, so the x no longer matters, while "{{}" ends at depth
  // one.
  const struct {
    const char* text;
    bool object;
  } kCases[] = {
      {"{}", true},    {"{", false},   {"", false},     {"{a}b", true},
      {"[{}]", false}, {"{{}", false}, {"{{}}x", true}, {"}{", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsJsonObjectText(c.text), c.object) << c.text;
  }
}

TEST(ParseHexColorTest, Groups) {
  EXPECT_EQ(ParseHexColor("#5596CA"), 0x5596CA);
  EXPECT_EQ(ParseHexColor("7b909a"), 0x7B909A);
  // Each pair of digits is read by itself, so the bad pair zz counts as 0 and the other two keep
  // their places.
  EXPECT_EQ(ParseHexColor("#zz96CA"), 0x0096CA);
  EXPECT_EQ(ParseHexColor(""), 0);
  // Missing pairs count as 0: 12 fills the highest byte and the lower two stay empty.
  EXPECT_EQ(ParseHexColor("#12"), 0x120000);
}

TEST(ParseHexColorTest, OnlySixDigitsAreAColourText) {
  for (const char* text : {"#ff0000", "0097db", "#ABCDEF"}) {
    EXPECT_TRUE(IsHexColorText(text)) << text;
  }
  // Unlike ParseHexColor, which still gives a number for such texts, this check wants exactly six
  // hex digits after at most one #.
  for (const char* text : {"", "#", "#12", "ff00000", "#zz96CA", "##ff000", " ff000"}) {
    EXPECT_FALSE(IsHexColorText(text)) << text;
  }
}

TEST(SplitNonEmptyTest, DropsEmptyPieces) {
  std::vector<std::string> pieces = {"stale"};
  SplitNonEmpty("--a----b--", "--", pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
  SplitNonEmpty("abc", ",", pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc"}));
  SplitNonEmpty("", ",", pieces);
  EXPECT_TRUE(pieces.empty());
  pieces = {"stale"};
  // An empty separator gives no pieces at all, and the old content is still cleared.
  SplitNonEmpty("a,b", "", pieces);
  EXPECT_TRUE(pieces.empty());
}

TEST(ParseThreeDigitCodeTest, FirstThreeCharacters) {
  std::vector<int> digits = {9};
  ParseThreeDigitCode(digits, "1024");
  // Digits are appended, so the 9 stays in front, and the fourth character is ignored.
  EXPECT_EQ(digits, (std::vector<int>{9, 1, 0, 2}));
  std::vector<int> none;
  ParseThreeDigitCode(none, "12");
  // Fewer than three characters add nothing, not even the digits that are there.
  EXPECT_TRUE(none.empty());
  std::vector<int> bad;
  ParseThreeDigitCode(bad, "1x3");
  // A character that is no digit is stored as 0, which keeps the other positions in place.
  EXPECT_EQ(bad, (std::vector<int>{1, 0, 3}));
}

TEST(IntToBytesTest, LeastSignificantFirst) {
  unsigned char buffer[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_TRUE(IntToBytes(0x01020304, buffer, 3));
  EXPECT_EQ(buffer[0], 0x04);
  EXPECT_EQ(buffer[1], 0x03);
  EXPECT_EQ(buffer[2], 0x02);
  // Only three bytes were asked for, so the fourth keeps its filler and the top byte 0x01 is
  // dropped.
  EXPECT_EQ(buffer[3], 0xEE);
  EXPECT_TRUE(IntToBytes(0x7FFFFFFF, buffer, 6));
  EXPECT_EQ(buffer[3], 0x7F);
  // Bytes beyond the four of the int are filled with zero.
  EXPECT_EQ(buffer[4], 0x00);
  EXPECT_EQ(buffer[5], 0x00);
}

TEST(FormatOneDecimalTest, Rounds) {
  // 3.25 is exact in binary and so a true tie, which goes to the even digit: 3.2, not 3.3.
  EXPECT_EQ(FormatOneDecimal(3.25), "3.2");
  EXPECT_EQ(FormatOneDecimal(-0.06), "-0.1");
  // 1e300 has 301 digits before the point; with the point and one decimal that makes 303
  // characters, so a small fixed buffer would not do.
  EXPECT_EQ(FormatOneDecimal(1e300).size(), 303u);
}

TEST(FormatOneDecimalTest, PointUnderACommaLocale) {
  ScopedCommaLocale comma;
  if (!comma.Available()) {
    GTEST_SKIP() << "no comma-decimal locale can be had on this machine";
  }
  EXPECT_EQ(FormatOneDecimal(3.25), "3.2");
  EXPECT_EQ(FormatOneDecimal(1234.56), "1234.6");
}

TEST(WideToMultiByteTest, CodePages) {
  std::string out = "stale";
  EXPECT_TRUE(WideToMultiByte(u"中文a", out, kCodePageAnsi));
  // The ANSI code page gives UTF-8 bytes here. The literal is split because a hex escape would
  // otherwise take the following a as another digit.
  EXPECT_EQ(out,
            "\xE4\xB8\xAD\xE6\x96\x87"
            "a");
  EXPECT_TRUE(WideToMultiByte(u"中文a", out, kCodePageGbk));
  EXPECT_EQ(out,
            "\xD6\xD0\xCE\xC4"
            "a");
  EXPECT_TRUE(WideToMultiByte(u"a\u00E9", out, 1252));
  EXPECT_EQ(out, "a\xE9");
  EXPECT_TRUE(WideToMultiByte(u"", out, kCodePageUtf8));
  EXPECT_EQ(out, "");
}

TEST(WideToMultiByteTest, MissingCharacterBecomesDefault) {
  std::string out;
  EXPECT_TRUE(WideToMultiByte(u"a\u0E01b", out, kCodePageGbk));
  // GBK has no U+0E01, yet the call succeeds with one substitute byte. Which byte it is stays
  // open; only its neighbours are checked.
  EXPECT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[2], 'b');
}

}  // namespace
