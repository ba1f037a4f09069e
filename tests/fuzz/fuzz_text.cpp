/*
 * Runs text helpers on arbitrary bytes and compares what they return with an independent model.
 * Conversions between UTF-8 and UTF-16 must agree with a separate validity check and survive the
 * trip back, parsed numbers must print as the canonical form of their input, and replacement must
 * match a search loop written here. Formatting has no model, so only its output length is bounded.
 * A broken expectation traps, which the fuzzer reports as a crash together with the input.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/string_util.h"

// The first byte picks the function under test; the rest is its input.
namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// Reference check of well-formed UTF-8, written from the code-point ranges
// rather than the byte table the converter uses.
bool IsWellFormedUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t code_point = 0;
    // Smallest value that needs this length. A lower result is an overlong form: C0 80 decodes to
    // 0, below 0x80, and is refused.
    uint32_t minimum = 0;
    if (lead < 0x80) {
      length = 1;
      code_point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code_point = lead & 0x1F;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code_point = lead & 0x0F;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code_point = lead & 0x07;
      minimum = 0x10000;
    } else {
      return false;
    }
    // Guards the reads of text[i + k] below when the text ends inside a sequence.
    if (text.size() - i < length) {
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0) != 0x80) {
        return false;
      }
      // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
      code_point = (code_point << 6) | (byte & 0x3F);
    }
    if (code_point < minimum || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

bool HasLoneSurrogate(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Steps over the low half of a proper pair, which the next branch would otherwise count as
      // lone.
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

void Utf8ToUtf16(const std::string& input) {
  const std::u16string wide = UTF8ToUTF16(input);
  // An empty result for non-empty input means refusal, so it must occur exactly when the input is
  // ill-formed.
  Check(input.empty() || wide.empty() == !IsWellFormedUtf8(input));
  if (!wide.empty()) {
    Check(UTF16ToUTF8(wide) == input);
  }
}

void Utf16ToUtf8(const std::string& input) {
  // Two bytes make one unit, low byte first (2D 4E gives 0x4E2D); an odd last byte is dropped.
  std::u16string wide(input.size() / 2, u'\0');
  for (size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(input[2 * i]) |
                                    static_cast<unsigned char>(input[2 * i + 1]) << 8);
  }
  const std::string narrow = UTF16ToUTF8(wide);
  const bool ends_in_high = !wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF;
  // A high surrogate at the very end empties the whole result, while lone surrogates elsewhere are
  // still converted.
  Check(narrow.empty() == (wide.empty() || ends_in_high));
  if (!narrow.empty()) {
    // Lone surrogates come out in their three-byte form, which is not well-formed.
    Check(UTF8ToUTF16(narrow) == (HasLoneSurrogate(wide) ? std::u16string() : wide));
  }
}

void Format(const std::string& format) {
  const std::u16string wide_format(format.begin(), format.end());
  const std::u16string wide_arg = u"\u4e2d\U0001F600";
  const char* null_text = nullptr;
  // The arguments are fixed and the format is arbitrary, so specifiers may disagree with them in
  // type and number.
  const std::string narrow = FormatString(format, 42, INT64_MIN, 2.5, "text", wide_arg, 'c',
                                          null_text, uint16_t{65535}, -7);
  const std::u16string wide = FormatWString(wide_format, -3, "narrow", wide_arg, 1e300,
                                            uint64_t{18446744073709551615ULL}, nullptr);
  Check(narrow.size() <= kMaxFormattedChars && wide.size() <= kMaxFormattedChars);
  // With no arguments at all, every specifier in the format lacks its value.
  FormatString(format);
}

// The expected text of a successful parse: no '+', no leading zeros, no "-0".
std::string Canonical(std::string text) {
  if (!text.empty() && text[0] == '+') {
    text.erase(0, 1);
  }
  const bool negative = !text.empty() && text[0] == '-';
  std::string digits = text.substr(negative ? 1 : 0);
  const size_t first = digits.find_first_not_of('0');
  // All zeros, or no digits, become "0"; "-007" ends as "-7" and "-0" as "0".
  digits = first == std::string::npos ? "0" : digits.substr(first);
  return negative && digits != "0" ? "-" + digits : digits;
}

void ParseNumbers(const std::string& input) {
  int32_t value32 = 0;
  // A refused parse proves nothing here; only accepted input is compared with its printed value.
  if (StringToInt(input, &value32)) {
    Check(IntToString(value32) == Canonical(input));
  }
  int64_t value64 = 0;
  if (StringToInt64(input, &value64)) {
    Check(Int64ToString(value64) == Canonical(input));
  }
  uint64_t unsigned64 = 0;
  if (StringToUint64(input, &unsigned64)) {
    Check(Uint64ToString(unsigned64) == Canonical(input));
  }
  int64_t wide64 = 0;
  const std::u16string wide = UTF8ToUTF16(input);
  if (!wide.empty() && StringToInt64W(wide, &wide64)) {
    Check(Int64ToString(wide64) == Canonical(input));
  }
  double number = 0;
  // The result is not compared; the call only has to return.
  StringToDouble(input, &number);
}

void Replace(const std::string& input) {
  const size_t first = input.find('\0');
  // Passes npos on instead of searching from npos + 1, which would wrap to 0.
  const size_t second = first == std::string::npos ? first : input.find('\0', first + 1);
  if (second == std::string::npos) {
    return;
  }
  // The input is find, zero byte, replacement, zero byte, text: "a", "o", "banana" expects
  // "bonono" and a count of 3.
  const std::string find = input.substr(0, first);
  const std::string replacement = input.substr(first + 1, second - first - 1);
  std::string text = input.substr(second + 1);
  std::string expected;
  int expected_count = 0;
  if (find.empty()) {
    expected = text;
  } else {
    size_t pos = 0;
    // The search resumes after each hit, so matches never overlap and inserted text is not
    // searched again: "aa" occurs once in "aaa".
    for (size_t hit = text.find(find); hit != std::string::npos; hit = text.find(find, pos)) {
      expected.append(text, pos, hit - pos).append(replacement);
      pos = hit + find.size();
      ++expected_count;
    }
    expected.append(text, pos, std::string::npos);
  }
  // ReplaceAll edits text in place, so the expected string has to be built before this call.
  Check(ReplaceAll(find, replacement, text) == expected_count);
  Check(text == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      Utf8ToUtf16(input);
      break;
    case 1:
      Utf16ToUtf8(input);
      break;
    case 2:
      Format(input);
      break;
    case 3:
      ParseNumbers(input);
      break;
    default:
      Replace(input);
      break;
  }
  return 0;
}
