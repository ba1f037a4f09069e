#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The signalling app the tests sign in to.
inline constexpr char kAppId[] = "sig-app";

// What observers saw, from any thread, in arrival order.
class EventRecorder {
public:
  void Add(const std::string& event);
  std::vector<std::string> Events();
  // True once at least count events arrived (deadline-bounded).
  bool WaitFor(size_t count);
  // True once the event arrived at or after position from (deadline-bounded).
  bool WaitForEvent(const std::string& event, size_t from);
  // The events from position from up to, not including, the first one equal to
  // fence; waits for the fence first (empty when it never came).
  std::vector<std::string> Before(const std::string& fence, size_t from);
  // The events so far that came on another thread than the UI-helper task thread.
  std::vector<std::string> OffUiHelperThread();
  bool AllOnUiHelperThread() { return OffUiHelperThread().empty(); }

private:
  std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

// The id of the UI-helper task thread, which the test environment starts.
std::thread::id UiHelperThreadId();
// Returns once every task posted to the UI-helper thread before the call has run,
// and every SDK event handed over before it has reached its handlers.
void FlushUiHelperThread();
