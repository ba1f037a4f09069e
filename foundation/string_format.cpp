// The printf-style formatter behind FormatString and FormatWString.

#include <cstdio>

#include "foundation/c_locale_scope.h"
#include "foundation/string_util.h"

namespace {

// Only kChar and kShort change a value; kLong records that a long prefix was read, while the
// argument keeps its own size.
enum class Length { kDefault, kChar, kShort, kLong };

// One parsed conversion. ParseSpec fills everything but the conversion letter, which Format sets
// afterwards; a width of 0 means none, while a precision of 0 counts when has_precision is set.
struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  size_t width = 0;
  bool has_precision = false;
  size_t precision = 0;
  Length length = Length::kDefault;
  char conversion = 0;
};

// Runs snprintf twice, first to measure and then to write. The locale object lives across both
// calls, so the measured size also fits the written text.
template <typename... T>
std::string CFormat(const std::string& spec, T... values) {
  CLocaleScope locale;
  const int size = std::snprintf(nullptr, 0, spec.c_str(), values...);
  // Covers a failed call as well as a result with no characters, such as the value 0 with
  // precision 0.
  if (size <= 0) {
    return std::string();
  }
  // The extra byte takes the terminator snprintf writes; the resize below removes it again.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(&text[0], text.size(), spec.c_str(), values...);
  text.resize(static_cast<size_t>(size));
  return text;
}

// Rebuilds a spec for snprintf from parsed parts. A '*' is already a number by now, so the value
// is the only argument left to pass: left, width 8, precision 2 and 'f' give "%-8.2f".
std::string CSpec(const Spec& spec, const char* length, char conversion) {
  std::string text = "%";
  if (spec.left)
    text += '-';
  if (spec.plus)
    text += '+';
  if (spec.space)
    text += ' ';
  if (spec.alternate)
    text += '#';
  if (spec.zero)
    text += '0';
  if (spec.width > 0)
    text += std::to_string(spec.width);
  if (spec.has_precision) {
    text += '.';
    text += std::to_string(spec.precision);
  }
  text += length;
  text += conversion;
  return text;
}

// Integers keep the width of their own type; "h" and "hh" narrow them as printf does.
int64_t SignedValue(const FormatArg& arg, Length length) {
  if (arg.type() == FormatArg::Type::kDouble) {
    const double d = arg.double_value();
    // Written as a negation so that NaN, which fails both comparisons, also gives 0. Converting a
    // double outside the int64_t range is undefined behaviour.
    if (!(d > -9.2e18 && d < 9.2e18)) {
      return 0;
    }
    return static_cast<int64_t>(d);
  }
  const uint64_t bits = arg.type() == FormatArg::Type::kPointer
                            ? reinterpret_cast<uintptr_t>(arg.pointer())
                            : arg.unsigned_value();
  // "hh" and "h" override the argument's size, and other prefixes do not, so "%lld" with a 4-byte
  // int still reads 4 bytes.
  const size_t size = length == Length::kChar                   ? 1
                      : length == Length::kShort                ? 2
                      : arg.type() == FormatArg::Type::kPointer ? sizeof(void*)
                                                                : arg.size();
  // The narrowing casts drop the high bits and extend the sign: 300 with "hh" is 0x12C, keeps 0x2C
  // and prints 44.
  switch (size) {
    case 1:
      return static_cast<int8_t>(bits);
    case 2:
      return static_cast<int16_t>(bits);
    case 4:
      return static_cast<int32_t>(bits);
    default:
      return static_cast<int64_t>(bits);
  }
}

// Undoes the sign extension of SignedValue by masking to the same size: a 4-byte -1 under "%x"
// gives ffffffff, not sixteen f's. Doubles skip the mask and keep all 64 bits.
uint64_t UnsignedValue(const FormatArg& arg, Length length) {
  const int64_t value = SignedValue(arg, length);
  if (arg.type() == FormatArg::Type::kDouble) {
    return static_cast<uint64_t>(value);
  }
  const size_t size = length == Length::kChar                   ? 1
                      : length == Length::kShort                ? 2
                      : arg.type() == FormatArg::Type::kPointer ? sizeof(void*)
                                                                : arg.size();
  const uint64_t bits = static_cast<uint64_t>(value);
  // Shifting a 64-bit value by 64 is undefined, so 8-byte values bypass the mask.
  return size >= 8 ? bits : bits & ((uint64_t{1} << (size * 8)) - 1);
}

bool IsNumber(const FormatArg& arg) {
  return arg.type() == FormatArg::Type::kSigned || arg.type() == FormatArg::Type::kUnsigned ||
         arg.type() == FormatArg::Type::kDouble || arg.type() == FormatArg::Type::kPointer;
}

