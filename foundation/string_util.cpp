/*
 * Lower-cases, replaces, splits and converts narrow and wide text, and turns numbers into decimal
 * text and back. Where a function has a narrow and a wide form, both end in one template in the
 * unnamed namespace, so a change to that template alters both widths. No mutable state is kept
 * between calls. Failure shows in the result: the UTF converters drop what they have built and
 * return an empty string, while the parsers return false.
 */
#include "foundation/string_util.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include <QChar>

#include "foundation/c_locale_scope.h"

namespace {

// Bytes of a multi-byte UTF-8 sequence are all 0x80 or above and never fall between 'A' and 'Z',
// so such text passes through unharmed and the length stays the same.
template <typename String>
void LowerAscii(String& text) {
  for (auto& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<typename String::value_type>(c - 'A' + 'a');
    }
  }
}

// Copies data[read, end) to data[write, ...), replacing each occurrence of `find`;
// returns the end of what was written. `write` never overtakes `read`.
template <typename CharT>
size_t Rebuild(CharT* data, size_t read, size_t end, size_t write,
               std::basic_string_view<CharT> find, std::basic_string_view<CharT> replacement,
               int& count) {
  while (read < end) {
    // The length test must come first, or memcmp could read beyond `end` near the tail.
    if (end - read >= find.size() &&
        std::memcmp(data + read, find.data(), find.size() * sizeof(CharT)) == 0) {
      // This may overwrite the match just compared but no unread text, because write +
      // replacement.size() never exceeds read + find.size().
      std::memmove(data + write, replacement.data(), replacement.size() * sizeof(CharT));
      write += replacement.size();
      read += find.size();
      ++count;
    } else {
      data[write++] = data[read++];
    }
  }
  return write;
}

// Neither view may point into `text`: the buffer is overwritten during the rebuild and can move
// when it grows. An empty `find` or `text` changes nothing and returns 0.
template <typename CharT>
int ReplaceAllIn(std::basic_string_view<CharT> find, std::basic_string_view<CharT> replacement,
                 std::basic_string<CharT>& text) {
  using String = std::basic_string<CharT>;
  if (find.empty() || text.empty()) {
    return 0;
  }
  const size_t old_size = text.size();
  int count = 0;
  // A replacement that is no longer than the match fits in place in one pass, and the text is then
  // cut to what was written: "a--b" with "--" to "-" writes three units and shrinks to 3.
  if (replacement.size() <= find.size()) {
    text.resize(Rebuild(&text[0], 0, old_size, 0, find, replacement, count));
    return count;
  }
  int occurrences = 0;
  // Counting must step as Rebuild does, left to right and past each whole match, because the new
  // size rests on it. In "aaa", "aa" counts once.
  for (size_t pos = text.find(find.data(), 0, find.size()); pos != String::npos;
       pos = text.find(find.data(), pos + find.size(), find.size())) {
    ++occurrences;
  }
  if (occurrences == 0) {
    return 0;
  }
  // Grow once, park the original text at the end and rebuild from the front.
  const size_t new_size = old_size + occurrences * (replacement.size() - find.size());
  text.resize(new_size);
  // Replacing "b" with "xyz" in "abab" gives old_size 4, new_size 8 and shift 4, which is the lead
  // that reading has over writing.
  const size_t shift = new_size - old_size;
  std::memmove(&text[0] + shift, &text[0], old_size * sizeof(CharT));
  // Each replacement uses up part of that lead. In the example it goes from 4 to 2 to 0, so
  // writing ends exactly at new_size and no second resize is needed.
  Rebuild(&text[0], shift, new_size, 0, find, replacement, count);
  return count;
}

// Appends to `pieces` without clearing it. A text with n delimiters gives n + 1 pieces, so "a,,b"
// gives "a", "" and "b", and an empty input gives one empty piece.
template <typename CharT>
void Split(std::basic_string_view<CharT> input, std::basic_string_view<CharT> delimiter,
           std::vector<std::basic_string<CharT>>& pieces) {
  // An empty delimiter would be found at `start` again and again without moving on, so the input
  // is kept whole instead.
  if (delimiter.empty()) {
    pieces.emplace_back(input);
    return;
  }
  size_t start = 0;
  while (true) {
    const size_t end = input.find(delimiter, start);
    if (end == std::basic_string_view<CharT>::npos) {
      pieces.emplace_back(input.substr(start));
      return;
    }
    pieces.emplace_back(input.substr(start, end - start));
    start = end + delimiter.size();
  }
}

