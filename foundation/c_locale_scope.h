#pragma once

#include <locale.h>

// Switches the calling thread to the C locale for its lifetime, so numbers are
// read and written with '.' whatever locale the application set up.
class CLocaleScope {
public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
  locale_t previous_;
};