// Text arguments give an empty result, and Convert adds no padding to it. The prefix passed on is
// "ll" whatever the format said, because the value has been widened to 64 bits and the original
// length is already applied.
std::string FormatInteger(const Spec& spec, const FormatArg& arg) {
  if (!IsNumber(arg)) {
    return std::string();
  }
  if (spec.conversion == 'd' || spec.conversion == 'i') {
    return CFormat(CSpec(spec, "ll", 'd'), static_cast<long long>(SignedValue(arg, spec.length)));
  }
  return CFormat(CSpec(spec, "ll", spec.conversion),
                 static_cast<unsigned long long>(UnsignedValue(arg, spec.length)));
}

// Integers are converted to double first, since snprintf would misread an integer passed for a
// floating conversion. The length is left out for the same reason: the value passed is a double
// even for "%Lf".
std::string FormatFloat(const Spec& spec, const FormatArg& arg) {
  double value = 0;
  switch (arg.type()) {
    case FormatArg::Type::kDouble:
      value = arg.double_value();
      break;
    case FormatArg::Type::kSigned:
      value = static_cast<double>(arg.signed_value());
      break;
    case FormatArg::Type::kUnsigned:
      value = static_cast<double>(arg.unsigned_value());
      break;
    default:
      return std::string();
  }
  return CFormat(CSpec(spec, "", spec.conversion), value);
}

// Flags, width and precision are not passed to snprintf here; Convert pads the result afterwards.
std::string FormatPointer(const FormatArg& arg) {
  if (!IsNumber(arg) || arg.type() == FormatArg::Type::kDouble) {
    return std::string();
  }
  const void* pointer =
      arg.type() == FormatArg::Type::kPointer
          ? arg.pointer()
          : reinterpret_cast<const void*>(static_cast<uintptr_t>(arg.unsigned_value()));
  return CFormat("%p", pointer);
}

// Copies each byte to one unit, which is right for ASCII only; other text has to go through
// UTF8ToUTF16.
std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

void AppendAscii(std::string& out, const std::string& ascii) { out += ascii; }
void AppendAscii(std::u16string& out, const std::string& ascii) { out += Widen(ascii); }

// A text argument in the result's width.
std::string TextIn(const FormatArg& arg, const std::string*) {
  if (arg.type() == FormatArg::Type::kWide) {
    return UTF16ToUTF8(arg.wide());
  }
  return std::string(arg.narrow());
}

std::u16string TextIn(const FormatArg& arg, const std::u16string*) {
  if (arg.type() == FormatArg::Type::kNarrow) {
    return UTF8ToUTF16(arg.narrow());
  }
  return std::u16string(arg.wide());
}

// A precision never splits a character.
void CutTo(std::string& text, size_t length) {
  if (text.size() <= length) {
    return;
  }
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to where that
  // character starts. "aé" is 61 C3 A9; a cut at 2 would land on A9 and becomes 1, leaving "a".
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    --length;
  }
  text.resize(length);
}

void CutTo(std::u16string& text, size_t length) {
  if (text.size() <= length) {
    return;
  }
  // A high surrogate at the end would lose its partner, so it is dropped as well.
  if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) {
    --length;
  }
  text.resize(length);
}

void AppendCodePoint(std::u16string& out, uint32_t code_point) {
  if (code_point <= 0xFFFF) {
    out += static_cast<char16_t>(code_point);
  } else if (code_point <= 0x10FFFF) {
    // Builds a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D and
    // lower ten bits DE00. Values above 0x10FFFF append nothing.
    code_point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code_point >> 10));
    out += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
  }
}

void AppendCodePoint(std::string& out, uint32_t code_point) {
  std::u16string units;
  AppendCodePoint(units, code_point);
  out += UTF16ToUTF8(units);
}

template <typename String>
String FormatText(const Spec& spec, const FormatArg& arg) {
  String text;
  if (arg.type() == FormatArg::Type::kNarrow || arg.type() == FormatArg::Type::kWide) {
    if (arg.is_null_text()) {
      AppendAscii(text, "(null)");
    } else {
      // The null pointer is never read; its type only picks the TextIn overload for the result's
      // width.
      text = TextIn(arg, static_cast<const String*>(nullptr));
    }
  } else if (arg.type() == FormatArg::Type::kSigned) {
    AppendAscii(text, std::to_string(arg.signed_value()));
  } else if (arg.type() == FormatArg::Type::kUnsigned) {
    AppendAscii(text, std::to_string(arg.unsigned_value()));
  } else {
    return text;
  }
  // Applies to numbers and "(null)" too: 12345 under "%.3s" gives "123".
  if (spec.has_precision) {
    CutTo(text, spec.precision);
  }
  return text;
}

