/*
 * Holds a sent message either as a JSON tree or as ready-written member text, and turns it into
 * the log's entry once the answer's values are known. An empty members_ selects the tree in each
 * method, so the text form needs at least one member. NameIn and Receiver read the ids, and Logged
 * moves them out, so it comes last.
 */
#include "sent_message.h"

#include "quick_json_writer.h"

SentMessage::SentMessage(Json::Value tree) : tree_(std::move(tree)) {}

SentMessage::SentMessage(std::string members, std::string client_id, std::string to_accid,
                         int to_type)
    : members_(std::move(members)),
      client_id_(std::move(client_id)),
      to_accid_(std::move(to_accid)),
      to_type_(to_type) {}

std::string SentMessage::Receiver() const {
  return members_.empty() ? tree_["to_accid"].asString() : to_accid_;
}

void SentMessage::NameIn(Json::Value* answer) const {
  if (members_.empty()) {
    (*answer)["client_msg_id"] = tree_["client_msg_id"];
    (*answer)["talk_id"] = tree_["to_accid"];
  } else {
    (*answer)["client_msg_id"] = client_id_;
    (*answer)["talk_id"] = to_accid_;
  }
}

std::shared_ptr<const LoggedMessage> SentMessage::Logged(const std::string& from,
                                                         const Json::Value& answer) {
  // An answer without these members yields an empty session and zeros here, so one that names no
  // session has to pass through NameIn first.
  return Logged(from, answer["talk_id"].asString(), answer["msg_timetag"].asInt64(),
                answer["msg_id_server"].asInt64());
}

std::shared_ptr<const LoggedMessage> SentMessage::Logged(const std::string& from,
                                                         const std::string& talk_id, int64_t time,
                                                         int64_t server_id) {
  if (members_.empty()) {
    // Keys by address: the log's copy of every sent message neither copies nor frees them.
    tree_[Json::StaticString("from_id")] = from;
    tree_[Json::StaticString("talk_id")] = talk_id;
    tree_[Json::StaticString("time")] = static_cast<Json::Int64>(time);
    tree_[Json::StaticString("msg_id_server")] = static_cast<Json::Int64>(server_id);
    return std::make_shared<const LoggedMessage>(std::move(tree_));
  }
  // The written members go first and each added one brings its own comma: "a":1 becomes
  // {"a":1,"from_id":… and so on. The keys are passed beside the text, so the entry's time,
  // session and ids are given without parsing it.
  std::string text;
  text.reserve(members_.size() + from.size() + talk_id.size() + 96);
  text += '{';
  text += members_;
  text += ",\"from_id\":";
  QuickJsonWriter::AppendText(from, &text);
  text += ",\"talk_id\":";
  QuickJsonWriter::AppendText(talk_id, &text);
  text += ",\"time\":";
  text += std::to_string(time);
  text += ",\"msg_id_server\":";
  text += std::to_string(server_id);
  text += '}';
  return std::make_shared<const LoggedMessage>(
      std::move(text), LoggedMessage::Keys{time, to_type_, talk_id, std::move(client_id_), from});
}
