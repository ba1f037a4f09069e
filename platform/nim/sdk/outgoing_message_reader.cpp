/*
 * Reads the parameters of a message send in one pass over the text, without building a JSON tree.
 * Params finds the single "msg" object, Message looks each of its members up in a table, Value
 * checks the value, and Keep copies its raw text into one or both of two member lists, which are
 * written without outer braces. An unknown or repeated member, a value of the wrong kind or a
 * message type that may need an upload makes the whole read answer false, and the caller's outputs
 * are then untouched.
 */
#include "outgoing_message_reader.h"

#include "hub_frame_reader.h"
#include "json_scanner.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// A text, an id (a valid one), an integer that fits 32 bits, or any of those and
// true, false and null.
enum class Kind { kText, kId, kInt, kScalar };
// Where a member goes: to the hub and the log, to the log only, or nowhere, since the
// hub's answer sets it.
enum class Use { kLeaves, kStays, kSetByAnswer };

// The size is worked out from the name, so that MemberIndex can compare lengths before bytes.
struct Member {
  const char* name;
  Kind kind;
  Use use;
  size_t size = std::char_traits<char>::length(name);
};

// A row's position is its bit in the seen mask: the first four rows must match the enum below, and
// the table may not outgrow the mask's 32 bits.
constexpr Member kMembers[] = {
    {"to_accid", Kind::kId, Use::kLeaves},
    {"to_type", Kind::kInt, Use::kLeaves},
    {"client_msg_id", Kind::kId, Use::kLeaves},
    {"msg_type", Kind::kInt, Use::kLeaves},
    {"msg_body", Kind::kText, Use::kLeaves},
    {"msg_attach", Kind::kText, Use::kLeaves},
    {"from_id", Kind::kScalar, Use::kSetByAnswer},
    {"talk_id", Kind::kScalar, Use::kSetByAnswer},
    {"time", Kind::kScalar, Use::kSetByAnswer},
    {"msg_id_server", Kind::kScalar, Use::kSetByAnswer},
    {"local_res_path", Kind::kScalar, Use::kStays},
    {"res_id", Kind::kScalar, Use::kStays},
    {"push_enable", Kind::kScalar, Use::kStays},
    {"offline_flag", Kind::kScalar, Use::kStays},
    {"cloud_history_flag", Kind::kScalar, Use::kStays},
    {"roam_flag", Kind::kScalar, Use::kStays},
};
// Each is 1 shifted by the row's position in kMembers: client_msg_id is row 2, so its bit is 4.
enum : uint32_t {
  kToAccid = 1u << 0,
  kToType = 1u << 1,
  kClientMsgId = 1u << 2,
  kMsgType = 1u << 3
};

// Pictures, voice messages and files may wait for an upload: the tree decides.
bool MayUpload(int64_t msg_type) { return msg_type == 1 || msg_type == 2 || msg_type == 6; }