template <typename String>
String FormatChar(const FormatArg& arg) {
  String text;
  if (arg.type() != FormatArg::Type::kSigned && arg.type() != FormatArg::Type::kUnsigned) {
    return text;
  }
  if (arg.size() == 1) {
    // A char is a byte of its own, as printf writes it.
    text +=
        static_cast<typename String::value_type>(static_cast<unsigned char>(arg.unsigned_value()));
  } else {
    // Wider integers are code points, so 0x20AC becomes one UTF-16 unit or three UTF-8 bytes.
    AppendCodePoint(text, static_cast<uint32_t>(arg.unsigned_value()));
  }
  return text;
}

// Width counts code units, not visible characters, and the fill is spaces even when the zero flag
// is set.
template <typename String>
void Pad(String& text, const Spec& spec) {
  if (text.size() >= spec.width) {
    return;
  }
  const size_t fill = spec.width - text.size();
  if (spec.left) {
    text.append(fill, ' ');
  } else {
    text.insert(0, fill, ' ');
  }
}

// Without any digit it succeeds with 0, which is how "%.f" gets precision 0. Checking the limit
// after each digit stops a long run of digits before the number can overflow.
template <typename CharT>
bool ParseNumber(std::basic_string_view<CharT> format, size_t& i, size_t& number) {
  number = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    number = number * 10 + static_cast<size_t>(format[i] - '0');
    if (number > kMaxFormattedChars) {
      return false;
    }
    ++i;
  }
  return true;
}

// A '*' takes its value from the next argument; a missing or non-integer one counts as 0.
int64_t StarValue(const FormatArg* args, size_t count, size_t& next) {
  if (next >= count) {
    return 0;
  }
  // The argument is used up even when its type does not fit, so the ones after it stay in step
  // with the format.
  const FormatArg& arg = args[next++];
  if (arg.type() != FormatArg::Type::kSigned && arg.type() != FormatArg::Type::kUnsigned) {
    return 0;
  }
  return SignedValue(arg, Length::kDefault);
}

template <typename CharT>
bool Matches(std::basic_string_view<CharT> format, size_t i, const char* text) {
  for (; *text; ++text, ++i) {
    if (i >= format.size() || format[i] != static_cast<CharT>(*text)) {
      return false;
    }
  }
  return true;
}

template <typename CharT>
void ParseLength(std::basic_string_view<CharT> format, size_t& i, Spec& spec) {
  // Longer prefixes are tried before their first letter alone; otherwise "ll" would leave an 'l',
  // and "I64" a '6', where the conversion letter is expected.
  if (Matches(format, i, "hh")) {
    spec.length = Length::kChar;
    i += 2;
  } else if (Matches(format, i, "I64") || Matches(format, i, "I32")) {
    spec.length = Length::kLong;
    i += 3;
  } else if (Matches(format, i, "ll")) {
    spec.length = Length::kLong;
    i += 2;
  } else if (Matches(format, i, "h")) {
    spec.length = Length::kShort;
    ++i;
  } else if (i < format.size()) {
    switch (format[i]) {
      case 'l':
      case 'L':
      case 'q':
      case 'j':
      case 'z':
      case 't':
      case 'I':
      case 'w':
        spec.length = Length::kLong;
        ++i;
        break;
      default:
        break;
    }
  }
}

// Parses the flags, width, precision and length after a '%' at `i`; false when
// a number in it is out of range.
template <typename CharT>
bool ParseSpec(std::basic_string_view<CharT> format, size_t& i, const FormatArg* args, size_t count,
               size_t& next, Spec& spec) {
  // Flags may come in any order or repeat. A leading 0 is taken here, so "05" means zero fill with
  // width 5.
  for (; i < format.size(); ++i) {
    const CharT c = format[i];
    if (c == '-') {
      spec.left = true;
    } else if (c == '+') {
      spec.plus = true;
    } else if (c == ' ') {
      spec.space = true;
    } else if (c == '#') {
      spec.alternate = true;
    } else if (c == '0') {
      spec.zero = true;
    } else {
      break;
    }
  }
  if (i < format.size() && format[i] == '*') {
    ++i;
    const int64_t width = StarValue(args, count, next);
    // The range is checked before the sign is turned, so the negation below cannot overflow.
    if (width < -static_cast<int64_t>(kMaxFormattedChars) ||
        width > static_cast<int64_t>(kMaxFormattedChars)) {
      return false;
    }
    // A negative '*' width means left alignment: -8 becomes width 8 with the left flag.
    spec.left = spec.left || width < 0;
    spec.width = static_cast<size_t>(width < 0 ? -width : width);
  } else if (!ParseNumber(format, i, spec.width)) {
    return false;
  }
  if (i < format.size() && format[i] == '.') {
    ++i;
    spec.has_precision = true;
    if (i < format.size() && format[i] == '*') {
      ++i;
      const int64_t precision = StarValue(args, count, next);
      if (precision > static_cast<int64_t>(kMaxFormattedChars)) {
        return false;
      }
      // A negative precision counts as none.
      spec.has_precision = precision >= 0;
      spec.precision = precision >= 0 ? static_cast<size_t>(precision) : 0;
    } else if (!ParseNumber(format, i, spec.precision)) {
      return false;
    }
  }
  ParseLength(format, i, spec);
  return true;
}

