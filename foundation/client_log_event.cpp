/*
 * Passes client log events to one replaceable sender, called on the thread that reports the event.
 */
#include "foundation/client_log_event.h"

#include "foundation/guarded_value.h"

namespace {

GuardedValue<ClientLogEventSender>& Sender() {
  static GuardedValue<ClientLogEventSender> sender;
  return sender;
}

}  // namespace

void SetClientLogEventSender(ClientLogEventSender sender) { Sender().Set(std::move(sender)); }

void SendClientLogEvent(const ClientLogEvent& event) {
  // The local keeps the sender alive during the call, even if another is installed meanwhile.
  const ClientLogEventSender sender = Sender().Get();
  if (sender) {
    sender(event);
  }
}