// Does no checking of its own; the caller must pass at most 0x10FFFF. Each following byte carries
// six bits, so 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Length of the well-formed sequence at `i` and the range its second byte must
// lie in (the Unicode Standard's table); 0 for a byte that cannot begin one.
size_t SequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
  // The usual range of a second byte, narrowed below for four leads. E0 and F0 raise the lower
  // bound to shut out overlong forms, ED lowers the upper one to shut out surrogates, and F4
  // lowers it to stop at 0x10FFFF.
  low = 0x80;
  high = 0xBF;
  if (lead < 0x80)
    return 1;
  // C0 and C1 are left out because they could only encode values below 0x80, which must take one
  // byte.
  if (InRange(lead, 0xC2, 0xDF))
    return 2;
  if (lead == 0xE0)
    low = 0xA0;
  if (lead == 0xED)
    high = 0x9F;
  if (InRange(lead, 0xE0, 0xEF))
    return 3;
  if (lead == 0xF0)
    low = 0x90;
  if (lead == 0xF4)
    high = 0x8F;
  if (InRange(lead, 0xF0, 0xF4))
    return 4;
  return 0;
}

template <typename String, typename T>
String DecimalText(T value) {
  using Unsigned = std::make_unsigned_t<T>;
  // The magnitude as unsigned, so the most negative value is written in full.
  Unsigned magnitude = static_cast<Unsigned>(value);
  const bool negative = value < 0;
  if (negative) {
    // Unsigned subtraction wraps, so -2147483648 gives the magnitude 2147483648, which int32_t
    // itself cannot hold.
    magnitude = static_cast<Unsigned>(Unsigned{0} - magnitude);
  }
  // Room for the 20 digits of the largest uint64_t, or 19 digits and a sign for int64_t. Digits
  // come out lowest first, so the buffer is filled from its end.
  typename String::value_type buffer[24];
  size_t pos = sizeof(buffer) / sizeof(buffer[0]);
  // The body runs at least once so that zero is written as "0".
  do {
    buffer[--pos] = static_cast<typename String::value_type>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) {
    buffer[--pos] = '-';
  }
  return String(buffer + pos, sizeof(buffer) / sizeof(buffer[0]) - pos);
}

bool IsNarrowSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Accepts Unicode spaces such as U+3000 too, while the narrow test knows only the six ASCII ones.
bool IsWideSpace(char16_t c) { return QChar(c).isSpace(); }

// With a non-null `value`, something is stored even when the result is false, so callers must look
// at the result to tell a full parse from a partial one. " 42" stores 42 and "12a" stores 12, both
// with false.
template <typename T, typename CharT, typename IsSpace>
bool ParseInteger(std::basic_string_view<CharT> text, T* value, IsSpace is_space) {
  if (!value) {
    return false;
  }
  bool clean = true;
  size_t i = 0;
  while (i < text.size() && is_space(text[i])) {
    clean = false;
    ++i;
  }
  bool negative = false;
  // For an unsigned T a '-' is not consumed here; the digit loop then stops on it and leaves 0
  // with false.
  if (i < text.size() && (text[i] == '+' || (text[i] == '-' && std::is_signed_v<T>))) {
    negative = text[i] == '-';
    ++i;
  }
  *value = 0;
  // Reached by empty text, by white space alone and by a sign with nothing after it; the stored
  // value is 0.
  if (i == text.size()) {
    return false;
  }
  constexpr T kMax = std::numeric_limits<T>::max();
  [[maybe_unused]] constexpr T kMin = std::numeric_limits<T>::min();
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
    const T digit = static_cast<T>(text[i] - '0');
    if constexpr (std::is_signed_v<T>) {
      if (negative) {
        // Negative numbers are built downwards so that the minimum can be reached: for int32_t the
        // last digit after -214748364 may be 8, where the positive side allows 7. The test comes
        // before the multiplication because signed overflow is undefined.
        if (*value < kMin / 10 || (*value == kMin / 10 && digit > -(kMin % 10))) {
          *value = kMin;
          return false;
        }
        *value = static_cast<T>(*value * 10 - digit);
        continue;
      }
    }
    if (*value > kMax / 10 || (*value == kMax / 10 && digit > kMax % 10)) {
      *value = kMax;
      return false;
    }
    *value = static_cast<T>(*value * 10 + digit);
  }
  return clean;
}

template <typename T>
bool ParseNarrow(std::string_view text, T* value) {
  return ParseInteger(text, value, IsNarrowSpace);
}

template <typename T>
bool ParseWide(std::u16string_view text, T* value) {
  return ParseInteger(text, value, IsWideSpace);
}

}  // namespace

void LowerString(std::string& text) { LowerAscii(text); }

void LowerStringW(std::u16string& text) { LowerAscii(text); }

// The high half of each byte comes first, so 0x3F gives "3f". Reading through unsigned char keeps
// the shifted value within 0 to 15 as an index.
std::string BytesToHex(const void* data, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string hex;
  hex.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0x0F];
  }
  return hex;
}

int ReplaceAll(std::string_view find, std::string_view replacement, std::string& text) {
  return ReplaceAllIn(find, replacement, text);
}

int ReplaceAllW(std::u16string_view find, std::u16string_view replacement, std::u16string& text) {
  return ReplaceAllIn(find, replacement, text);
}

void SplitString(std::string_view input, std::string_view delimiter,
                 std::vector<std::string>& pieces) {
  Split(input, delimiter, pieces);
}

