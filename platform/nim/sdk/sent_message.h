#pragma once

#include "logged_message.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>

// A message on its way to the hub, as its answer needs it: the ids that name it in
// the answer, and what the log keeps of it once the hub took it. Made either from the
// members the program wrote, kept as written, or from the message's tree.
class SentMessage {
public:
  explicit SentMessage(Json::Value tree);
  // members: the message's members as written, comma-separated without braces, less
  // those the hub's answer sets (from_id, talk_id, time, msg_id_server); never empty.
  SentMessage(std::string members, std::string client_id, std::string to_accid, int to_type);

  // The session the log keeps it in: its receiver's.
  std::string Receiver() const;
  // Its client id and its receiver as the session, for an answer that names neither.
  void NameIn(Json::Value* answer) const;
  // What the log keeps once the hub took it: from `from`, in the session, at the time and
  // with the server id of the hub's answer. Once only: the message moves into it.
  std::shared_ptr<const LoggedMessage> Logged(const std::string& from, const Json::Value& answer);
  std::shared_ptr<const LoggedMessage> Logged(const std::string& from, const std::string& talk_id,
                                              int64_t time, int64_t server_id);

private:
  // Empty when made from a tree.
  std::string members_;
  std::string client_id_;
  std::string to_accid_;
  int to_type_ = 0;
  Json::Value tree_;
};
