/*
 * Swaps the calling thread's locale and puts the old one back; if newlocale fails, nothing is
 * switched or restored.
 */
#include "foundation/c_locale_scope.h"

CLocaleScope::CLocaleScope() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  previous_ = c_locale ? uselocale(c_locale) : static_cast<locale_t>(0);
}

CLocaleScope::~CLocaleScope() {
  if (previous_) {
    uselocale(previous_);
  }
}
