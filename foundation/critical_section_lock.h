#pragma once

#include <mutex>

// The program's one mutual-exclusion primitive. Re-entrant: the holding thread
// may acquire it again and must release it as often as it acquired it.
class CriticalSectionLock {
public:
  CriticalSectionLock() = default;
  ~CriticalSectionLock() = default;
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  void Acquire();
  void Release();
  bool TryAcquire();

private:
  std::recursive_mutex mutex_;
};
