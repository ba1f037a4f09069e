#include "hub_frame_reader.h"

#include "platform/ws_socket/utf8_checker.h"

#include <json/reader.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

enum class Kind { kInt, kText, kObject, kArray, kFlag };

struct FieldRule {
  std::string parent;  // "" for the frame itself, else an object field of it
  std::string name;
  Kind kind;
  bool optional;
};

// Each frame type the hub sends, with its fields: "name:kind", "parent.name:kind",
// a leading "?" for an optional field; kinds i integer, s text, o object, a list,
// f flag (bool or integer).
const char* const kFrameFields[][2] = {
    {"login_result", "code:i account:s ?client_type:i ?families:a ?other_clients:a"},
    {"logout_result", "code:i"},
    {"kickout", "client_type:i reason:i"},
    {"multispot", "notify_type:i clients:a"},
    {"echo", ""},
    {"error", "code:i reason:s ?ref_type:s ?detail:s"},
    {"send_msg_ack",
     "code:i talk_id:s client_msg_id:s msg_id_server:i msg_timetag:i ?session:o ?total_unread:i"},
    {"msg",
     "feature:i msg:o msg.to_accid:s msg.to_type:i msg.client_msg_id:s msg.msg_type:i "
     "msg.from_id:s msg.time:i msg.msg_id_server:i msg.talk_id:s ?msg.msg_body:s "
     "?msg.msg_attach:s ?msg.from_nick:s ?msg.from_client_type:i ?session:o ?total_unread:i"},
    {"receipt_ack", "code:i to_accid:s msg_time:i"},
    {"receipt_notify", "from_id:s session_id:s msg_time:i"},
    {"session_changed", "code:i command:s session:o total_unread:i"},
    {"sessions", "code:i count:i total_unread:i sessions:a"},
    {"my_teams", "code:i count:i teams:a"},
    {"team_info", "code:i tid:s info:o"},
    {"team_members", "code:i tid:s count:i members:a"},
    {"team_invite_result", "code:i tid:s ?accids:a"},
    {"team_leave_result", "code:i tid:s"},
    {"team_update_result", "code:i tid:s"},
    {"team_dismiss_result", "code:i tid:s"},
    {"team_mute_result", "code:i tid:s ?mute:f"},
    {"team_event", "notify_id:i tid:s operator:s accids:a info:o"},
    {"send_sysmsg_ack", "code:i talk_id:s client_msg_id:s msg_id_server:i"},
    {"sysmsg",
     "sysmsg:o sysmsg.msg_type:i sysmsg.from_account:s sysmsg.to_account:s sysmsg.time:i "
     "?sysmsg.msg_id:i ?sysmsg.client_msg_id:s ?sysmsg.attach:s ?sysmsg.msg:s"},
    {"rts_start_result", "code:i session_id:s channel_type:i"},
    {"rts_ack_result", "code:i session_id:s accept:f"},
    {"rts_control_result", "code:i session_id:s info:s"},
    {"rts_hangup_result", "code:i session_id:s"},
    {"rts_create_conf_result", "code:i name:s"},
    {"rts_join_conf_result", "code:i name:s session_id:s ?custom_info:s"},
    {"rts_start_notify", "session_id:s channel_type:i from_id:s ?custom_info:s ?channel_id:s"},
    {"rts_ack_notify", "session_id:s channel_type:i accept:f from_id:s"},
    {"rts_sync_ack_notify", "session_id:s channel_type:i accept:f from_id:s"},
    {"rts_connect_notify", "session_id:s channel_type:i code:i ?info:s"},
    {"rts_member_notify", "session_id:s channel_type:i accid:s change:i"},
    {"rts_control_notify", "session_id:s info:s from_id:s"},
    {"rts_data_notify", "session_id:s channel_type:i from_id:s data:s"},
    {"rts_hangup_notify", "session_id:s from_id:s"},
    {"room_create_result", "code:i channel:s channel_id:i"},
    {"room_join_result", "code:i channel:s uid:i ?channel_id:i ?custom_info:s"},
    {"room_leave_result", "code:i channel:s"},
    {"room_user_joined", "channel:s uid:i account:s"},
    {"room_user_offline", "channel:s uid:i account:s reason:i"},
    {"room_volume", "channel:s total:i speakers:a"},
    {"chatroom_request_enter_result", "code:i room_id:i ?enter_data:s"},
    {"chatroom_enter_result", "code:i room_id:i info:o member:o"},
    {"chatroom_exit_result", "code:i room_id:i"},
    {"chatroom_send_msg_ack", "code:i room_id:i msg:o"},
    {"chatroom_members_result", "code:i room_id:i members:a"},
    {"chatroom_kick_result", "code:i room_id:i id:s"},
    {"chatroom_info_result", "code:i room_id:i info:o"},
    {"chatroom_msg",
     "room_id:i msg:o msg.from_id:s msg.msg_type:i msg.msg_attach:s msg.client_msg_id:s "
     "msg.time:i ?msg.from_nick:s"},
    {"chatroom_notify",
     "room_id:i notification:o notification.id:i notification.operator:s notification.target:a "
     "notification.tarNick:a"},
    {"chatroom_exit_notify", "room_id:i reason:i"},
};

