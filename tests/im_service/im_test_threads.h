#pragma once

#include <functional>
#include <vector>

#include "foundation/observer_list.h"

// The UI-helper task thread runs for the whole executable.

// Runs fn there and waits for it; everything posted there before has run too.
bool RunOnUiHelper(const std::function<void()>& fn);
bool WaitForUiHelper();

// Removes its observers when it goes, so one test's observers never hear the next one.
class ScopedRemovers {
public:
  ScopedRemovers() = default;
  ScopedRemovers(const ScopedRemovers&) = delete;
  ScopedRemovers& operator=(const ScopedRemovers&) = delete;
  ~ScopedRemovers();
  void operator+=(ObserverRemover remover) { removers_.push_back(std::move(remover)); }

private:
  std::vector<ObserverRemover> removers_;
};
