#pragma once

#include <QString>
#include <cstdint>

// Hours, minutes and seconds of a count of seconds, two digits each, joined by the
// separator. Hours have no upper bound.
QString FormatClockText(int64_t seconds, const QString& separator);
