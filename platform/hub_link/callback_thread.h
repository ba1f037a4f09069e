#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hub_link/hub_link.h"
#include "platform/ws_socket/wakeable_wait.h"

namespace hub {

// A stand-in SDK's callback thread: posted tasks run there one at a time, in
// posting order. Each time it wakes it takes all that is queued, so tasks posted
// by a running task run in the same drain, with no wake-up between. It may serve
// hub links beside its tasks (HubLink::OpenServed, with Wake as the owner's
// wake-up) and hands what they read to their handlers on the spot, once the tasks
// queued before the read have run: a received frame needs no hand-off from a reader
// thread of the link's own, nor a trip through this thread's queue. On a busy
// machine every wake-up on the way is another wait for a processor. Thread-safe.
class CallbackThread {
public:
  // What Stop does with what the thread has not taken yet.
  enum class AtStop { kRunQueued, kDropQueued };

  // Starts the thread; at_end, when set, is its last call on itself.
  explicit CallbackThread(AtStop at_stop, std::function<void()> at_end = nullptr);
  ~CallbackThread();
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;

  // False, with the task dropped, once the thread takes no more.
  bool Post(std::function<void()> task);
  // True once every task posted before the call has run; false after timeout_ms,
  // or at once when the thread takes no more.
  bool Flush(int timeout_ms);
  // Ends the thread as at_stop says and joins it. Idempotent; from the owner's
  // thread, never from the callback thread.
  void Stop();

  // Serves the link from now on, beside any others; its handlers run on this
  // thread. The link stays alive until Unserve(link) has returned.
  void Serve(HubLink* link);
  // Once it returns the thread no longer touches the link, and whoever closes the
  // link serves its close. From any thread: from another it waits while one of the
  // link's handlers runs; a handler may let go of its own link, and what the link
  // read after the frame in hand is then dropped.
  void Unserve(HubLink* link);
  // From any thread: the served link wants serving.
  void Wake();

private:
  struct Served {
    HubLink* link;
    // Tells a link apart from one served later at the same address.
    uint64_t id;
  };
  struct Read {
    Served served;
    HubLink::Received received;
  };

  void Run();
  // Serves the links, adding what they read to *read; how long the thread may then
  // wait (negative: until woken), and what it waits on.
  int ServeLinks(std::vector<easywsclient::WakeableWait::Stream>* streams, std::vector<Read>* read);
  // Runs the handlers of the links that are still served on what they read.
  void HandleRead(std::vector<Read>* read);
  // Around one handler: false, with nothing begun, when the link was let go of.
  bool BeginHandling(uint64_t id);
  void EndHandling();
  // Takes what is queued and runs it, noting when nothing was; false once the thread
  // is to end.
  bool RunBatch(std::deque<std::function<void()>>* batch, bool* idle);
  bool TakeBatch(std::deque<std::function<void()>>* batch, bool* idle);

  const AtStop at_stop_;
  const std::function<void()> at_end_;
  easywsclient::WakeableWait wait_;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool idle_ = false;
  bool stopping_ = false;
  bool ended_ = false;
  // Held while the links are served, not while their handlers run.
  std::mutex serve_mutex_;
  std::vector<Served> links_;
  uint64_t next_link_id_ = 0;
  // The link whose handler runs now; 0: none.
  uint64_t handling_ = 0;
  std::condition_variable handled_;
  std::thread thread_;
};

}  // namespace hub
