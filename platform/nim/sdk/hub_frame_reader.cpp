#include "hub_frame_reader.h"

#include "quick_json_reader.h"

#include "platform/ws_socket/utf8_checker.h"

#include <json/reader.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

enum class Kind { kInt, kLong, kCount, kText, kObject, kArray, kFlag, kAbsent };

struct FieldStep {
  std::string name;
  // A list whose every item goes on along the rest of the path ("name[]").
  bool each;
};

struct FieldRule {
  // Steps from the frame to the field.
  std::vector<FieldStep> path;
  Kind kind;
  bool optional;
};

// Each frame type the hub sends, with every field the SDK reads of it: "name:kind",
// "parent.name:kind", "list[].name:kind", a leading "?" for an optional field;
// kinds i integer that fits 32 bits, l integer, n count (i, not below zero), s text,
// o object, a list, f flag (bool or integer), x never sent.
const char* const kFrameFields[][2] = {
    {"login_result", "code:i account:s ?client_type:i ?families:a ?other_clients:a"},
    {"logout_result", "code:i"},
    {"kickout", "client_type:i reason:i"},
    {"multispot", "notify_type:i clients:a"},
    {"echo", ""},
    {"error", "code:i reason:s ?ref_type:s ?detail:s"},
    {"send_msg_ack",
     "code:i talk_id:s client_msg_id:s msg_id_server:l msg_timetag:l ?session:o ?unread_count:n"},
    {"msg",
     "feature:i msg:o msg.to_accid:s msg.to_type:i msg.client_msg_id:s msg.msg_type:i "
     "msg.from_id:s msg.time:l msg.msg_id_server:l msg.talk_id:s ?msg.msg_body:s "
     "?msg.msg_attach:s ?msg.from_nick:s ?msg.from_client_type:i ?msg.local_res_path:x "
     "?session:o ?unread_count:n"},
    {"receipt_ack", "code:i to_accid:s msg_time:l"},
    {"receipt_notify", "from_id:s session_id:s msg_time:l"},
    {"session_changed", "code:i command:s session:o total_unread:n"},
    {"sessions",
     "code:i count:n total_unread:n sessions:a sessions[]:o sessions[].id:s sessions[].type:i "
     "?sessions[].unread_count:n"},
    {"my_teams", "code:i count:n teams:a teams[]:o teams[].tid:s"},
    {"team_info", "code:i tid:s info:o"},
    {"team_members", "code:i tid:s count:n members:a members[]:o"},
    {"team_invite_result", "code:i tid:s ?accids:a"},
    {"team_leave_result", "code:i tid:s"},
    {"team_update_result", "code:i tid:s"},
    {"team_dismiss_result", "code:i tid:s"},
    {"team_mute_result", "code:i tid:s ?mute:f"},
    {"team_event", "notify_id:i tid:s operator:s accids:a info:o ?info.member_valid:i"},
    {"send_sysmsg_ack", "code:i talk_id:s client_msg_id:s msg_id_server:l"},
    {"sysmsg",
     "sysmsg:o sysmsg.msg_type:i sysmsg.from_account:s sysmsg.to_account:s sysmsg.time:l "
     "?sysmsg.msg_id:l ?sysmsg.client_msg_id:s ?sysmsg.attach:s ?sysmsg.msg:s"},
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
    {"room_create_result", "code:i channel:s channel_id:l"},
    {"room_join_result", "code:i channel:s uid:l ?channel_id:l ?custom_info:s"},
    {"room_leave_result", "code:i channel:s"},
    {"room_user_joined", "channel:s uid:l account:s"},
    {"room_user_offline", "channel:s uid:l account:s reason:i"},
    {"room_volume",
     "channel:s total:i speakers:a speakers[]:o speakers[].account:s speakers[].volume:i"},
    {"chatroom_request_enter_result", "code:i room_id:l ?enter_data:s"},
    {"chatroom_enter_result", "code:i room_id:l info:o member:o"},
    {"chatroom_exit_result", "code:i room_id:l"},
    {"chatroom_send_msg_ack", "code:i room_id:l msg:o"},
    {"chatroom_members_result", "code:i room_id:l members:a members[]:o"},
    {"chatroom_kick_result", "code:i room_id:l id:s"},
    {"chatroom_info_result", "code:i room_id:l info:o"},
    {"chatroom_history_result", "code:i room_id:l msgs:a msgs[]:o"},
    {"chatroom_set_member_attribute_result", "code:i room_id:l account:s ?member:o"},
    {"chatroom_temp_mute_result", "code:i room_id:l account:s ?member:o"},
    {"chatroom_update_my_role_result", "code:i room_id:l ?member:o"},
    {"chatroom_update_room_info_result", "code:i room_id:l info:o"},
    {"chatroom_queue_offer_result", "code:i room_id:l key:s"},
    {"chatroom_queue_poll_result", "code:i room_id:l key:s value:s"},
    {"chatroom_queue_list_result", "code:i room_id:l items:a items[]:o items[].key:s items[].value:s"},
    {"chatroom_queue_drop_result", "code:i room_id:l"},
    {"chatroom_msg",
     "room_id:l msg:o msg.from_id:s msg.msg_type:i msg.msg_attach:s msg.client_msg_id:s "
     "msg.time:l ?msg.from_nick:s"},
    {"chatroom_notify",
     "room_id:l notification:o notification.id:i notification.operator:s notification.target:a "
     "notification.tarNick:a"},
    {"chatroom_exit_notify", "room_id:l reason:i"},
};

