#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/observer_list.h"
#include "tests/support/wait_until.h"

namespace {

using Observers = ObserverList<std::function<void(int)>>;

// What the observers saw, in order, from any thread.
class Calls {
public:
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(call);
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> hold(lock_);
    return std::exchange(calls_, {});
  }

private:
  std::mutex lock_;
  std::vector<std::string> calls_;
};

class ObserverListTest : public ::testing::Test {
protected:
  ObserverRemover Watch(const std::string& name) {
    return observers_.Add([this, name](int value) { calls_.Add(name + std::to_string(value)); });
  }

  Observers observers_;
  Calls calls_;
};

TEST_F(ObserverListTest, RemoversTakeOutOnlyTheirOwnObserver) {
  auto remove_a = Watch("a");
  Watch("b");
  observers_.Notify(1);
  remove_a();
  remove_a();
  auto remove_c = Watch("c");
  // The old remover again: a later registration must survive it.
  remove_a();
  observers_.Notify(2);
  EXPECT_EQ(calls_.Take(), (std::vector<std::string>{"a1", "b1", "b2", "c2"}));
}

TEST_F(ObserverListTest, RemoverOutlivingTheListDoesNothing) {
  ObserverRemover remove;
  {
    Observers observers;
    remove = observers.Add([](int) {});
  }
  remove();
  remove();
}

// Changes made by an observer while an event is dispatched: the dispatch goes on
// over its snapshot, skipping what was removed and not calling what was added.
TEST_F(ObserverListTest, ObserverChangesTheListDuringDispatch) {
  ObserverRemover remove_self;
  ObserverRemover remove_later;
  remove_self = observers_.Add([&](int value) {
    calls_.Add("self" + std::to_string(value));
    remove_self();
    remove_later();
    Watch("added");
  });
  remove_later = Watch("later");
  observers_.Notify(1);
  observers_.Notify(2);
  EXPECT_EQ(calls_.Take(), (std::vector<std::string>{"self1", "added2"}));
}

TEST_F(ObserverListTest, NestedDispatchFromAnObserverReachesEveryone) {
  observers_.Add([this](int value) {
    if (value == 1) {
      observers_.Notify(2);
    }
  });
  Watch("w");
  observers_.Notify(1);
  EXPECT_EQ(calls_.Take(), (std::vector<std::string>{"w2", "w1"}));
}

// One dispatch on its own thread, held inside its first observer while the test
// thread changes the list.
class HeldDispatch {
public:
  explicit HeldDispatch(Observers& observers) : observers_(observers) {}
  ~HeldDispatch() { Finish(); }

  // Registers the observer that holds the dispatch; call before Start.
  void AddHolder() {
    observers_.Add([this](int) {
      std::unique_lock<std::mutex> hold(lock_);
      inside_ = true;
      changed_.notify_all();
      changed_.wait(hold, [this] { return released_; });
    });
  }
  void Start() {
    thread_ = std::thread([this] { observers_.Notify(7); });
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return inside_; });
  }
  void Finish() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      released_ = true;
      changed_.notify_all();
    }
    if (thread_.joinable()) {
      thread_.join();
    }
  }

private:
  Observers& observers_;
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool inside_ = false;
  bool released_ = false;
};

TEST_F(ObserverListTest, AnotherThreadAddsAndRemovesDuringDispatch) {
  HeldDispatch dispatch(observers_);
  dispatch.AddHolder();
  auto remove_later = Watch("later");
  Watch("kept");
  dispatch.Start();
  std::thread changer([&] {
    remove_later();
    Watch("added");
  });
  changer.join();
  dispatch.Finish();
  EXPECT_EQ(calls_.Take(), (std::vector<std::string>{"kept7"}));
  observers_.Notify(8);
  EXPECT_EQ(calls_.Take(), (std::vector<std::string>{"kept8", "added8"}));
}

// The owner may die as soon as its remover returned: removal waits for a call
// of that observer still running on another thread.
TEST_F(ObserverListTest, RemoverReturnsOnlyAfterARunningCallEnded) {
  std::mutex lock;
  std::condition_variable changed;
  bool inside = false;
  bool released = false;
  std::atomic<int> calls{0};
  std::atomic<bool> remover_returned{false};
  bool ended_before_remover_returned = false;
  auto remove = observers_.Add([&](int) {
    if (calls++ > 0) {
      return;
    }
    std::unique_lock<std::mutex> hold(lock);
    inside = true;
    changed.notify_all();
    changed.wait(hold, [&] { return released; });
    ended_before_remover_returned = !remover_returned;
  });
  std::thread dispatcher([&] { observers_.Notify(1); });
  {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return inside; });
  }
  std::thread remover([&] {
    remove();
    remover_returned = true;
  });
  // Removal has begun once a dispatch from here no longer reaches the observer.
  ASSERT_TRUE(WaitUntil([&] {
    const int before = calls;
    observers_.Notify(2);
    return calls == before;
  }));
  {
    std::lock_guard<std::mutex> hold(lock);
    released = true;
    changed.notify_all();
  }
  dispatcher.join();
  remover.join();
  EXPECT_TRUE(ended_before_remover_returned);
}

// Owners come and go while another thread dispatches without pause; each owner
// removes its observer in its destructor. A call reaching a dead owner is a
// use after free that the address sanitizer reports.
TEST_F(ObserverListTest, OwnersDyingDuringDispatchAreNeverCalledAfterwards) {
  struct Owner {
    explicit Owner(Observers& observers)
        : remove(observers.Add([this](int value) { seen += value; })) {}
    ~Owner() { remove(); }
    int seen = 0;
    ObserverRemover remove;
  };
  std::atomic<bool> stop{false};
  std::thread dispatcher([&] {
    while (!stop) {
      observers_.Notify(1);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    auto owner = std::make_unique<Owner>(observers_);
    std::this_thread::yield();
  }
  stop = true;
  dispatcher.join();
  EXPECT_TRUE(observers_.Empty());
}

}  // namespace
