/*
 * Pins down printf-style formatting whose arguments keep their types, so the result follows from
 * both the conversion and the value actually passed. FormatString produces UTF-8 and FormatWString
 * UTF-16, and either takes text of both widths. The Into forms write to a given string, and
 * FormatConversions reports which arguments a format would read.
 */
#include <gtest/gtest.h>

#include <QString>

#include "foundation/string_util.h"

namespace {

TEST(FormatStringTest, PrintfConversions) {
  EXPECT_EQ(FormatString("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, 42, 42), "42|   42|42   |00042|+42");
  EXPECT_EQ(FormatString("%u %x %X %o %#x", 4294967295u, 255, 255, 8, 255),
            "4294967295 ff FF 10 0xff");
  EXPECT_EQ(FormatString("%lld %I64d %I64u", int64_t{-9223372036854775807LL} - 1,
                         int64_t{1234567890123LL}, uint64_t{18446744073709551615ULL}),
            "-9223372036854775808 1234567890123 18446744073709551615");
  EXPECT_EQ(FormatString("%lf %.2f %e %g", 3.5, 2.345, 1e10, 0.5),
            "3.500000 2.35 1.000000e+10 0.5");
  EXPECT_EQ(FormatString("%s|%10s|%-4s|%.2s", "abc", "right", "l", "cut"),
            "abc|     right|l   |cu");
  EXPECT_EQ(FormatString("%c%c 100%%", 'o', 'k'), "ok 100%");
  // A star takes its number from the arguments before the value itself: 4 then 7, 3 then 7, 1 then
  // 2.25. The last is an exact tie and rounds to the even digit, 2.2.
  EXPECT_EQ(FormatString("%*d|%-*d|%.*f", 4, 7, 3, 7, 1, 2.25), "   7|7  |2.2");
}

TEST(FormatStringTest, IntegersKeepTheirOwnWidth) {
  // A 64-bit value under "%d" prints in full; "%u" of a negative int is its 32-bit pattern.
  EXPECT_EQ(FormatString("%d", int64_t{1} << 40), "1099511627776");
  EXPECT_EQ(FormatString("%lld", 7), "7");
  EXPECT_EQ(FormatString("%u", -1), "4294967295");
  EXPECT_EQ(FormatString("%u", int64_t{-1}), "18446744073709551615");
  EXPECT_EQ(FormatString("%d", 4294967295u), "-1");
  // The short prefixes do narrow the value: 70000 - 65536 = 4464, and 257 - 256 = 1.
  EXPECT_EQ(FormatString("%hd %hhu", 70000, 257), "4464 1");
  EXPECT_EQ(FormatString("%d %d", true, 'A'), "1 65");
}

TEST(FormatStringTest, TextOfEitherWidthUnderS) {
  const std::u16string wide = u"\u4e2d\u6587";
  EXPECT_EQ(FormatString("[%s]", wide), "[\xe4\xb8\xad\xe6\x96\x87]");
  EXPECT_EQ(FormatString("[%S][%ls][%hs]", u"a", std::string("b"), QString("c")), "[a][b][c]");
  EXPECT_EQ(FormatWString(u"%s=%d", u"key", 5), u"key=5");
  EXPECT_EQ(FormatWString(u"%s %S", std::string("\xe4\xb8\xad"), "x"), u"\u4e2d x");
  EXPECT_EQ(FormatWString(u"%lld_%s_tea_%I64d", int64_t{12}, u"\u4e2d", int64_t{34}),
            u"12_\u4e2d_tea_34");
  EXPECT_EQ(FormatString("%s", static_cast<const char*>(nullptr)), "(null)");
}

// Precision counts bytes or UTF-16 units, but a character that would be cut is left out. Four
// bytes hold one three-byte character and part of the next, so three bytes remain; two units hold
// the a and half of a pair, so the a remains.
TEST(FormatStringTest, PrecisionNeverSplitsACharacter) {
  EXPECT_EQ(FormatString("%.4s", "\xe4\xb8\xad\xe6\x96\x87"), "\xe4\xb8\xad");
  EXPECT_EQ(FormatWString(u"%.2s", u"a\U0001F600"), u"a");
}

TEST(FormatStringTest, CharConversionWritesCodePoints) {
  EXPECT_EQ(FormatWString(u"%c", char16_t{0x4e2d}), u"\u4e2d");
  EXPECT_EQ(FormatString("%c", char16_t{0x4e2d}), "\xe4\xb8\xad");
  EXPECT_EQ(FormatWString(u"%c", 0x1F600), u"\U0001F600");
}

TEST(FormatStringTest, MismatchedMissingAndExtraArgumentsAreSafe) {
  // A mismatched argument prints nothing but is still used up, which leaves none for the %s.
  EXPECT_EQ(FormatString("%d and %s", "text"), " and ");
  EXPECT_EQ(FormatString("%s|%d", 12, 2.9), "12|2");
  EXPECT_EQ(FormatString("%s %s %d"), "  ");
  EXPECT_EQ(FormatString("only", 1, "two", 3.0), "only");
  EXPECT_EQ(FormatString("%f", "x"), "");
  int written = 0;
  EXPECT_EQ(FormatString("ab%ncd", &written), "abcd");
  // The %n conversion prints nothing and does not write through the pointer.
  EXPECT_EQ(written, 0);
}

TEST(FormatStringTest, UnknownOrCutConversionStaysAsWritten) {
  EXPECT_EQ(FormatString("%y %", 1), "%y %");
  EXPECT_EQ(FormatString("50%-"), "50%-");
}

// The list has one letter per argument read, with * for a width or precision taken from the
// arguments. Flags, sizes and %% add nothing, and a width too large to read gives a question mark.
TEST(FormatStringTest, ConversionsListWhatAFormatReads) {
  const struct {
    const char16_t* format;
    const char* conversions;
  } cases[] = {
      {u"%d分钟", "d"},
      {u"剩余%5ld分钟", "d"},
      {u"100%% %i", "i"},
      {u"分钟", ""},
      {u"%d:%02d", "dd"},
      {u"%s分钟", "s"},
      {u"%*d", "*d"},
      {u"%.*f", "*f"},
      {u"%y 50% %-", ""},
      {u"%n%d", "nd"},
      {u"%99999999999999999999d", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.format).toStdString());
    EXPECT_EQ(FormatConversions(c.format), c.conversions);
  }
}

TEST(FormatStringTest, LengthsAroundTheFirstBufferSize) {
  // Lengths just below, at and above 1024 would reveal a last character lost when the result
  // outgrows a buffer.
  for (size_t length : {size_t{1023}, size_t{1024}, size_t{1025}, size_t{5000}}) {
    const std::string text(length, 'x');
    EXPECT_EQ(FormatString("%s", text).size(), length);
    EXPECT_EQ(FormatWString(u"%s", text).size(), length);
  }
}

// The limit is 33554432 characters, and one more gives an empty result, not a shortened one. It
// applies to the whole text: each half fits, but together they exceed it by two.
TEST(FormatStringTest, TooLongResultIsEmpty) {
  EXPECT_EQ(FormatString("%33554432d", 1).size(), kMaxFormattedChars);
  EXPECT_EQ(FormatString("%33554433d", 1), "");
  EXPECT_EQ(FormatString("%*d", 40000000, 1), "");
  EXPECT_EQ(FormatString("%99999999999999999999d", 1), "");
  const std::string half(kMaxFormattedChars / 2 + 1, 'x');
  EXPECT_EQ(FormatString("%s%s", half, half), "");
}

TEST(FormatStringTest, IntoEmptiesTheTargetFirst) {
  std::string out = "old";
  EXPECT_EQ(&FormatStringInto(out, "%d-%d", 1, 2), &out);
  EXPECT_EQ(out, "1-2");
  // A result over the limit leaves the target empty, so the earlier "1-2" does not survive.
  FormatStringInto(out, "%33554433d", 1);
  EXPECT_EQ(out, "");
  std::u16string wide = u"old";
  FormatWStringInto(wide, u"%s", "new");
  EXPECT_EQ(wide, u"new");
}

}  // namespace