// What any answer may carry and the SDK reads wherever it comes: its code, the
// unread total, and the session record it changed.
const char* const kAnswerFields =
    "?code:i ?total_unread:n ?session.id:s ?session.type:i ?session.unread_count:n";

// Keys whose text values are ids wherever they appear.
const char* const kIdKeys[] = {"to_accid", "from_id", "client_msg_id", "talk_id",      "session_id",
                               "tid",      "accid",   "account",       "from_account", "to_account",
                               "creator",  "id",      "operator"};

Kind KindOf(char letter) {
  switch (letter) {
    case 'i':
      return Kind::kInt;
    case 'l':
      return Kind::kLong;
    case 'n':
      return Kind::kCount;
    case 'x':
      return Kind::kAbsent;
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
    std::istringstream steps(word.substr(0, colon));
    std::string step;
    while (std::getline(steps, step, '.')) {
      const bool each = step.size() > 2 && step.compare(step.size() - 2, 2, "[]") == 0;
      rule.path.push_back(FieldStep{each ? step.substr(0, step.size() - 2) : step, each});
    }
    rules.push_back(rule);
  }
  return rules;
}

// Where a rule's path ends: its check, and its place in its type's list.
struct FieldEnd {
  Kind kind;
  bool optional;
  // Every item of the list has the kind.
  bool each;
  size_t index;
};

// The rules that pass through one key of a record, with those that go on below it
// sorted by key as a record's members are, so that one walk over a record checks them all.
struct FieldNode {
  std::string name;
  std::vector<FieldEnd> ends;
  // Into the value, a record.
  std::vector<FieldNode> below;
  // Into every item of the value, a list of records.
  std::vector<FieldNode> each_below;
  // The first place in the type's list of a rule in each_below.
  size_t first_each_below = SIZE_MAX;
};

struct TypeRules {
  // In the order of the table: the first rule broken names the fault.
  std::vector<FieldRule> list;
  std::vector<FieldNode> tree;
};

FieldNode* NodeOf(std::vector<FieldNode>* level, const std::string& name) {
  for (FieldNode& node : *level) {
    if (node.name == name) {
      return &node;
    }
  }
  level->push_back(FieldNode{name, {}, {}, {}});
  return &level->back();
}

// Sorts each level by key; the first place of the rules below is the smallest of theirs.
size_t Settle(std::vector<FieldNode>* level) {
  std::sort(level->begin(), level->end(),
            [](const FieldNode& a, const FieldNode& b) { return a.name < b.name; });
  size_t first = SIZE_MAX;
  for (FieldNode& node : *level) {
    for (const FieldEnd& end : node.ends) {
      first = std::min(first, end.index);
    }
    first = std::min(first, Settle(&node.below));
    node.first_each_below = Settle(&node.each_below);
    first = std::min(first, node.first_each_below);
  }
  return first;
}

std::vector<FieldNode> TreeOf(const std::vector<FieldRule>& rules) {
  std::vector<FieldNode> tree;
  for (size_t index = 0; index < rules.size(); ++index) {
    const FieldRule& rule = rules[index];
    std::vector<FieldNode>* level = &tree;
    for (size_t step = 0; step < rule.path.size(); ++step) {
      const FieldStep& at = rule.path[step];
      FieldNode* node = NodeOf(level, at.name);
      if (step + 1 == rule.path.size()) {
        node->ends.push_back(FieldEnd{rule.kind, rule.optional, at.each, index});
      } else {
        level = at.each ? &node->each_below : &node->below;
      }
    }
  }
  Settle(&tree);
  return tree;
}

