#pragma once

// The common log's line builder. Until it is part of the foundation, lines of
// this library are built the same way and dropped.
#if __has_include("foundation/log_line.h")
#include "foundation/log_line.h"
#else
#include <cstdint>
#include <string>

enum ServiceLogLevel { LV_DBG = 0, LV_INF = 1, LV_MSG = 2, LV_WAR = 3, LV_ERR = 4, LV_FTL = 5 };

class ServiceLogLine {
public:
    ServiceLogLine& SetLevel(int) { return *this; }
    ServiceLogLine& Pattern(const std::u16string&) { return *this; }
    ServiceLogLine& AppendString(const std::string&) { return *this; }
    ServiceLogLine& AppendInt64(int64_t) { return *this; }
};

#define LOG_LINE(level, pattern) ServiceLogLine().SetLevel(level).Pattern(pattern)
#endif
