#pragma once

#include <functional>

#include "foundation/scoped_removers.h"

// The UI-helper task thread runs for the whole executable.

// Runs fn there and waits for it; everything posted there before has run too.
bool RunOnUiHelper(const std::function<void()>& fn);
bool WaitForUiHelper();
