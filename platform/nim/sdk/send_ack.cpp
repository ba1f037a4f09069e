/*
 * Gives one send acknowledgement in two forms. Body builds a JSON tree with whichever unread
 * counts are set, while Text appends the members straight to a string and has its own rule for the
 * counts.
 */
#include "send_ack.h"

#include "quick_json_writer.h"

Json::Value SendAck::Body() const {
  Json::Value body(Json::objectValue);
  body["code"] = static_cast<Json::Int64>(code);
  body["talk_id"] = talk_id;
  body["client_msg_id"] = client_msg_id;
  body["msg_id_server"] = static_cast<Json::Int64>(msg_id_server);
  body["msg_timetag"] = static_cast<Json::Int64>(msg_timetag);
  if (unread.count) {
    body["unread_count"] = static_cast<Json::Int64>(*unread.count);
  }
  if (unread.total) {
    body["total_unread"] = static_cast<Json::Int64>(*unread.total);
  }
  return body;
}

std::string SendAck::Text() const {
  // The members in the order of a tree's.
  std::string text;
  text.reserve(talk_id.size() + client_msg_id.size() + 128);
  text += R"({"client_msg_id":)";
  QuickJsonWriter::AppendText(client_msg_id, &text);
  text += R"(,"code":)";
  text += std::to_string(code);
  text += R"(,"msg_id_server":)";
  text += std::to_string(msg_id_server);
  text += R"(,"msg_timetag":)";
  text += std::to_string(msg_timetag);
  text += R"(,"talk_id":)";
  QuickJsonWriter::AppendText(talk_id, &text);
  // A set count keeps both unread members out: count 2 with total 9 writes neither, while total 9
  // alone adds "total_unread":9 at the end.
  if (!unread.count && unread.total) {
    text += R"(,"total_unread":)";
    text += std::to_string(*unread.total);
  }
  text += '}';
  return text;
}