// Keys whose text values are ids wherever they appear.
const char* const kIdKeys[] = {"to_accid", "from_id", "client_msg_id", "talk_id",      "session_id",
                               "tid",      "accid",   "account",       "from_account", "to_account",
                               "creator",  "id",      "operator"};

Kind KindOf(char letter) {
  switch (letter) {
    case 'i':
      return Kind::kInt;
    case 'o':
      return Kind::kObject;
    case 'a':
      return Kind::kArray;
    case 'f':
      return Kind::kFlag;
    default:
      return Kind::kText;
  }
}

std::vector<FieldRule> ParseRules(const std::string& text) {
  std::vector<FieldRule> rules;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    FieldRule rule;
    rule.optional = word[0] == '?';
    if (rule.optional) {
      word.erase(0, 1);
    }
    size_t colon = word.rfind(':');
    rule.kind = KindOf(word[colon + 1]);
    std::string path = word.substr(0, colon);
    size_t dot = path.find('.');
    if (dot != std::string::npos) {
      rule.parent = path.substr(0, dot);
      path.erase(0, dot + 1);
    }
    rule.name = path;
    rules.push_back(rule);
  }
  return rules;
}

const std::map<std::string, std::vector<FieldRule>>& Rules() {
  static const auto* rules = [] {
    auto* map = new std::map<std::string, std::vector<FieldRule>>();
    for (const auto& entry : kFrameFields) {
      (*map)[entry[0]] = ParseRules(entry[1]);
    }
    return map;
  }();
  return *rules;
}

// A JSON integer as written: 1.0 is not one.
bool IsInteger(const Json::Value& value) {
  return value.type() == Json::intValue || (value.type() == Json::uintValue && value.isInt64());
}

bool HasKind(const Json::Value& value, Kind kind) {
  switch (kind) {
    case Kind::kInt:
      return IsInteger(value);
    case Kind::kText:
      return value.isString();
    case Kind::kObject:
      return value.isObject();
    case Kind::kArray:
      return value.isArray();
    case Kind::kFlag:
      return value.isBool() || IsInteger(value);
  }
  return false;
}

// Text of the parsed document, read in place: the checks copy nothing.
struct Span {
  const char* begin;
  const char* end;
  size_t size() const { return static_cast<size_t>(end - begin); }
  bool operator==(const char* text) const {
    return std::strlen(text) == size() && std::memcmp(begin, text, size()) == 0;
  }
};

bool IsIdKey(const Span& key, bool names_are_ids) {
  if (names_are_ids && key == "name") {
    return true;
  }
  for (const char* id_key : kIdKeys) {
    if (key == id_key) {
      return true;
    }
  }
  return false;
}

bool IsUnicode(const Span& text) {
  return easywsclient::IsValidUtf8(reinterpret_cast<const uint8_t*>(text.begin), text.size());
}

bool IsValidIdSpan(const Span& id) {
  const size_t size = id.size();
  if (size == 0 || size > 64 || std::memchr(id.begin, '/', size) != nullptr) {
    return false;
  }
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = id.begin[i];
    const unsigned char next = i + 1 < size ? id.begin[i + 1] : 0;
    // Control characters, "..", and U+0080 to U+009F (0xC2 0x80 ... 0xC2 0x9F in UTF-8).
    if (c < 0x20 || c == 0x7f || (c == '.' && next == '.') ||
        (c == 0xc2 && next >= 0x80 && next <= 0x9f)) {
      return false;
    }
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

}  // namespace

bool HubFrameReader::IsValidId(const std::string& id) {
  return IsValidIdSpan(Span{id.data(), id.data() + id.size()});
}

bool HubFrameReader::WithinDepth(const std::string& text) {
  int depth = 0;
  bool in_text = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_text) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_text = false;
      }
    } else if (c == '"') {
      in_text = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxDepth) {
        return false;
      }
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