// Compares the key's bytes as they stand in the text; a name that is not in the table gives -1.
int MemberIndex(const char* begin, const char* end) {
  const size_t size = static_cast<size_t>(end - begin);
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    if (kMembers[i].size == size && std::memcmp(kMembers[i].name, begin, size) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Points into the caller's text, which must stay alive and unchanged while the cursor reads. It
// serves one message, since the seen mask and the taken texts are not reset.
class OutgoingCursor {
public:
  OutgoingCursor(const char* params, size_t size) : params_(params), scan_(params, params + size) {
    // Neither text outgrows the parameters.
    taken_.outgoing.reserve(size);
    taken_.members.reserve(size);
  }

  // What the message's text gave.
  struct Taken {
    std::string outgoing;
    std::string members;
    std::string client_id;
    std::string to_accid;
    int to_type = 0;
  };

  bool Params() {
    scan_.SkipSpaces();
    bool has_msg = false;
    const bool read = !scan_.AtEnd() && scan_.Peek() == '{' &&
                      scan_.Members([this, &has_msg](const char* key_begin, const char* key_end) {
                        // Only one "msg" is accepted, and its value must be an object; any other
                        // key beside it refuses the parameters.
                        if (has_msg || std::string_view(key_begin, key_end - key_begin) != "msg" ||
                            scan_.Peek() != '{') {
                          return false;
                        }
                        has_msg = true;
                        return Message();
                      });
    // Only spaces may follow the closing brace. Both ids must have been seen, while a missing
    // msg_type counts as 0 and passes.
    scan_.SkipSpaces();
    return read && has_msg && scan_.AtEnd() && (seen_ & kToAccid) != 0 &&
           (seen_ & kClientMsgId) != 0 && !MayUpload(msg_type_);
  }

  Taken& taken() { return taken_; }

private:
  bool Message() {
    return scan_.Members([this](const char* key_begin, const char* key_end) {
      const int index = MemberIndex(key_begin, key_end);
      // An unknown name gets bit 0, which avoids a shift by -1 and is refused by the next test
      // together with a repeat.
      const uint32_t bit = index < 0 ? 0 : 1u << index;
      if (bit == 0 || (seen_ & bit) != 0) {
        return false;
      }
      seen_ |= bit;
      // The offsets before and after Value enclose the value as written, quotes and escapes
      // included, so it is copied without being encoded again.
      const size_t start = scan_.Offset();
      if (!Value(bit, kMembers[index].kind)) {
        return false;
      }
      Keep(kMembers[index], std::string_view(params_ + start, scan_.Offset() - start));
      return true;
    });
  }

  // Reads the value, keeping what the message's answer needs of it.
  bool Value(uint32_t bit, Kind kind) {
    int64_t number = 0;
    // Without a quote the value can only be a word or an integer, so a text or an id is refused in
    // this branch.
    if (scan_.Peek() != '"') {
      if (kind == Kind::kScalar &&
          (scan_.Word("true", 4) || scan_.Word("false", 5) || scan_.Word("null", 4))) {
        return true;
      }
      constexpr int64_t kIntMin = std::numeric_limits<int>::min();
      constexpr int64_t kIntMax = std::numeric_limits<int>::max();
      // The 32-bit range binds kInt alone: 2147483648 is refused for to_type but can pass for
      // time, which is a scalar.
      if ((kind != Kind::kInt && kind != Kind::kScalar) || !scan_.Int64(&number) ||
          (kind == Kind::kInt && (number < kIntMin || number > kIntMax))) {
        return false;
      }
      // Both assignments keep the old value unless the bit is their own member's.
      taken_.to_type = bit == kToType ? static_cast<int>(number) : taken_.to_type;
      msg_type_ = bit == kMsgType ? number : msg_type_;
      return true;
    }
    const char* begin = nullptr;
    const char* end = nullptr;
    // A number in quotes is refused where an integer is due.
    if (kind == Kind::kInt || !scan_.Text(&begin, &end)) {
      return false;
    }
    const std::string_view text(begin, static_cast<size_t>(end - begin));
    // Each text must pass the Unicode check, also one that Keep then drops; ids must pass the id
    // check as well.
    if (!HubFrameReader::IsUnicode(text) ||
        (kind == Kind::kId && !HubFrameReader::IsValidId(text))) {
      return false;
    }
    if (bit == kToAccid) {
      taken_.to_accid.assign(text);
    } else if (bit == kClientMsgId) {
      taken_.client_id.assign(text);
    }
    return true;
  }

  void Keep(const Member& member, std::string_view value) {
    // Such a member was still checked by Value and marked as seen, so a bad or repeated one
    // refuses the message all the same.
    if (member.use == Use::kSetByAnswer) {
      return;
    }
    Append(member, value, &taken_.members);
    if (member.use == Use::kLeaves) {
      Append(member, value, &taken_.outgoing);
    }
  }

  static void Append(const Member& member, std::string_view value, std::string* to) {
    // Each name as it is written before its value, after a comma.
    static const std::vector<std::string> written = [] {
      // Built once, at the first call, in the table's order, so that a row's index finds its text.
      std::vector<std::string> names;
      for (const Member& known : kMembers) {
        names.push_back(std::string(",\"") + known.name + "\":");
      }
      return names;
    }();
    // The index comes from the member's address, so it must be a reference into kMembers, not a
    // copy. An empty target skips the comma: "to_accid":"bob" comes first, then ,"to_type":0
    // follows.
    const std::string& name = written[static_cast<size_t>(&member - kMembers)];
    // The comma only between members.
    to->append(name, to->empty() ? 1 : 0, std::string::npos);
    to->append(value);
  }

  const char* const params_;
  JsonScanner scan_;
  Taken taken_;
  // One bit for each kMembers row met so far.
  uint32_t seen_ = 0;
  // Stays 0 when the message has no msg_type, which MayUpload does not match.
  int64_t msg_type_ = 0;
};

}  // namespace

// Null parameters are refused. Both outputs are written only after the whole text has passed.
bool OutgoingMessageReader::Read(const char* params, std::string* outgoing,
                                 std::shared_ptr<SentMessage>* message) {
  if (params == nullptr) {
    return false;
  }
  OutgoingCursor cursor(params, std::char_traits<char>::length(params));
  if (!cursor.Params()) {
    return false;
  }
  // The cursor is done, so its texts are moved out instead of copied.
  OutgoingCursor::Taken& taken = cursor.taken();
  *outgoing = std::move(taken.outgoing);
  *message = std::make_shared<SentMessage>(std::move(taken.members), std::move(taken.client_id),
                                           std::move(taken.to_accid), taken.to_type);
  return true;
}
