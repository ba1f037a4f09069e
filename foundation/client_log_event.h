#pragma once

#include <functional>
#include <string>

// One client log event as the client-log report sends it; the reported fields
// are UTF-8. A log upload also names the file it writes and uploads, and the
// log file it collects from when useSourceFile is set.
struct ClientLogEvent {
  std::string type;
  std::string content;
  std::string source;
  std::string bizId;
  std::string courseId;
  std::u16string uploadFile;
  std::u16string sourceFile;
  std::string logUrls;
  std::string param1;
  bool useSourceFile = false;
};

// The log facade above this library sends the events; start-up installs it
// here so that foundation code can report without linking upward.
using ClientLogEventSender = std::function<void(const ClientLogEvent&)>;

void SetClientLogEventSender(ClientLogEventSender sender);
// Hands the event to the installed sender; without one the event is dropped.
void SendClientLogEvent(const ClientLogEvent& event);
