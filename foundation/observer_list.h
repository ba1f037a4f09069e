#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

// Removes one registration. Calling it again, or after the list is gone, does nothing.
using ObserverRemover = std::function<void()>;

// One registration: counts the calls running on each thread so that removal can
// wait for them.
class ObserverSlot {
public:
  virtual ~ObserverSlot() = default;

  // False once retired; otherwise a call on this thread has begun.
  bool Enter();
  void Leave();
  // No call begins after this returns, and no call is still running on another
  // thread. A call on the calling thread (the observer removing itself, or one
  // further up its own stack) is not waited for: that would never end.
  void Retire();

private:
  bool RunningElsewhereLocked() const;

  std::mutex lock_;
  std::condition_variable left_;
  bool retired_ = false;
  std::vector<std::thread::id> running_;
};

// The untyped part of an observer list: registrations in order, replaced as a
// whole on each change so that a dispatch only copies one pointer under the mutex.
class ObserverRegistry : public std::enable_shared_from_this<ObserverRegistry> {
public:
  using Slots = std::vector<std::pair<uint64_t, std::shared_ptr<ObserverSlot>>>;

  ObserverRemover Add(std::shared_ptr<ObserverSlot> slot);
  std::shared_ptr<const Slots> Snapshot() const;

private:
  // Unlinks the registration; its slot is retired by the caller, outside the mutex.
  void Unlink(uint64_t id);

  mutable std::mutex lock_;
  uint64_t next_id_ = 0;
  std::shared_ptr<const Slots> entries_ = std::make_shared<const Slots>();
};

// Observers of one event, e.g. ObserverList<std::function<void(int)>>.
//
// Add and the remover it returns may be called from any thread, also from inside
// an observer while an event is dispatched. Notify runs over the observers
// registered when it began, in registration order, on the calling thread, and
// skips one that was removed meanwhile. Once a remover returned, its observer is
// not called again and no call of it is running on another thread, so the owner
// may be destroyed right after. Removal therefore waits for such a running call:
// do not call a remover while holding a lock that the observer itself takes.
template <typename Callback>
class ObserverList {
public:
  ObserverList() = default;
  ObserverList(const ObserverList&) = delete;
  ObserverList& operator=(const ObserverList&) = delete;

  ObserverRemover Add(Callback callback) {
    return registry_->Add(std::make_shared<Slot>(std::move(callback)));
  }

  template <typename... Args>
  void Notify(const Args&... args) const {
    const auto entries = registry_->Snapshot();
    for (const auto& entry : *entries) {
      auto* slot = static_cast<Slot*>(entry.second.get());
      if (slot->Enter()) {
        CallAndLeave(*slot, args...);
      }
    }
  }

  bool Empty() const { return registry_->Snapshot()->empty(); }

private:
  struct Slot : ObserverSlot {
    explicit Slot(Callback callback_in) : callback(std::move(callback_in)) {}
    Callback callback;
  };

  struct LeaveOnExit {
    ObserverSlot& slot;
    ~LeaveOnExit() { slot.Leave(); }
  };

  template <typename... Args>
  static void CallAndLeave(Slot& slot, const Args&... args) {
    LeaveOnExit leave{slot};
    if constexpr (std::is_constructible_v<bool, const Callback&>) {
      if (!slot.callback) {
        return;
      }
    }
    slot.callback(args...);
  }

  std::shared_ptr<ObserverRegistry> registry_ = std::make_shared<ObserverRegistry>();
};
