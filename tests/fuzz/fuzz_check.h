#pragma once

#include <cstdlib>

// A property a fuzz target holds: when it fails, the fuzzer keeps the input.
inline void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}
