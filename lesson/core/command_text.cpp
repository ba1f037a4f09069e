/*
 * Translates between commands and their text form, in which a record is "type:arguments;" and
 * records simply follow one another. A single table, indexed by command type, drives everything:
 * Format takes the write form from it, Parse the read form, and the two lookups the log pattern
 * and the sync number. Format refuses text that would break the record apart, while Parse skips
 * bad records one by one and goes on with the next. Nothing here keeps state, so calls do not
 * affect one another.
 */
#include "lesson/core/command_text.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/convert_util.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"

namespace {

// The form also fixes what the untyped pointers must point to: double for kTwoDoubles and
// kOneDecimal, int32_t for the kInt parts, int64_t for the kInt64 parts, and zero-terminated text
// for the text parts.
enum class WriteForm {
  kNothing,
  kTwoDoubles,  // "%lf,%lf"
  kText,        // "%s"
  kInt,         // "%d"
  kTwoInt64,    // "%I64d,%I64d"
  kInt64,       // "%I64d"
  kOneDecimal,  // "%.1f"
  kEmpty,       // ""
  kIntText,     // "%d,%s"
  kTwoInts,     // "%d,%d"
  kTwoTexts,    // "%s,%s"
  kInt64Int,    // "%I64d,%d"
};

// Chosen apart from the write form, because a type need not be read as it was written: type 8
// writes an int64 that the reader ignores, and type 12 writes an int64 that is read back as text.
enum class ReadForm {
  kDrop,
  // Yields no record, just like kDrop.
  kVersion,
  kTwoDoubles,  // d1, d2
  kRestText,    // s1
  kMustInt,     // i1, dropped when it does not parse
  kKeptInt,     // i1, whatever the conversion left
  kTwoInt64,    // l1, l2
  kTypeOnly,
  kTwoInts,      // i1, i2
  kIntThenText,  // i1, then the text after the first piece
  kTexts,        // s1 and maybe s2
  kInt64Int,     // l1, i1
  kKeptInt64,    // l1, whatever the conversion left
  // Counted by Parse and never turned into a record.
  kSyncRequest,
};

struct TypeRule {
  WriteForm write;
  ReadForm read;
  // The type's number in the sync numbering, or 0 for none. The non-zero values in the table are
  // distinct and run from 1 to 47.
  int sync;
  // Pattern for a log line with {0} as its argument, or null for a type without one.
  const char16_t* log;
};

// A new type needs this raised and a row added at its index. Rows left out at the end would
// compile and become kNothing, kDrop, 0 and null, since those are the zero values. TypeNumber
// reads two digits at most, so types above 99 would need a change there too.
constexpr int kLastType = 56;

// Indexed by command type.
constexpr std::array<TypeRule, kLastType + 1> kRules = {{
    {WriteForm::kNothing, ReadForm::kVersion, 1, nullptr},                                  // 0
    {WriteForm::kTwoDoubles, ReadForm::kTwoDoubles, 22, nullptr},                           // 1
    {WriteForm::kTwoDoubles, ReadForm::kTwoDoubles, 23, nullptr},                           // 2
    {WriteForm::kTwoDoubles, ReadForm::kTwoDoubles, 24, nullptr},                           // 3
    {WriteForm::kText, ReadForm::kRestText, 25, nullptr},                                   // 4
    {WriteForm::kInt, ReadForm::kMustInt, 26, nullptr},                                     // 5
    {WriteForm::kText, ReadForm::kRestText, 27, u"TEA_UPLOAD_IMG: {0}"},                    // 6
    {WriteForm::kTwoInt64, ReadForm::kTwoInt64, 2, u"TEA_START_COURSE: {0}"},               // 7
    {WriteForm::kInt64, ReadForm::kTypeOnly, 3, u"TEA_END_COURSE: {0}"},                    // 8
    {WriteForm::kOneDecimal, ReadForm::kRestText, 4, u"TEA_CHANGE_PRICE: {0}"},             // 9
    {WriteForm::kEmpty, ReadForm::kTypeOnly, 5, u"STU_CHARGE_BALANCE: {0}"},                // 10
    {WriteForm::kInt, ReadForm::kMustInt, 28, nullptr},                                     // 11
    {WriteForm::kInt64, ReadForm::kRestText, 6, u"STU_RECV_COURSE_START: {0}"},             // 12
    {WriteForm::kText, ReadForm::kTwoInts, 7, u"STU_EXCHANGE_DATA: {0}"},                   // 13
    {WriteForm::kInt, ReadForm::kMustInt, 18, nullptr},                                     // 14
    {WriteForm::kEmpty, ReadForm::kTypeOnly, 29, nullptr},                                  // 15
    {WriteForm::kEmpty, ReadForm::kTypeOnly, 30, nullptr},                                  // 16
    {WriteForm::kEmpty, ReadForm::kTypeOnly, 31, nullptr},                                  // 17
    {WriteForm::kEmpty, ReadForm::kTypeOnly, 32, nullptr},                                  // 18
    {WriteForm::kInt64, ReadForm::kDrop, 8, u"AUDIO_START: {0}"},                           // 19
    {WriteForm::kNothing, ReadForm::kDrop, 0, nullptr},                                     // 20
    {WriteForm::kText, ReadForm::kRestText, 33, u"TEA_UPLOAD_PPT_FILES: {0}"},              // 21
    {WriteForm::kInt, ReadForm::kMustInt, 34, nullptr},                                     // 22
    {WriteForm::kInt, ReadForm::kMustInt, 35, nullptr},                                     // 23
    {WriteForm::kInt, ReadForm::kMustInt, 36, nullptr},                                     // 24
    {WriteForm::kTwoDoubles, ReadForm::kTwoDoubles, 37, nullptr},                           // 25
    {WriteForm::kTwoDoubles, ReadForm::kTwoDoubles, 38, nullptr},                           // 26
    {WriteForm::kTwoDoubles, ReadForm::kTwoDoubles, 39, nullptr},                           // 27
    {WriteForm::kInt64, ReadForm::kDrop, 9, u"STU_AUDIO_START: {0}"},                       // 28
    {WriteForm::kEmpty, ReadForm::kDrop, 0, nullptr},                                       // 29
    {WriteForm::kText, ReadForm::kRestText, 10, u"COMMAND_START_OBSERVE: {0}"},             // 30
    {WriteForm::kText, ReadForm::kRestText, 11, nullptr},                                   // 31
    {WriteForm::kText, ReadForm::kRestText, 12, nullptr},                                   // 32
    {WriteForm::kIntText, ReadForm::kIntThenText, 40, u"TEA_CLASS_UPLOAD_PPT_FILES: {0}"},  // 33
    {WriteForm::kTwoInts, ReadForm::kTwoInts, 41, nullptr},                                 // 34
    {WriteForm::kTwoInts, ReadForm::kTwoInts, 42, nullptr},                                 // 35
    {WriteForm::kEmpty, ReadForm::kTypeOnly, 13, nullptr},                                  // 36
    {WriteForm::kText, ReadForm::kRestText, 14, nullptr},                                   // 37
    {WriteForm::kInt, ReadForm::kMustInt, 43, nullptr},                                     // 38
    {WriteForm::kText, ReadForm::kRestText, 44, u"TEA_UPLOAD_IMAGE_FILES: {0}"},            // 39
    {WriteForm::kNothing, ReadForm::kDrop, 0, nullptr},                                     // 40
    {WriteForm::kNothing, ReadForm::kDrop, 0, nullptr},                                     // 41
    {WriteForm::kNothing, ReadForm::kDrop, 0, nullptr},                                     // 42
    {WriteForm::kTwoDoubles, ReadForm::kTwoDoubles, 45, nullptr},                           // 43
    {WriteForm::kTwoDoubles, ReadForm::kTwoDoubles, 46, nullptr},                           // 44
    {WriteForm::kTwoDoubles, ReadForm::kTwoDoubles, 47, nullptr},                           // 45
    {WriteForm::kInt, ReadForm::kKeptInt, 16, nullptr},                                     // 46
    {WriteForm::kText, ReadForm::kRestText, 15, u"TEA_UPLOAD_H5PPT_FILE: {0}."},            // 47
    {WriteForm::kTwoInts, ReadForm::kTwoInts, 17, nullptr},                                 // 48
    {WriteForm::kTwoTexts, ReadForm::kTexts, 19, u"TEA_ADD_VIDEO_BOARD: {0}"},              // 49
    {WriteForm::kInt64Int, ReadForm::kInt64Int, 20, nullptr},                               // 50
    {WriteForm::kInt64, ReadForm::kKeptInt64, 21, nullptr},                                 // 51
    {WriteForm::kEmpty, ReadForm::kTypeOnly, 0, u"STU_ASK_FOR_DATA:{0}."},                  // 52
    {WriteForm::kInt64, ReadForm::kSyncRequest, 0, u"SYNCHRONIZE_DATA"},                    // 53
    {WriteForm::kInt64Int, ReadForm::kInt64Int, 0, nullptr},                                // 54
    {WriteForm::kInt64, ReadForm::kKeptInt64, 0, nullptr},                                  // 55
    {WriteForm::kInt64Int, ReadForm::kInt64Int, 0, nullptr},                                // 56
}};

// The range test also takes care of the -1 that TypeNumber returns, so callers have only null to
// check.
const TypeRule* RuleOf(int type) {
  return type >= 0 && type <= kLastType ? &kRules[static_cast<size_t>(type)] : nullptr;
}

// A text the format can carry: no record or argument separator to forge, no control character.
bool IsSafeText(const char* text, bool comma_allowed) {
  for (const char* c = text; *c != '\0'; ++c) {
    // Plain char may be signed; without the cast, the bytes of non-ASCII UTF-8 text would be
    // negative, fall below 0x20 and be refused.
    const unsigned char unit = static_cast<unsigned char>(*c);
    if (unit == ';' || unit < 0x20 || unit == 0x7F || (!comma_allowed && unit == ',')) {
      return false;
    }
  }
  return true;
}

// Null means a missing argument and leaves the value untouched. The cast cannot check the type, so
// the caller's variable must really be a T: an int passed where int64_t is read would be read past
// its end.
template <typename T>
bool ReadValue(const void* argument, T* value) {
  if (argument == nullptr) {
    return false;
  }
  *value = *static_cast<const T*>(argument);
  return true;
}

// Commas are allowed where the text is the last argument, because no later argument can then be
// shifted by them.
bool ReadText(const void* argument, bool comma_allowed, std::string* value) {
  if (argument == nullptr || !IsSafeText(static_cast<const char*>(argument), comma_allowed)) {
    return false;
  }
  *value = static_cast<const char*>(argument);
  return true;
}

// The arguments of the record, or false when one is missing or refused.
bool FormatArguments(WriteForm write, const void* first, const void* second, std::string* out) {
  double d1 = 0.0, d2 = 0.0;
  int32_t i1 = 0, i2 = 0;
  int64_t l1 = 0, l2 = 0;
  std::string s1, s2;
  switch (write) {
    case WriteForm::kTwoDoubles:
      // Tests come before the output is written, so a refused record leaves out as it was.
      if (!ReadValue(first, &d1) || !ReadValue(second, &d2))
        return false;
      *out = DoubleToString(d1) + "," + DoubleToString(d2);
      return true;
    case WriteForm::kText:
      if (!ReadText(first, true, &s1))
        return false;
      *out = s1;
      return true;
    case WriteForm::kInt:
      if (!ReadValue(first, &i1))
        return false;
      *out = IntToString(i1);
      return true;
    case WriteForm::kTwoInt64:
      if (!ReadValue(first, &l1) || !ReadValue(second, &l2))
        return false;
      *out = Int64ToString(l1) + "," + Int64ToString(l2);
      return true;
    case WriteForm::kInt64:
      if (!ReadValue(first, &l1))
        return false;
      *out = Int64ToString(l1);
      return true;
    // The receiver gets this number as text in s1, since type 9 is read with kRestText.
    case WriteForm::kOneDecimal:
      if (!ReadValue(first, &d1))
        return false;
      *out = FormatOneDecimal(d1);
      return true;
    // Both pointers are ignored and may be null; the record becomes, for example, "15:;".
    case WriteForm::kEmpty:
      out->clear();
      return true;
    // The text may hold commas: kIntThenText splits only at the first one and takes the rest
    // whole.
    case WriteForm::kIntText:
      if (!ReadValue(first, &i1) || !ReadText(second, true, &s2))
        return false;
      *out = IntToString(i1) + "," + s2;
      return true;
    case WriteForm::kTwoInts:
      if (!ReadValue(first, &i1) || !ReadValue(second, &i2))
        return false;
      *out = IntToString(i1) + "," + IntToString(i2);
      return true;
    case WriteForm::kTwoTexts:
      // A comma in the first text would move the border between the two, so only the second may
      // hold one.
      if (!ReadText(first, false, &s1) || !ReadText(second, true, &s2))
        return false;
      *out = s1 + "," + s2;
      return true;
    case WriteForm::kInt64Int:
      if (!ReadValue(first, &l1) || !ReadValue(second, &i1))
        return false;
      *out = Int64ToString(l1) + "," + IntToString(i1);
      return true;
    // Format turns this form away beforehand; the case keeps the switch complete.
    case WriteForm::kNothing:
      break;
  }
  return false;
}

// The non-empty pieces of text between separators.
std::vector<std::string_view> NonEmptyPieces(std::string_view text, char separator) {
  // The pieces are views into the given text, not copies, so they are valid only as long as that
  // text lives. "a;;b;" gives "a" and "b": doubled and closing separators leave no trace.
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    if (end > start) {
      pieces.push_back(text.substr(start, end - start));
    }
    // After the last piece this lies one past the end, which ends the loop.
    start = end + 1;
  }
  return pieces;
}

