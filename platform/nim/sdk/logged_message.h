#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

// One message of the log: its tree, or the JSON text the hub wrote of a received one,
// whose tree is made only when something asks for it (a history query, a session
// record); a message kept as it was written is also stored without being written again.
// Used on one thread.
class LoggedMessage {
public:
  // What the log orders, finds and compares messages by, and their session.
  struct Keys {
    int64_t time = 0;
    int to_type = 0;
    std::string talk_id;
    std::string client_id;
    std::string from_id;
  };

  explicit LoggedMessage(Json::Value tree);
  // text: a JSON object that reads to a tree with these keys.
  LoggedMessage(std::string text, Keys keys);

  int64_t time() const { return keys_.time; }
  int to_type() const { return keys_.to_type; }
  const std::string& talk_id() const { return keys_.talk_id; }
  const std::string& client_id() const { return keys_.client_id; }
  const std::string& from_id() const { return keys_.from_id; }
  // As the hub wrote it; empty when made from a tree.
  const std::string& text() const { return text_; }
  const Json::Value& Tree() const;
  // Its JSON text at the end of *out.
  void AppendText(std::string* out) const;

private:
  Keys keys_;
  // Empty when made from a tree.
  std::string text_;
  mutable Json::Value tree_;
  mutable bool has_tree_;
};
