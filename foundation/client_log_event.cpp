#include "foundation/client_log_event.h"

#include <mutex>

namespace {

std::mutex& SenderMutex() {
  static std::mutex mutex;
  return mutex;
}

ClientLogEventSender& Sender() {
  static ClientLogEventSender sender;
  return sender;
}

}  // namespace

void SetClientLogEventSender(ClientLogEventSender sender) {
  std::lock_guard<std::mutex> lock(SenderMutex());
  Sender() = std::move(sender);
}

void SendClientLogEvent(const ClientLogEvent& event) {
  ClientLogEventSender sender;
  {
    std::lock_guard<std::mutex> lock(SenderMutex());
    sender = Sender();
  }
  if (sender) {
    sender(event);
  }
}
