/*
 * Shortens typed UTF-16 text to a limit and prepares it for sending. The two functions that make a
 * text to send first decide what blank input means, then pass the text through DropLoneSurrogates.
 */
#include "my_student/student_text.h"

#include <QString>
#include <algorithm>

namespace StudentText {

namespace {

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// An empty text counts as only space too.
bool OnlySpace(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<int>(text.size())).trimmed().isEmpty();
}

}  // namespace

std::u16string DropLoneSurrogates(std::u16string_view text) {
  std::u16string whole;
  whole.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // The bound is tested before the next unit is read, and ++i steps over the low half so that it
    // is not met again as a lone one.
    if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
      whole += unit;
      whole += text[++i];
    } else if (!IsHigh(unit) && !IsLow(unit)) {
      whole += unit;
    }
  }
  return whole;
}

Cut CutBeforeCursor(std::u16string_view text, int cursor, int limit) {
  const int size = static_cast<int>(text.size());
  const int excess = size - std::max(limit, 0);
  if (excess <= 0) {
    return {std::u16string(text), std::clamp(cursor, 0, size)};
  }
  // With 10 units, limit 8 and cursor 5, excess is 2 and units 3 and 4 go, leaving the cursor at
  // 3. A cursor at 1 has too little before it, so end rises to 2 and units 0 and 1 go.
  int end = std::clamp(cursor, excess, size);
  int start = end - excess;
  // An edge that falls inside a pair moves outwards, so the whole pair goes and the result can be
  // shorter than limit.
  if (start > 0 && IsHigh(text[start - 1]) && IsLow(text[start])) {
    --start;
  }
  if (end < size && IsHigh(text[end - 1]) && IsLow(text[end])) {
    ++end;
  }
  std::u16string kept(text.substr(0, start));
  kept += text.substr(end);
  return {kept, start};
}

std::u16string RemarkNameToSend(std::u16string_view typed) {
  return OnlySpace(typed) ? std::u16string() : DropLoneSurrogates(typed);
}

std::u16string GreetingToSend(std::u16string_view typed, std::u16string_view placeholder) {
  std::u16string greeting = DropLoneSurrogates(OnlySpace(typed) ? placeholder : typed);
  // Line breaks are removed, not replaced by spaces: "a", a break and "b" become "ab".
  greeting.erase(std::remove(greeting.begin(), greeting.end(), u'\n'), greeting.end());
  return greeting;
}

}  // namespace StudentText
