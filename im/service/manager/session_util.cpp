/*
 * Turns message times into display text, prepares pictures for upload, and wraps file hashing and
 * JSON parsing. The time functions build on each other: a timestamp becomes local calendar fields,
 * these are compared with today's, and the first matching case picks the wording. The functions
 * share no changeable state, so they can be called in any order.
 */
#include "im/service/manager/session_util.h"

#include <array>
#include <ctime>

#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/string_util.h"
#include "foundation/time_value.h"
#include "foundation/widgets/zoom_image.h"
#include "platform/nim/nim_tools.h"

namespace nim_comp {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kTimeGapMs = 300000;
constexpr int kMaxUploadSide = 1280;
constexpr int kNoonHour = 12;

TimeFields LocalFields(int64_t unix_seconds) {
  TimeFields fields;
  TimeValue::FromTimeT(unix_seconds).ToFields(fields, true);
  return fields;
}

bool SameDate(const TimeFields& a, const TimeFields& b) {
  return a.year == b.year && a.month == b.month && a.day_of_month == b.day_of_month;
}

// Moves Sunday from 0 to 7 so that a week runs from Monday to Sunday. With 0, a Sunday would rank
// before the six days that lead up to it.
int WeekdayNumber(const TimeFields& fields) {
  return fields.day_of_week == 0 ? 7 : fields.day_of_week;
}

TimeValue DateOnly(const TimeFields& fields) {
  TimeFields date = fields;
  date.hour = 0;
  date.minute = 0;
  date.second = 0;
  date.millisecond = 0;
  return TimeValue::FromFields(true, date);
}

// Copies the text before handing the buffer back, as the pointer is dead afterwards. The SDK
// allocated the buffer, so the SDK's own function has to release it.
std::string TakeSdkText(char* text) {
  std::string copy = text != nullptr ? text : "";
  nim_global_free_buf(text);
  return copy;
}

}  // namespace

// The cases run from nearest to farthest. A message of Wednesday 5 June 2024, 09:07, read on
// Sunday 9 June gives "星期三 09:07" in the long form. Read on Monday 10 June it gives "06月05日
// 09:07", or "2024/06/05" in the short form.
std::u16string FormatMessageTime(int64_t msg_time_ms, bool short_form, int64_t now_seconds) {
  if (msg_time_ms <= 0) {
    return std::u16string();
  }
  const TimeFields message = LocalFields(msg_time_ms / 1000);
  const TimeFields today = LocalFields(now_seconds);
  const bool is_today = SameDate(message, today);
  const bool is_yesterday =
      !is_today && SameDate(message, LocalFields(now_seconds - kSecondsPerDay));
  std::u16string day;
  if (is_today) {
    day = u"今天";
  } else if (is_yesterday) {
    day = u"昨天";
  } else if (SameDate(message, LocalFields(now_seconds - 2 * kSecondsPerDay))) {
    day = u"前天";
  } else if (IsInSameWeek(message, today)) {
    day = GetWeekdayName(WeekdayNumber(message));
  } else if (short_form) {
    day = FormatWString(u"%02d/%02d/%02d", message.year, message.month, message.day_of_month);
  } else if (message.year == today.year) {
    day = FormatWString(u"%02d月%02d日", message.month, message.day_of_month);
  } else {
    day = FormatWString(u"%04d年%02d月%02d日", message.year, message.month, message.day_of_month);
  }
  const std::u16string time = FormatWString(u"%02d:%02d", message.hour, message.minute);
  if (!short_form) {
    return day + u" " + time;
  }
  if (is_today) {
    return message.hour == kNoonHour ? day : time;
  }
  return day;
}

std::u16string FormatMessageTime(int64_t msg_time_ms, bool short_form) {
  return FormatMessageTime(msg_time_ms, short_form, static_cast<int64_t>(std::time(nullptr)));
}

std::u16string GetWeekdayName(int weekday) {
  static const std::array<std::u16string, 8> kNames = {u"",       u"星期一", u"星期二", u"星期三",
                                                       u"星期四", u"星期五", u"星期六", u"星期日"};
  if (weekday < 0 || weekday >= static_cast<int>(kNames.size())) {
    return std::u16string();
  }
  return kNames[weekday];
}

// Today's weekday must be the later one, so a message from today itself gives false;
// FormatMessageTime has handled that case before it asks.
bool IsInSameWeek(const TimeFields& message_date, const TimeFields& today) {
  if (WeekdayNumber(today) <= WeekdayNumber(message_date)) {
    return false;
  }
  // Clock times are cut off first. From Tuesday 4 June 23:00 to Wednesday 12 June 01:00 only 7
  // whole days pass, which would be accepted; between the dates there are 8.
  const int64_t days = DurationInDays(DateOnly(today) - DateOnly(message_date));
  return days >= 0 && days <= 7;
}

bool IsTimeGapOverFiveMinutes(int64_t earlier_ms, int64_t later_ms) {
  // A gap of exactly 300000 ms counts, 299999 ms does not, and times in reverse order give false.
  return later_ms >= earlier_ms + kTimeGapMs;
}

void GenerateUploadImage(const std::u16string& source, const std::u16string& destination) {
  const std::u16string mime = GetImageMimeType(source);
  if (mime.empty()) {
    return;
  }
  // A GIF bypasses ZoomImage, so its bytes go out unchanged, animation included.
  if (mime == u"image/gif") {
    CopyFileOverwrite(source, destination);
    return;
  }
  ZoomImage zoom;
  zoom.SetSavePath(destination);
  zoom.SetAutoZoom(true, kMaxUploadSide, kMaxUploadSide);
  const std::u16string target = mime == u"image/png" ? u"image/png" : u"image/jpeg";
  // Conversion is tried only when Zoom returns false, and the copy below only when both do. That
  // copy keeps the source's own format, so the destination is not certain to be PNG or JPEG.
  if (zoom.Zoom(source, target) || zoom.ConvertFormat(source, target)) {
    return;
  }
  CopyFileOverwrite(source, destination);
}

std::string GetFileMd5(const std::u16string& path) {
  return TakeSdkText(nim_tool_get_file_md5(UTF16ToUTF8(path).c_str()));
}

bool ParseJsonString(const std::string& text, Json::Value& value) {
  return ParseJson(text, &value);
}

}  // namespace nim_comp
