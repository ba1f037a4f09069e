#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

// Tags the requests of a page or manager that can have several replies in
// flight, so that a late reply is dropped instead of filling the page with
// another record's data. Thread-safe.
//
//   const auto ticket = generation_.Next();
//   Fetch(id, [this, ticket](Reply reply) {
//     if (!generation_.IsCurrent(ticket)) return;  // a newer request or Drop
//     ...
//   });
class RequestGeneration {
public:
  using Ticket = uint64_t;

  // A new request: every earlier ticket becomes stale.
  Ticket Next();
  // True while ticket is the newest and Drop was not called since.
  bool IsCurrent(Ticket ticket) const;
  // No reply in flight is wanted any more (page closed, record cleared).
  void Drop();

private:
  mutable std::mutex lock_;
  Ticket current_ = 0;
  Ticket issued_ = 0;
};

// One generation per key (a record id, a list page): a request for one key makes
// only that key's earlier requests stale. Thread-safe.
template <typename Key>
class KeyedRequestGeneration {
public:
  using Ticket = RequestGeneration::Ticket;

  Ticket Next(const Key& key) {
    std::lock_guard<std::mutex> hold(lock_);
    // One counter for all keys: a ticket given after Drop never equals one from before.
    const Ticket ticket = ++issued_;
    current_[key] = ticket;
    return ticket;
  }

  bool IsCurrent(const Key& key, Ticket ticket) const {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = current_.find(key);
    return it != current_.end() && it->second == ticket;
  }

  void Drop(const Key& key) {
    std::lock_guard<std::mutex> hold(lock_);
    current_.erase(key);
  }

  void DropAll() {
    std::lock_guard<std::mutex> hold(lock_);
    current_.clear();
  }

private:
  mutable std::mutex lock_;
  Ticket issued_ = 0;
  std::map<Key, Ticket> current_;
};