template <typename String>
String Convert(const Spec& spec, const FormatArg& arg) {
  String text;
  switch (spec.conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      AppendAscii(text, FormatInteger(spec, arg));
      // Numbers skip Pad because snprintf has already applied the width, including zero fill after
      // the sign.
      return text;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      AppendAscii(text, FormatFloat(spec, arg));
      return text;
    case 'p':
      AppendAscii(text, FormatPointer(arg));
      break;
    case 'c':
    case 'C':
      text = FormatChar<String>(arg);
      break;
    case 's':
    case 'S':
      text = FormatText<String>(spec, arg);
      break;
    default:
      break;
  }
  Pad(text, spec);
  return text;
}

template <typename CharT>
bool IsConversion(CharT c) {
  static const std::string_view kConversions = "diuoxXeEfFgGaApcCsSn";
  // Compared as unsigned, so a byte above 0x7F is not taken for a negative, small value. The limit
  // also rejects wide units such as U+0164, whose low byte alone would read as 'd'.
  const auto unit = static_cast<std::make_unsigned_t<CharT>>(c);
  return unit < 0x80 && kConversions.find(static_cast<char>(unit)) != std::string_view::npos;
}

template <typename CharT>
bool Format(std::basic_string<CharT>& out, std::basic_string_view<CharT> format,
            const FormatArg* args, size_t count) {
  using String = std::basic_string<CharT>;
  // Output is collected apart from out, so a failure leaves the caller's string unchanged.
  String result;
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    const size_t percent = format.find(static_cast<CharT>('%'), i);
    result.append(format.substr(i, percent == String::npos ? String::npos : percent - i));
    if (percent == String::npos) {
      break;
    }
    i = percent + 1;
    if (i < format.size() && format[i] == '%') {
      result += static_cast<CharT>('%');
      ++i;
      continue;
    }
    Spec spec;
    if (!ParseSpec(format, i, args, count, next, spec)) {
      return false;
    }
    // The index stays on the character that did not fit, which the next round copies as ordinary
    // text. Arguments already taken by a '*' are not given back.
    if (i >= format.size() || !IsConversion(format[i])) {
      // Not a conversion: the text stays as written.
      result.append(format.substr(percent, i - percent));
      continue;
    }
    spec.conversion = static_cast<char>(format[i++]);
    // With no argument left, the conversion adds nothing. 'n' uses up its argument but writes
    // neither text nor a count.
    if (next < count) {
      const FormatArg& arg = args[next++];
      if (spec.conversion != 'n') {
        result += Convert<String>(spec, arg);
      }
    }
    if (result.size() > kMaxFormattedChars) {
      return false;
    }
  }
  // Repeats the limit for literal text after the last conversion, since the loop leaves before its
  // own check.
  if (result.size() > kMaxFormattedChars || out.size() + result.size() > out.max_size()) {
    return false;
  }
  out += result;
  return true;
}

}  // namespace

// Lists what a format asks for, in the order arguments are used: "%5d%% %*s" gives "d*s".
std::string FormatConversions(std::u16string_view format) {
  std::string conversions;
  size_t i = 0;
  while (i < format.size()) {
    const size_t percent = format.find(u'%', i);
    if (percent == std::u16string_view::npos) {
      break;
    }
    i = percent + 1;
    if (i < format.size() && format[i] == u'%') {
      ++i;
      continue;
    }
    Spec spec;
    size_t next = 0;
    // No arguments are needed for parsing: with a count of 0 each '*' reads as 0. An out-of-range
    // number ends the scan with '?'.
    if (!ParseSpec(format, i, nullptr, 0, next, spec)) {
      conversions += '?';
      break;
    }
    if (i >= format.size() || !IsConversion(format[i])) {
      continue;
    }
    const std::u16string_view spec_text = format.substr(percent, i - percent);
    // Stars come before the letter because their arguments are taken first.
    for (char16_t c : spec_text) {
      if (c == u'*') {
        conversions += '*';
      }
    }
    conversions += static_cast<char>(format[i++]);
  }
  return conversions;
}

// Returns false, with out untouched, when a width, a precision or the resulting text exceeds the
// limit.
bool AppendFormatted(std::string& out, std::string_view format, const FormatArg* args,
                     size_t count) {
  return Format(out, format, args, count);
}

bool AppendFormatted(std::u16string& out, std::u16string_view format, const FormatArg* args,
                     size_t count) {
  return Format(out, format, args, count);
}
