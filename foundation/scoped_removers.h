#pragma once

#include <utility>
#include <vector>

#include "foundation/observer_list.h"

// Removes the registrations it holds when it goes, so that an owner's observers
// never outlive it.
class ScopedRemovers {
public:
  ScopedRemovers() = default;
  ScopedRemovers(const ScopedRemovers&) = delete;
  ScopedRemovers& operator=(const ScopedRemovers&) = delete;
  ~ScopedRemovers() {
    for (const ObserverRemover& remover : removers_) {
      remover();
    }
  }
  void operator+=(ObserverRemover remover) { removers_.push_back(std::move(remover)); }

private:
  std::vector<ObserverRemover> removers_;
};
