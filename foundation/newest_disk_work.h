#pragma once

#include <utility>

#include "foundation/queued_on_gui.h"
#include "platform/nbase/weak_callback.h"

// Work posted to the UI-helper thread (see PostDiskWork) of which only the newest
// request is answered: each request, and Forget, drops the replies still pending,
// those already queued to the GUI thread included. Replies run on the GUI thread
// while this lives, so an owner that holds it as a member may use itself in them.
// GUI thread only.
class NewestDiskWork {
public:
  // False, with neither run, when the helper thread is not running; the earlier
  // requests are dropped all the same.
  template <typename Work, typename Reply>
  bool Post(Work work, Reply reply) {
    Forget();
    return PostDiskWork(newest_, std::move(work), std::move(reply));
  }

  // No reply to a request made so far is wanted any more.
  void Forget() { newest_.Cancel(); }

private:
  nbase::WeakCallbackFlag newest_;
};
