#include "platform/agora_signal/signal_callback_thread.h"

#include <utility>

#include "platform/hub_link/callback_thread.h"
#include "platform/hub_link/hub_link.h"

namespace agora_sdk_win {
namespace {

// Made before the thread, so that at process exit the TLS library's clean-up
// comes after the thread has ended.
struct TlsLibraryFirst {
  TlsLibraryFirst() { hub::HubLink::SetUpTlsLibrary(); }
};

hub::CallbackThread& Loop() {
  // Callbacks send frames (a reconnect logs in and rejoins from here) and the
  // thread reads the link: it releases what the TLS library left on it before it
  // ends.
  static TlsLibraryFirst tls_library_first;
  static hub::CallbackThread loop(hub::CallbackThread::AtStop::kDropQueued,
                                  [] { hub::HubLink::ReleaseSenderThread(); });
  return loop;
}

}  // namespace

void SignalCallbackThread::Post(std::function<void()> task) { Loop().Post(std::move(task)); }

bool SignalCallbackThread::Flush(int timeout_ms) { return Loop().Flush(timeout_ms); }

void SignalCallbackThread::Serve(hub::HubLink* link) { Loop().Serve(link); }

void SignalCallbackThread::Unserve(hub::HubLink* link) { Loop().Unserve(link); }

void SignalCallbackThread::WakeForLink() { Loop().Wake(); }

}  // namespace agora_sdk_win
