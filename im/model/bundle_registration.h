#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "foundation/observer_list.h"

// Registers the set members of an observer bundle, each in the list of its own
// notification, and gives one remover for all of them.
class BundleRegistration {
public:
  template <typename Callback>
  void Add(ObserverList<Callback>& list, const Callback& callback) {
    if (callback) {
      removers_->push_back(list.Add(callback));
    }
  }

  ObserverRemover Finish() {
    auto removers = std::move(removers_);
    return [removers] {
      for (const ObserverRemover& remove : *removers) {
        remove();
      }
    };
  }

private:
  std::shared_ptr<std::vector<ObserverRemover>> removers_ =
      std::make_shared<std::vector<ObserverRemover>>();
};