void SplitStringW(std::u16string_view input, std::u16string_view delimiter,
                  std::vector<std::u16string>& pieces) {
  Split(input, delimiter, pieces);
}

std::list<std::string> SplitStringToList(const char* text, const char* delimiters) {
  std::list<std::string> pieces;
  // A null `text` gives an empty list.
  if (text) {
    TokenizeToList(text, delimiters ? delimiters : "", pieces);
  }
  return pieces;
}

// `delimiters` is a set of single characters, not one string: ",;" splits "a,;b" into "a" and "b".
// `pieces` is cleared first, unlike in SplitString, so `input` must not view a string held in it.
int TokenizeToList(std::string_view input, std::string_view delimiters,
                   std::list<std::string>& pieces) {
  pieces.clear();
  size_t start = input.find_first_not_of(delimiters);
  while (start != std::string_view::npos) {
    const size_t end = input.find_first_of(delimiters, start);
    pieces.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    start = end == std::string_view::npos ? end : input.find_first_not_of(delimiters, end);
  }
  return static_cast<int>(pieces.size());
}

std::string UTF16ToUTF8(std::u16string_view text) {
  std::string out;
  // Three bytes a unit is the worst case, as a surrogate pair takes four bytes for two units.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit)) {
      if (i + 1 == text.size()) {
        return std::string();
      }
      if (IsLowSurrogate(text[i + 1])) {
        // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        AppendUtf8(out, 0x10000 + ((unit - 0xD800u) << 10) + (text[i + 1] - 0xDC00u));
        ++i;
        continue;
      }
    }
    // A lone surrogate is written as the three-byte form of its own value.
    AppendUtf8(out, unit);
  }
  return out;
}

std::u16string UTF8ToUTF16(std::string_view text) {
  std::u16string out;
  // Enough in every case, since no sequence gives more UTF-16 units than it has bytes.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    unsigned char low = 0;
    unsigned char high = 0;
    const size_t length = SequenceLength(lead, low, high);
    // Checking the remaining length here lets the loop below read text[i + k] without a bounds
    // test.
    if (length == 0 || text.size() - i < length) {
      return std::u16string();
    }
    if (length == 1) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte: five for length 2, four for length 3 and three for
    // length 4.
    uint32_t code_point = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      // Only the second byte has a range that depends on the lead; later ones take the full 0x80
      // to 0xBF.
      if (k == 1 ? !InRange(byte, low, high) : !InRange(byte, 0x80, 0xBF)) {
        return std::u16string();
      }
      code_point = (code_point << 6) | (byte & 0x3F);
    }
    if (code_point >= 0x10000) {
      // Values above 0xFFFF need two units: 0x1F600 leaves 0xF600, which splits into D83D and
      // DE00.
      code_point -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code_point >> 10));
      out += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
    } else {
      out += static_cast<char16_t>(code_point);
    }
    i += length;
  }
  return out;
}

std::u16string UTF8ToUTF16(const char* data, size_t length) {
  if (!data) {
    return std::u16string();
  }
  return UTF8ToUTF16(std::string_view(data, length));
}

std::string IntToString(int32_t value) { return DecimalText<std::string>(value); }
std::u16string IntToStringW(int32_t value) { return DecimalText<std::u16string>(value); }
std::string UintToString(uint32_t value) { return DecimalText<std::string>(value); }
std::string Int64ToString(int64_t value) { return DecimalText<std::string>(value); }
std::u16string Int64ToStringW(int64_t value) { return DecimalText<std::u16string>(value); }
std::string Uint64ToString(uint64_t value) { return DecimalText<std::string>(value); }
std::u16string Uint64ToStringW(uint64_t value) { return DecimalText<std::u16string>(value); }

std::string DoubleToString(double value) { return FormatString("%lf", value); }

bool StringToInt(std::string_view text, int32_t* value) { return ParseNarrow(text, value); }
bool StringToIntW(std::u16string_view text, int32_t* value) { return ParseWide(text, value); }
bool StringToInt64(std::string_view text, int64_t* value) { return ParseNarrow(text, value); }
bool StringToInt64W(std::u16string_view text, int64_t* value) { return ParseWide(text, value); }
bool StringToUint64(std::string_view text, uint64_t* value) { return ParseNarrow(text, value); }

// Unlike the integer parsers, this leaves `*value` untouched on failure and accepts trailing text,
// so "12.5kg" gives 12.5 and true.
bool StringToDouble(std::string_view text, double* value) {
  if (text.empty() || !value) {
    return false;
  }
  // strtod needs a terminated string, which a view does not promise.
  const std::string copy(text);
  // strtod takes its decimal point from the current locale, so this object has to live until the
  // call is done.
  CLocaleScope locale;
  char* end = nullptr;
  const double parsed = std::strtod(copy.c_str(), &end);
  // An unmoved `end` means that no number was found.
  if (end == copy.c_str()) {
    return false;
  }
  *value = parsed;
  return true;
}