const std::map<std::string, TypeRules>& Rules() {
  static const auto* rules = [] {
    auto* map = new std::map<std::string, TypeRules>();
    const std::vector<FieldRule> answer = ParseRules(kAnswerFields);
    for (const auto& entry : kFrameFields) {
      TypeRules& rules = (*map)[entry[0]];
      rules.list = answer;
      const std::vector<FieldRule> own = ParseRules(entry[1]);
      rules.list.insert(rules.list.end(), own.begin(), own.end());
      rules.tree = TreeOf(rules.list);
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
      return IsInteger(value) && value.isInt();
    case Kind::kLong:
      return IsInteger(value);
    case Kind::kCount:
      return IsInteger(value) && value.isInt() && value.asInt() >= 0;
    case Kind::kAbsent:
      return false;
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
  // Sizes first: most keys differ from every id key in size.
  static const auto* const sizes = [] {
    auto* made = new std::vector<size_t>();
    for (const char* id_key : kIdKeys) {
      made->push_back(std::strlen(id_key));
    }
    return made;
  }();
  for (size_t i = 0; i < sizes->size(); ++i) {
    if ((*sizes)[i] == key.size() && std::memcmp(kIdKeys[i], key.begin, key.size()) == 0) {
      return true;
    }
  }
  return false;
}

std::string_view ViewOf(const Span& span) { return std::string_view(span.begin, span.size()); }

std::string_view TextOf(const Json::Value& value) {
  static const char* const kEmpty = "";
  Span text{kEmpty, kEmpty};
  value.getString(&text.begin, &text.end);
  return ViewOf(text);
}

// Accounts compare lower-cased, read in place.
bool SameId(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

void CheckRecord(const std::vector<FieldNode>& level, const Json::Value& record, size_t* broken);

bool AllHaveKind(const Json::Value& list, Kind kind) {
  for (const Json::Value& item : list) {
    if (!HasKind(item, kind)) {
      return false;
    }
  }
  return true;
}

// A field that is missing breaks only its own rule: the rules below it hold, as they
// do under a value of another kind, which is its own rule's concern.
void CheckField(const FieldNode& node, const Json::Value* value, size_t* broken) {
  for (const FieldEnd& end : node.ends) {
    const bool holds = value == nullptr ? end.optional
                       : end.each       ? !value->isArray() || AllHaveKind(*value, end.kind)
                                        : HasKind(*value, end.kind);
    if (!holds) {
      *broken = std::min(*broken, end.index);
    }
  }
  if (value == nullptr) {
    return;
  }
  if (!node.below.empty() && value->isObject()) {
    CheckRecord(node.below, *value, broken);
  }
  if (node.each_below.empty() || !value->isArray()) {
    return;
  }
  for (const Json::Value& item : *value) {
    if (!item.isObject()) {
      // Every rule below breaks: none can come before the first of them.
      *broken = std::min(*broken, node.first_each_below);
      return;
    }
    CheckRecord(node.each_below, item, broken);
  }
}

// One walk over the record's members, in key order beside the level's.
void CheckRecord(const std::vector<FieldNode>& level, const Json::Value& record, size_t* broken) {
  auto member = record.begin();
  const auto last = record.end();
  for (const FieldNode& node : level) {
    int order = 1;
    while (member != last) {
      const char* key_end = nullptr;
      const char* key = member.memberName(&key_end);
      order = std::string_view(key, static_cast<size_t>(key_end - key)).compare(node.name);
      if (order >= 0) {
        break;
      }
      ++member;
    }
    CheckField(node, member != last && order == 0 ? &*member : nullptr, broken);
  }
}

std::string PathText(const FieldRule& rule) {
  std::string text;
  for (const FieldStep& step : rule.path) {
    text += (text.empty() ? "" : ".") + step.name + (step.each ? "[]" : "");
  }
  return text;
}

}  // namespace

bool HubFrameReader::FieldsMatch(const std::string& type, const Json::Value& body,
                                 std::string* reason) {
  auto rules = Rules().find(type);
  if (rules == Rules().end()) {
    *reason = "unknown type";
    return false;
  }
  size_t broken = SIZE_MAX;
  CheckRecord(rules->second.tree, body, &broken);
  if (broken != SIZE_MAX) {
    *reason = "bad field " + PathText(rules->second.list[broken]);
    return false;
  }
  return true;
}

const JsonKeyNames& HubFrameReader::Keys() {
  static const auto* const keys = [] {
    auto* made = new JsonKeyNames();
    for (const char* envelope : {"v", "type", "seq", "name"}) {
      made->Add(envelope);
    }
    for (const char* id_key : kIdKeys) {
      made->Add(id_key);
    }
    for (const auto& entry : Rules()) {
      for (const FieldRule& rule : entry.second.list) {
        for (const FieldStep& step : rule.path) {
          made->Add(step.name);
        }
      }
    }
    return made;
  }();
  return *keys;
}

bool HubFrameReader::IsValidId(std::string_view id) {
  const size_t size = id.size();
  if (size == 0 || size > 64 || id.find('/') != std::string_view::npos) {
    return false;
  }
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = id[i];
    const unsigned char next = i + 1 < size ? id[i + 1] : 0;
    // Control characters, "..", and U+0080 to U+009F (0xC2 0x80 ... 0xC2 0x9F in UTF-8).
    if (c < 0x20 || c == 0x7f || (c == '.' && next == '.') ||
        (c == 0xc2 && next >= 0x80 && next <= 0x9f)) {
      return false;
    }
  }
  return true;
}

bool HubFrameReader::IsUnicode(std::string_view text) {
  // ASCII, as nearly every key and id is, needs no decoding.
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0x80) != 0) {
      return easywsclient::IsValidUtf8(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
  }
  return true;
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

bool HubFrameReader::TextsSafe(const Json::Value& value, bool names_are_ids, int depth,
                               std::string* reason) {
  if (depth > kMaxDepth) {
    *reason = "too deep";
    return false;
  }
  Span text{};
  // Escapes can make text that is not Unicode (a lone surrogate); raw bytes too.
  if (value.getString(&text.begin, &text.end) && !IsUnicode(ViewOf(text))) {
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
    if (!IsUnicode(ViewOf(key))) {
      *reason = "text not unicode";
      return false;
    }
    // An empty session id is how a failed request answers; any other id must be valid.
    Span id{};
    if (item.getString(&id.begin, &id.end) && id.size() > 0 && IsIdKey(key, names_are_ids) &&
        !IsValidId(ViewOf(id))) {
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
    return SameId(TextOf(body["account"]), account);
  }
  if (frame.type == "msg") {
    const Json::Value& msg = body["msg"];
    return MessageMeantFor(msg["to_type"].asInt(), TextOf(msg["from_id"]), TextOf(msg["to_accid"]),
                           TextOf(msg["talk_id"]), account);
  }
  if (frame.type == "sysmsg") {
    const Json::Value& sysmsg = body["sysmsg"];
    return sysmsg["msg_type"].asInt64() == 101 || SameId(TextOf(sysmsg["to_account"]), account);
  }
  return true;
}

bool HubFrameReader::MessageMeantFor(int to_type, std::string_view from, std::string_view to,
                                     std::string_view talk, const std::string& account) {
  if (account.empty() || to_type != 0) {
    return true;
  }
  // A one-to-one session is the peer: the sender, or the receiver of an own copy.
  return SameId(from, account) ? SameId(talk, to) : SameId(to, account) && SameId(talk, from);
}

bool HubFrameReader::Parse(const std::string& text, Json::Value* body, std::string* reason) {
  // What the quick reader takes is within the depth: the check walks only what it leaves.
  const bool quick =
      QuickJsonReader::Read(text.data(), text.data() + text.size(), kMaxDepth, body, &Keys());
  if (!quick && !WithinDepth(text)) {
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
  std::string errors;
  if ((!quick && !parser->parse(text.data(), text.data() + text.size(), body, &errors)) ||
      !body->isObject()) {
    *reason = "malformed";
    return false;
  }
  return true;
}

bool HubFrameReader::Read(const std::string& text, const std::string& account, HubFrame* frame,
                          std::string* reason) {
  if (text.size() > kMaxFrameBytes) {
    *reason = "too large";
    return false;
  }
  Json::Value body;
  if (!Parse(text, &body, reason)) {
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
  for (const char* envelope : {"v", "type", "seq"}) {
    body.removeMember(envelope);
  }
  frame->body = std::move(body);
  if (!MeantFor(*frame, account)) {
    *reason = "for another account";
    return false;
  }
  return true;
}
