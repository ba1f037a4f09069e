#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/format_arg.h"

// Text helpers shared by the whole program. Narrow strings hold UTF-8 unless a
// caller says otherwise; wide strings hold UTF-16.

// The most characters a formatted text may have; a longer one fails.
constexpr size_t kMaxFormattedChars = 33554432;

// printf-style formatting over typed arguments, one formatter for both widths.
// "%s" (and "%S", "%ls", "%hs") takes any text argument, narrow or wide, and
// converts it to the result's width; "%I64d" is "%lld". A conversion that does
// not match its argument, a missing argument or "%n" writes nothing; extra
// arguments are ignored. These append to `out` and return false (appending
// nothing) when the text would exceed kMaxFormattedChars.
bool AppendFormatted(std::string& out, std::string_view format, const FormatArg* args,
                     size_t count);
bool AppendFormatted(std::u16string& out, std::u16string_view format, const FormatArg* args,
                     size_t count);

template <typename... Args>
std::string FormatString(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  std::string out;
  AppendFormatted(out, format, list, sizeof...(Args));
  return out;
}

template <typename... Args>
std::u16string FormatWString(std::u16string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  std::u16string out;
  AppendFormatted(out, format, list, sizeof...(Args));
  return out;
}

template <typename... Args>
std::string& FormatStringInto(std::string& out, std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  out.clear();
  AppendFormatted(out, format, list, sizeof...(Args));
  return out;
}

template <typename... Args>
std::u16string& FormatWStringInto(std::u16string& out, std::u16string_view format,
                                  const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg()};
  out.clear();
  AppendFormatted(out, format, list, sizeof...(Args));
  return out;
}

// The conversion letters of a printf-style format in order, as the formatters
// above read it: "%%" and a '%' that starts no conversion are left out, and a
// '*' width or precision (which takes an argument too) gives a '*' before its
// letter. So a format that takes exactly one integer gives "d" or "i".
std::string FormatConversions(std::u16string_view format);

// ASCII 'A'-'Z' to 'a'-'z' in place; every other unit stays.
void LowerString(std::string& text);
void LowerStringW(std::u16string& text);

// Two lower-case hexadecimal digits a byte.
std::string BytesToHex(const void* data, size_t length);

// Replaces every non-overlapping occurrence, left to right; returns the count.
int ReplaceAll(std::string_view find, std::string_view replacement, std::string& text);
int ReplaceAllW(std::u16string_view find, std::u16string_view replacement, std::u16string& text);

// Appends the texts between delimiters, empty ones included.
void SplitString(std::string_view input, std::string_view delimiter,
                 std::vector<std::string>& pieces);
void SplitStringW(std::u16string_view input, std::u16string_view delimiter,
                  std::vector<std::u16string>& pieces);

// The runs between any of the delimiter characters, empty runs dropped.
std::list<std::string> SplitStringToList(const char* text, const char* delimiters);
int TokenizeToList(std::string_view input, std::string_view delimiters,
                   std::list<std::string>& pieces);

// Strict conversions: ill-formed UTF-8, or a text ending in a high surrogate,
// gives the empty string.
std::string UTF16ToUTF8(std::u16string_view text);
std::u16string UTF8ToUTF16(std::string_view text);
std::u16string UTF8ToUTF16(const char* data, size_t length);

std::string IntToString(int32_t value);
std::u16string IntToStringW(int32_t value);
std::string UintToString(uint32_t value);
std::string Int64ToString(int64_t value);
std::u16string Int64ToStringW(int64_t value);
std::string Uint64ToString(uint64_t value);
std::u16string Uint64ToStringW(uint64_t value);
// "%lf": six digits after the point.
std::string DoubleToString(double value);

// Decimal text to numbers. Leading white space is skipped but makes the result
// false; an overflow stores the bound and returns false; parsing stops at the
// first non-digit with false, keeping the value read so far. The unsigned parse
// takes no sign but '+'.
bool StringToInt(std::string_view text, int32_t* value);
bool StringToIntW(std::u16string_view text, int32_t* value);
bool StringToInt64(std::string_view text, int64_t* value);
bool StringToInt64W(std::u16string_view text, int64_t* value);
bool StringToUint64(std::string_view text, uint64_t* value);
// One "%lf" value after optional white space; the rest of the text is ignored.
bool StringToDouble(std::string_view text, double* value);
