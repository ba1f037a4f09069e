#include "platform/agora_signal/signal_callback_thread.h"

#include <utility>

#include "platform/hub_link/callback_thread.h"
#include "platform/hub_link/hub_link.h"

namespace agora_sdk_win {
namespace {

hub::CallbackThread& Loop() {
  // Callbacks send frames (a reconnect logs in and rejoins from here): the thread
  // releases what sending left on it before it ends, whenever the process's own
  // clean-up of the TLS library runs.
  static hub::CallbackThread loop(hub::CallbackThread::AtStop::kDropQueued,
                                  [] { hub::HubLink::ReleaseSenderThread(); });
  return loop;
}

}  // namespace

void SignalCallbackThread::Post(std::function<void()> task) { Loop().Post(std::move(task)); }

bool SignalCallbackThread::Flush(int timeout_ms) { return Loop().Flush(timeout_ms); }

}  // namespace agora_sdk_win
