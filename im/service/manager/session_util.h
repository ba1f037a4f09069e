#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

#include "foundation/time_fields.h"

namespace nim_comp {

// The time text of a message (milliseconds since 1970 UTC) as the chat lists and
// bubbles show it, in local time against now (seconds since 1970 UTC; the
// two-argument form reads the system clock). Empty for a time at or before 1970.
std::u16string FormatMessageTime(int64_t msg_time_ms, bool short_form, int64_t now_seconds);
std::u16string FormatMessageTime(int64_t msg_time_ms, bool short_form);
// 1 Monday ... 7 Sunday; anything else gives an empty text.
std::u16string GetWeekdayName(int weekday);
bool IsInSameWeek(const TimeFields& message_date, const TimeFields& today);
bool IsTimeGapOverFiveMinutes(int64_t earlier_ms, int64_t later_ms);

// Prepares a picture for sending: a GIF is copied, a picture of more than
// 1280 x 1280 pixels is scaled down to about that area, any other is converted
// (PNG stays PNG, the rest becomes JPEG), and when all that fails the source is
// copied. An unreadable source writes nothing.
void GenerateUploadImage(const std::u16string& source, const std::u16string& destination);
std::string GetFileMd5(const std::u16string& path);
// Comments allowed; nesting is bounded. Never throws.
bool ParseJsonString(const std::string& text, Json::Value& value);

}  // namespace nim_comp
