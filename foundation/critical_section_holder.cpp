/*
 * Both constructors acquire the lock and the destructor releases it once; a null pointer skips
 * both steps.
 */
#include "foundation/critical_section_holder.h"

CriticalSectionHolder::CriticalSectionHolder(CriticalSectionLock& lock) : lock_(&lock) {
  lock_->Acquire();
}

CriticalSectionHolder::CriticalSectionHolder(CriticalSectionLock* lock) : lock_(lock) {
  if (lock_) {
    lock_->Acquire();
  }
}

CriticalSectionHolder::~CriticalSectionHolder() {
  if (lock_) {
    lock_->Release();
  }
}
