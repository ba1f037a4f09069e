/*
 * Turns small texts and numbers into other forms: grades into school stages, ints into Chinese
 * numerals or bytes, strings into colours, pieces or encoded bytes. The functions keep no changing
 * state, so they can be called in any order. Two of them lean on a helper here: NumberToChinese
 * joins the groups that ChineseSection writes, and WideToMultiByte takes its codec from
 * CodecForCodePage.
 */
#include "foundation/convert_util.h"

#include <cstdlib>

#include <QByteArray>
#include <QString>
#include <QTextCodec>

#include "foundation/string_util.h"

namespace {

// Windows code-page numbers that name the encodings a caller may ask for.
constexpr unsigned kCodePageGb18030 = 54936;
constexpr unsigned kCodePageBig5 = 950;
constexpr unsigned kCodePageShiftJis = 932;
constexpr unsigned kCodePageKorean = 949;
constexpr unsigned kCodePageAscii = 20127;
constexpr unsigned kCodePageLatin1 = 28591;
constexpr unsigned kCodePageFirstWindows = 1250;
constexpr unsigned kCodePageLastWindows = 1258;

const char16_t* const kChineseDigits[] = {u"零", u"一", u"二", u"三", u"四",
                                          u"五", u"六", u"七", u"八", u"九"};
const char16_t* const kChinesePlaceUnits[] = {u"", u"十", u"百", u"千"};
const char16_t* const kChineseGroupUnits[] = {u"", u"万", u"亿", u"万亿"};

// One group of four digits, 0-9999; empty for 0.
std::u16string ChineseSection(int section) {
  // Works from the ones place upwards and puts each piece in front. Zeros below the lowest written
  // digit are skipped and a run of inner zeros gives one 零: 1500 becomes 一千五百, while 1005 goes 五,
  // 零五, 一千零五.
  std::u16string text;
  bool wrote_digit = false;
  bool zero_since = false;
  for (int place = 0; section > 0; ++place, section /= 10) {
    const int digit = section % 10;
    if (digit == 0) {
      if (wrote_digit && !zero_since) {
        text.insert(0, kChineseDigits[0]);
        zero_since = true;
      }
      continue;
    }
    // A 1 in the tens place is written as the unit alone, so 12 gives 十二.
    std::u16string piece =
        (place == 1 && digit == 1) ? std::u16string() : std::u16string(kChineseDigits[digit]);
    piece += kChinesePlaceUnits[place];
    text.insert(0, piece);
    wrote_digit = true;
    zero_since = false;
  }
  return text;
}

// Null means that the number is not known here; the caller must have a fallback. Qt owns the
// codecs, so they must not be deleted.
QTextCodec* CodecForCodePage(unsigned code_page) {
  switch (code_page) {
    case 0:  // CP_ACP
    case 1:  // CP_OEMCP
    case 3:  // CP_THREAD_ACP
    case kCodePageUtf8:
      return QTextCodec::codecForName("UTF-8");
    case kCodePageGbk:
      return QTextCodec::codecForName("GBK");
    case kCodePageGb18030:
      return QTextCodec::codecForName("GB18030");
    case kCodePageBig5:
      return QTextCodec::codecForName("Big5");
    case kCodePageShiftJis:
      return QTextCodec::codecForName("Shift_JIS");
    case kCodePageKorean:
      return QTextCodec::codecForName("CP949");
    case kCodePageAscii:
      return QTextCodec::codecForName("US-ASCII");
    case kCodePageLatin1:
      return QTextCodec::codecForName("ISO-8859-1");
    default:
      break;
  }
  // The name is built from the number: 1252 asks for "windows-1252".
  if (code_page >= kCodePageFirstWindows && code_page <= kCodePageLastWindows) {
    return QTextCodec::codecForName(QByteArray("windows-") + QByteArray::number(code_page));
  }
  return nullptr;
}

}  // namespace

std::u16string GradeToSchoolStage(const std::u16string& grade) {
  static const struct {
    const char16_t* grade;
    const char16_t* stage;
  } kStages[] = {
      {u"初一", u"初中"},   {u"初二", u"初中"},   {u"初三", u"初中"},   {u"高一", u"高中"},
      {u"高二", u"高中"},   {u"高三", u"高中"},   {u"一年级", u"小学"}, {u"二年级", u"小学"},
      {u"三年级", u"小学"}, {u"四年级", u"小学"}, {u"五年级", u"小学"}, {u"六年级", u"小学"},
      {u"大学", u"大学"},
  };
  for (const auto& entry : kStages) {
    if (grade == entry.grade) {
      return entry.stage;
    }
  }
  return std::u16string();
}

