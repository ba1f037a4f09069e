#pragma once

#include <cstdint>
#include <functional>

// The cache-cleaning policy, kept in the global settings file as text. An
// absent, empty or unreadable value reads as 0.

int64_t GetCacheCleaningDate();  // Unix seconds from which an exit cleans
void SetCacheCleaningDate(int64_t unix_seconds);
int GetCacheCleaningFrequency();           // days between cleanings
void SetCacheCleaningFrequency(int days);  // also moves the date to now + days
double GetCacheMaximumSize();              // GB
void SetCacheMaximumSize(double gigabytes);

// The clock of the cache rules, in Unix seconds; an empty clock restores the
// system clock. Tests set their own.
using UnixSecondsClock = std::function<int64_t()>;
void SetCacheCleaningClock(UnixSecondsClock clock);
int64_t CacheCleaningNow();
