#pragma once

#include "foundation/critical_section_lock.h"

// Holds a lock for the length of a scope; an empty pointer holds nothing.
class CriticalSectionHolder {
public:
  explicit CriticalSectionHolder(CriticalSectionLock& lock);
  explicit CriticalSectionHolder(CriticalSectionLock* lock);
  ~CriticalSectionHolder();
  CriticalSectionHolder(const CriticalSectionHolder&) = delete;
  CriticalSectionHolder& operator=(const CriticalSectionHolder&) = delete;

private:
  CriticalSectionLock* lock_;
};
