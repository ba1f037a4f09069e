/*
 * Tracks registrations and running calls so that an observer can be removed during a dispatch. A
 * dispatch walks a snapshot and brackets each call with Enter and Leave. A remover first unlinks
 * the entry, so later snapshots lack it, and then retires the slot for dispatches that still hold
 * it.
 */
#include "foundation/observer_list.h"

#include <algorithm>

bool ObserverSlot::Enter() {
  std::lock_guard<std::mutex> hold(lock_);
  if (retired_) {
    return false;
  }
  running_.push_back(std::this_thread::get_id());
  return true;
}

void ObserverSlot::Leave() {
  std::lock_guard<std::mutex> hold(lock_);
  // Erases a single entry, since a nested dispatch on one thread enters twice and must leave
  // twice. Without a successful Enter before it, find would return end(), which erase does not
  // accept.
  running_.erase(std::find(running_.begin(), running_.end(), std::this_thread::get_id()));
  left_.notify_all();
}

void ObserverSlot::Retire() {
  std::unique_lock<std::mutex> hold(lock_);
  // Set before the wait, which releases the mutex, so that no new call can enter meanwhile.
  retired_ = true;
  left_.wait(hold, [this] { return !RunningElsewhereLocked(); });
}

bool ObserverSlot::RunningElsewhereLocked() const {
  const std::thread::id self = std::this_thread::get_id();
  return std::any_of(running_.begin(), running_.end(),
                     [self](std::thread::id id) { return id != self; });
}

ObserverRemover ObserverRegistry::Add(std::shared_ptr<ObserverSlot> slot) {
  std::weak_ptr<ObserverSlot> weak_slot = slot;
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A serial, unlike an address, is never reused, so an old remover called
    // again cannot remove a later registration.
    id = next_id_++;
    // Copied instead of changed in place, because a running dispatch may still be iterating over
    // the old vector.
    auto entries = std::make_shared<Slots>(*entries_);
    entries->emplace_back(id, std::move(slot));
    entries_ = std::move(entries);
  }
  std::weak_ptr<ObserverRegistry> weak_registry = shared_from_this();
  return [weak_registry, weak_slot, id] {
    if (auto registry = weak_registry.lock()) {
      registry->Unlink(id);
    }
    // A dispatch still holding the slot must not call it any more.
    if (auto slot = weak_slot.lock()) {
      slot->Retire();
    }
  };
}

std::shared_ptr<const ObserverRegistry::Slots> ObserverRegistry::Snapshot() const {
  std::lock_guard<std::mutex> hold(lock_);
  return entries_;
}

void ObserverRegistry::Unlink(uint64_t id) {
  std::lock_guard<std::mutex> hold(lock_);
  auto entries = std::make_shared<Slots>(*entries_);
  entries->erase(std::remove_if(entries->begin(), entries->end(),
                                [id](const auto& entry) { return entry.first == id; }),
                 entries->end());
  entries_ = std::move(entries);
}
