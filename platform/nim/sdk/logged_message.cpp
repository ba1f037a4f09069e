#include "logged_message.h"

#include "hub_frame_reader.h"
#include "quick_json_reader.h"
#include "quick_json_writer.h"

namespace {

// Read without adding the keys a message lacks to its tree.
LoggedMessage::Keys KeysOf(const Json::Value& tree) {
  return LoggedMessage::Keys{tree["time"].asInt64(), tree["to_type"].asInt(),
                             tree["talk_id"].asString(), tree["client_msg_id"].asString(),
                             tree["from_id"].asString()};
}

}  // namespace

LoggedMessage::LoggedMessage(Json::Value tree)
    : keys_(KeysOf(tree)), tree_(std::move(tree)), has_tree_(true) {}

LoggedMessage::LoggedMessage(std::string text, Keys keys)
    : keys_(std::move(keys)), text_(std::move(text)), has_tree_(false) {}

const Json::Value& LoggedMessage::Tree() const {
  if (has_tree_) {
    return tree_;
  }
  has_tree_ = true;
  // The text is part of a frame that the message reader, which takes only what the
  // quick reader takes, read whole.
  const char* begin = text_.data();
  if (!QuickJsonReader::Read(begin, begin + text_.size(), HubFrameReader::kMaxDepth, &tree_,
                             &HubFrameReader::Keys())) {
    tree_ = Json::Value(Json::objectValue);
  }
  return tree_;
}

void LoggedMessage::AppendText(std::string* out) const {
  if (text_.empty()) {
    QuickJsonWriter::Append(tree_, out);
  } else {
    out->append(text_);
  }
}