bool ReadPair(std::string_view arguments, std::string_view* first, std::string_view* second) {
  const std::vector<std::string_view> pieces = NonEmptyPieces(arguments, ',');
  // Counts non-empty pieces only: "1,,2" passes as a pair, while "1," and "1,2,3" are refused.
  if (pieces.size() != 2) {
    return false;
  }
  *first = pieces[0];
  *second = pieces[1];
  return true;
}

// Fills the record's fields from the argument text; false drops the record.
bool ReadArguments(ReadForm read, std::string_view arguments, CommonCommandInfo* info) {
  std::string_view a, b;
  switch (read) {
    case ReadForm::kTwoDoubles:
      if (!ReadPair(arguments, &a, &b))
        return false;
      // Only the number of pieces decides whether the record is kept; a failed conversion does not
      // drop it, and the field holds what the conversion left there.
      StringToDouble(a, &info->d1);
      StringToDouble(b, &info->d2);
      return true;
    case ReadForm::kRestText:
      // Keeps the whole argument text, commas included, for the receiver to take apart.
      info->s1 = std::string(arguments);
      return true;
    case ReadForm::kMustInt:
      // Here the conversion does decide: an argument that is no int drops the record.
      return StringToInt(arguments, &info->i1);
    case ReadForm::kKeptInt:
      // The result is ignored on purpose of the form: the record is kept even when the number is
      // unreadable.
      StringToInt(arguments, &info->i1);
      return true;
    case ReadForm::kTwoInt64:
      if (!ReadPair(arguments, &a, &b))
        return false;
      StringToInt64(a, &info->l1);
      StringToInt64(b, &info->l2);
      return true;
    case ReadForm::kTypeOnly:
      return true;
    case ReadForm::kTwoInts:
      if (!ReadPair(arguments, &a, &b))
        return false;
      StringToInt(a, &info->i1);
      StringToInt(b, &info->i2);
      return true;
    case ReadForm::kIntThenText: {
      const std::vector<std::string_view> pieces = NonEmptyPieces(arguments, ',');
      if (pieces.empty())
        return false;
      StringToInt(pieces[0], &info->i1);
      // Without a comma after the number there is no text.
      const size_t skip = pieces[0].size() + 1;
      // For "3,a.ppt,b.ppt" the first piece has one character, skip is 2 and s1 becomes
      // "a.ppt,b.ppt". For "3" alone skip is 2 and the length 1; without the test, substr would
      // throw for a start beyond the end.
      info->s1 = skip < arguments.size() ? std::string(arguments.substr(skip)) : std::string();
      return true;
    }
    case ReadForm::kTexts: {
      const std::vector<std::string_view> pieces = NonEmptyPieces(arguments, ',');
      if (pieces.empty())
        return false;
      info->s1 = std::string(pieces[0]);
      // The second text is optional; with one piece the record is still kept and s2 is empty.
      info->s2 = pieces.size() > 1 ? std::string(pieces[1]) : std::string();
      return true;
    }
    case ReadForm::kInt64Int:
      if (!ReadPair(arguments, &a, &b))
        return false;
      StringToInt64(a, &info->l1);
      StringToInt(b, &info->i1);
      return true;
    case ReadForm::kKeptInt64:
      StringToInt64(arguments, &info->l1);
      return true;
    // These forms leave the switch and return false, so no record is made.
    case ReadForm::kDrop:
    case ReadForm::kVersion:
    case ReadForm::kSyncRequest:
      break;
  }
  return false;
}

