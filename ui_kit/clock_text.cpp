/*
 * Splits seconds by integer division: 3725 with ":" is 1 hour, 2 minutes, 5 seconds, giving
 * "01:02:05".
 */
#include "ui_kit/clock_text.h"

QString FormatClockText(int64_t seconds, const QString& separator) {
  const long long s = seconds;
  const long long hours = s / 3600;
  const long long minutes = (s - hours * 3600) / 60;
  auto two = [](long long value) { return QString::asprintf("%02lld", value); };
  return two(hours) + separator + two(minutes) + separator + two(s - (s / 60) * 60);
}