bool HubFrameReader::FieldsMatch(const std::string& type, const Json::Value& body,
                                 std::string* reason) {
  auto rules = Rules().find(type);
  if (rules == Rules().end()) {
    *reason = "unknown type";
    return false;
  }
  for (const FieldRule& rule : rules->second) {
    const Json::Value& holder = rule.parent.empty() ? body : body[rule.parent];
    if (!holder.isObject()) {
      continue;  // its parent's own rule reports it
    }
    const Json::Value* value = holder.find(rule.name.data(), rule.name.data() + rule.name.size());
    if (value == nullptr ? !rule.optional : !HasKind(*value, rule.kind)) {
      *reason = "bad field " + (rule.parent.empty() ? "" : rule.parent + ".") + rule.name;
      return false;
    }
  }
  return true;
}

bool HubFrameReader::TextsSafe(const Json::Value& value, bool names_are_ids, int depth,
                               std::string* reason) {
  if (depth > kMaxDepth) {
    *reason = "too deep";
    return false;
  }
  Span text{};
  // Escapes can make text that is not Unicode (a lone surrogate); raw bytes too.
  if (value.getString(&text.begin, &text.end) && !IsUnicode(text)) {
    *reason = "text not unicode";
    return false;
  }
  if (value.isArray()) {
    for (const Json::Value& item : value) {
      if (!TextsSafe(item, names_are_ids, depth + 1, reason)) {
        return false;
      }
    }
  }
  if (!value.isObject()) {
    return true;
  }
  for (auto it = value.begin(); it != value.end(); ++it) {
    Span key{};
    key.begin = it.memberName(&key.end);
    const Json::Value& item = *it;
    if (!IsUnicode(key)) {
      *reason = "text not unicode";
      return false;
    }
    // An empty session id is how a failed request answers; any other id must be valid.
    Span id{};
    if (item.getString(&id.begin, &id.end) && id.size() > 0 && IsIdKey(key, names_are_ids) &&
        !IsValidIdSpan(id)) {
      *reason = "bad id " + std::string(key.begin, key.end);
      return false;
    }
    if (!TextsSafe(item, names_are_ids, depth + 1, reason)) {
      return false;
    }
  }
  return true;
}

bool HubFrameReader::MeantFor(const HubFrame& frame, const std::string& account) {
  if (account.empty()) {
    return true;
  }
  const Json::Value& body = frame.body;
  if (frame.type == "login_result") {
    return Lower(body["account"].asString()) == account;
  }
  if (frame.type == "msg") {
    const Json::Value& msg = body["msg"];
    bool own_copy = Lower(msg["from_id"].asString()) == account;
    return msg["to_type"].asInt64() != 0 || own_copy ||
           Lower(msg["to_accid"].asString()) == account;
  }
  if (frame.type == "sysmsg") {
    const Json::Value& sysmsg = body["sysmsg"];
    return sysmsg["msg_type"].asInt64() == 101 || Lower(sysmsg["to_account"].asString()) == account;
  }
  return true;
}

bool HubFrameReader::Read(const std::string& text, const std::string& account, HubFrame* frame,
                          std::string* reason) {
  if (text.size() > kMaxFrameBytes) {
    *reason = "too large";
    return false;
  }
  if (!WithinDepth(text)) {
    *reason = "too deep";
    return false;
  }
  // One parser per thread: making one costs more than a small frame's parse.
  thread_local std::unique_ptr<Json::CharReader> parser = [] {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = kMaxDepth + 2;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  Json::Value body;
  std::string errors;
  if (!parser->parse(text.data(), text.data() + text.size(), &body, &errors) || !body.isObject()) {
    *reason = "malformed";
    return false;
  }
  const Json::Value& version = body["v"];
  if (!IsInteger(version) || version.asInt64() != 1) {
    *reason = "version";
    return false;
  }
  const Json::Value& type = body["type"];
  if (!type.isString() || type.asString().empty()) {
    *reason = "no type";
    return false;
  }
  frame->type = type.asString();
  static const std::string kSeq = "seq";
  const Json::Value* seq = body.find(kSeq.data(), kSeq.data() + kSeq.size());
  frame->has_seq = seq != nullptr;
  if (seq != nullptr) {
    if (!IsInteger(*seq) || seq->asInt64() < 0) {
      *reason = "bad seq";
      return false;
    }
    frame->seq = seq->asInt64();
  }
  bool names_are_ids = frame->type.compare(0, 4, "rts_") == 0;
  if (!FieldsMatch(frame->type, body, reason) || !TextsSafe(body, names_are_ids, 0, reason)) {
    return false;
  }
  frame->body = std::move(body);
  if (!MeantFor(*frame, account)) {
    *reason = "for another account";
    return false;
  }
  return true;
}