// The type the text names in plain decimal (no sign, blank or leading zero), or -1.
int TypeNumber(std::string_view text) {
  // Two digits at most also rule out an overflow below. "0" and "7" pass, "07" and "007" do not,
  // so each type has exactly one spelling.
  if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0')) {
    return -1;
  }
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return -1;
    }
    value = value * 10 + (c - '0');
  }
  // Two digits reach 99 but the table ends at 56, so "57" gives -1.
  return value <= kLastType ? value : -1;
}

}  // namespace

// Returns the finished record, or an empty string when the type is unknown, is never written or
// has a refused argument; a caller can append the result either way. Type 34 with the ints 2 and 5
// gives "34:2,5;".
std::string CommandText::Format(int type, const void* first, const void* second) {
  const TypeRule* rule = RuleOf(type);
  if (rule == nullptr || rule->write == WriteForm::kNothing) {
    return std::string();
  }
  std::string arguments;
  if (!FormatArguments(rule->write, first, second, &arguments)) {
    LOG_LINE(LV_WAR, u"lesson command {0} not sent: an argument is missing or holds a separator")
        .AppendInt64(type);
    return std::string();
  }
  // The closing semicolon lets records be joined by plain appending, since Parse splits at it.
  return IntToString(type) + ":" + arguments + ";";
}

