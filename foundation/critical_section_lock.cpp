#include "foundation/critical_section_lock.h"

namespace {
// Guarded sections are short, so most contention ends while spinning.
constexpr int kSpinCount = 2000;
}  // namespace

void CriticalSectionLock::Acquire() {
  for (int i = 0; i < kSpinCount; ++i) {
    if (mutex_.try_lock()) {
      return;
    }
  }
  mutex_.lock();
}

void CriticalSectionLock::Release() { mutex_.unlock(); }

bool CriticalSectionLock::TryAcquire() { return mutex_.try_lock(); }
