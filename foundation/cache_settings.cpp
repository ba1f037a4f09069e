/*
 * Converts the cleaning date, frequency and size limit between numbers and the text held in the
 * global settings. The current time comes from a replaceable clock, shared by the frequency setter
 * here and the cleaning check, so both follow the same time.
 */
#include "foundation/cache_settings.h"

#include "foundation/global_setting.h"
#include "foundation/guarded_value.h"
#include "foundation/string_util.h"
#include "foundation/time_value.h"

namespace {

constexpr char kFrequencyKey[] = "cache_cleaning_frequency";
constexpr int64_t kCacheSecondsPerDay = 86400;

GuardedValue<UnixSecondsClock>& Clock() {
  static GuardedValue<UnixSecondsClock> clock;
  return clock;
}

}  // namespace

int64_t GetCacheCleaningDate() {
  int64_t value = 0;
  // The outcome of the conversion decides, so whatever a failed parse leaves in value is not
  // returned.
  return StringToInt64(GlobalSetting::GetInstance()->GetCacheCleaningDateText(), &value) ? value
                                                                                         : 0;
}

void SetCacheCleaningDate(int64_t unix_seconds) {
  GlobalSetting::GetInstance()->SetCacheCleaningDateText(Int64ToString(unix_seconds));
}

int GetCacheCleaningFrequency() {
  int32_t value = 0;
  return StringToInt(GlobalSetting::GetInstance()->GetString(kFrequencyKey), &value) ? value : 0;
}

void SetCacheCleaningFrequency(int days) {
  GlobalSetting::GetInstance()->SetString(kFrequencyKey, IntToString(days));
  // Three days put the date 259200 seconds ahead. Storing the same frequency again therefore also
  // postpones the next cleaning.
  SetCacheCleaningDate(CacheCleaningNow() + static_cast<int64_t>(days) * kCacheSecondsPerDay);
}

double GetCacheMaximumSize() {
  double value = 0;
  return StringToDouble(GlobalSetting::GetInstance()->GetCacheMaximumSizeText(), &value) ? value
                                                                                         : 0;
}

void SetCacheMaximumSize(double gigabytes) {
  GlobalSetting::GetInstance()->SetCacheMaximumSizeText(DoubleToString(gigabytes));
}

void SetCacheCleaningClock(UnixSecondsClock clock) { Clock().Set(std::move(clock)); }

int64_t CacheCleaningNow() {
  // Taken into a local first, so the test and the call use the same clock even if another is set
  // in between.
  const UnixSecondsClock clock = Clock().Get();
  return clock ? clock() : TimeValue::Now().ToTimeT();
}
