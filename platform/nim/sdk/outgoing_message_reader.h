#pragma once

#include "sent_message.h"

#include <memory>
#include <string>

// The parameters of a message to send as the program writes them, {"msg":{...}}, read
// straight from their text without a tree: the members that leave for the hub, as
// written, and the message as its answer needs it. It takes only the usual shape (the
// members the program writes, each once, of their kinds, the message's ids valid, and
// no message that may wait for an upload) and leaves the rest to the tree, which sends
// the same message.
class OutgoingMessageReader {
public:
  // True when taken: *outgoing holds the members that leave, comma-separated without
  // braces, and *message what the answer needs. False leaves both as they were.
  static bool Read(const char* params, std::string* outgoing,
                   std::shared_ptr<SentMessage>* message);
};
