#pragma once

#include <functional>
#include <string>

// One client log event as the client-log report sends it; all fields UTF-8.
struct ClientLogEvent {
  std::string type;
  std::string content;
  std::string source;
  std::string bizId;
  std::string courseId;
  std::string logUrls;
  std::string param1;
};

// The log facade above this library sends the events; start-up installs it
// here so that foundation code can report without linking upward.
using ClientLogEventSender = std::function<void(const ClientLogEvent&)>;

void SetClientLogEventSender(ClientLogEventSender sender);
// Hands the event to the installed sender; without one the event is dropped.
void SendClientLogEvent(const ClientLogEvent& event);