// Null has two meanings: the type is unknown, or it has no log line.
const char16_t* CommandText::LogPattern(int type) {
  const TypeRule* rule = RuleOf(type);
  return rule ? rule->log : nullptr;
}

// Appends to out without clearing it, so earlier records stay. From "34:2,5;53:7;99:1" it adds one
// record of type 34 with i1 = 2 and i2 = 5, counts one sync request for 53 and skips 99 as
// unknown.
CommandText::ParseResult CommandText::Parse(const std::string& text, size_t max_records,
                                            CommonCommandInfoVec* out) {
  ParseResult result;
  const std::vector<std::string_view> pieces = NonEmptyPieces(text, ';');
  // Set before any piece is judged, so it tells a text without pieces from one whose records were
  // all dropped.
  result.any_piece = !pieces.empty();
  // The bound counts pieces, unknown and malformed ones included, and is tested before any is
  // read: a text over it adds nothing to out, not even its first records.
  if (pieces.size() > max_records) {
    result.over_bound = true;
    LOG_LINE(LV_WAR, u"lesson command text of {0} records dropped: over the bound")
        .AppendInt64(static_cast<int64_t>(pieces.size()));
    return result;
  }
  for (std::string_view piece : pieces) {
    // Only the first colon separates, so a text argument may contain colons of its own.
    const size_t colon = piece.find(':');
    // Without a colon the whole piece serves as type and as arguments, so a bare "15" still gives
    // a type-only record. A piece starting with a colon is not split either; its type text then
    // holds the colon and TypeNumber refuses it.
    const bool split = colon != std::string_view::npos && colon >= 1;
    const std::string_view type_text = split ? piece.substr(0, colon) : piece;
    const std::string_view arguments = split ? piece.substr(colon + 1) : piece;
    const int type = TypeNumber(type_text);
    const TypeRule* rule = RuleOf(type);
    if (rule == nullptr) {
      continue;
    }
    // Tested before ReadArguments, which would refuse this form; the argument is not looked at.
    if (rule->read == ReadForm::kSyncRequest) {
      ++result.sync_requests;
      continue;
    }
    // A new record for each piece, so no field carries over from the one before.
    CommonCommandInfo info;
    // A refused record is left out without a log line and the loop goes on with the next piece.
    if (ReadArguments(rule->read, arguments, &info)) {
      info.type = type;
      out->push_back(std::move(info));
    }
  }
  return result;
}

// 0 stands both for an unknown type and for a known one without a sync number, such as 52.
int CommandText::ToSyncCommandType(int type) {
  const TypeRule* rule = RuleOf(type);
  return rule ? rule->sync : 0;
}