void NumberToChinese(int number, std::u16string& out) {
  out.clear();
  if (number < 0) {
    return;
  }
  if (number == 0) {
    out = kChineseDigits[0];
    return;
  }
  // -1 stands for "no lower group yet", which keeps the first pass from inserting a zero.
  int group_below = -1;
  for (int group_index = 0; number > 0; ++group_index, number /= 10000) {
    const int group = number % 10000;
    // A lower group under 1000 lacks its thousands digit, and the gap is read as 零: 10005 splits
    // into 5 and 1 and gives 一万零五, while 25000 gives 二万五千. A lower group of 0 adds nothing.
    if (group_below >= 1 && group_below <= 999) {
      out.insert(0, kChineseDigits[0]);
    }
    std::u16string text = ChineseSection(group);
    // An empty group must not leave its unit behind, or 100000000 would read 一亿万 instead of 一亿.
    if (group != 0) {
      text += kChineseGroupUnits[group_index];
    }
    out.insert(0, text);
    group_below = group;
  }
}

std::string JoinRepeatedParam(const std::string& key, const std::vector<std::string>& values) {
  // Key and values go in as they are, with no percent-encoding; an empty list gives an empty
  // string.
  const std::string separator = "&" + key + "=";
  std::string joined;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) {
      joined += separator;
    }
    joined += values[i];
  }
  return joined;
}

bool IsJsonObjectText(const std::string& text) {
  if (text.size() < 2 || text[0] != '{') {
    return false;
  }
  // The brace at index 0 is already counted. The scan stops at its partner, so "{}x" passes and
  // "{{}" does not.
  int depth = 1;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      return true;
    }
  }
  return false;
}

int ParseHexColor(const std::string& color) {
  const std::string digits = (!color.empty() && color[0] == '#') ? color.substr(1) : color;
  int value = 0;
  // Takes two digits at a time, and short texts simply run out: "#12345" gives the groups 12, 34
  // and 5, hence 0x123405.
  for (size_t group = 0; group < 3; ++group) {
    const std::string piece =
        group * 2 < digits.size() ? digits.substr(group * 2, 2) : std::string();
    const long parsed = std::strtol(piece.c_str(), nullptr, 16);
    value = (value << 8) | static_cast<int>(parsed & 0xFF);
  }
  return value;
}

void SplitNonEmpty(const std::string& text, const std::string& separator,
                   std::vector<std::string>& pieces) {
  pieces.clear();
  if (text.empty() || separator.empty()) {
    return;
  }
  size_t start = 0;
  // start may equal the size when the text ends in a separator; find then returns npos and the
  // empty tail is dropped. An empty separator has to be refused above, since start would never
  // move past it.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      end = text.size();
    }
    if (end > start) {
      pieces.push_back(text.substr(start, end - start));
    }
    start = end + separator.size();
  }
}

void ParseThreeDigitCode(std::vector<int>& digits, const std::string& code) {
  // A shorter code appends nothing, and earlier entries in digits stay in either case.
  if (code.size() < 3) {
    return;
  }
  for (size_t i = 0; i < 3; ++i) {
    int digit = 0;
    StringToInt(code.substr(i, 1), &digit);
    digits.push_back(digit);
  }
}

bool IntToBytes(int value, unsigned char* buffer, int byte_count) {
  // Shifting the unsigned copy keeps the bit pattern of negative values. Bytes beyond the int's
  // width are set to 0, because a shift that wide is undefined; 258 in four bytes gives 2, 1, 0,
  // 0.
  const unsigned int bits = static_cast<unsigned int>(value);
  for (int i = 0; i < byte_count; ++i) {
    buffer[i] =
        i < static_cast<int>(sizeof(bits)) ? static_cast<unsigned char>(bits >> (8 * i)) : 0;
  }
  return true;
}

std::string FormatOneDecimal(double value) { return FormatString("%.1f", value); }

bool WideToMultiByte(const std::u16string& text, std::string& out, unsigned code_page) {
  const QString wide = QString::fromStdU16String(text);
  QTextCodec* codec = CodecForCodePage(code_page);
  // A page without a codec falls back to UTF-8, so the result is true for every page number.
  const QByteArray bytes = codec ? codec->fromUnicode(wide) : wide.toUtf8();
  out.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}
