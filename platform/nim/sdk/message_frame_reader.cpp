/*
 * Reads a send acknowledgement or a received message in one pass over its text, without building a
 * tree of the frame. MessageFrameCursor matches each key against a fixed table, checks the value
 * by its kind and marks the field in a bit mask. Read then compares that mask with what the
 * frame's type needs, checks that a message is meant for the account, and only then fills the
 * caller's frame. A nested message goes through the same steps with a table of its own, and its
 * bytes are kept for LoggedMessage.
 */
#include "message_frame_reader.h"

#include "json_scanner.h"
#include "logged_message.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

// ReadScalar gives each kind its range: kInt any int, kCount zero up to the largest int, kLong all
// 64 signed bits. kId is a text that must also be a valid id unless empty, and kRecord is the
// nested message, which never reaches ReadScalar.
enum class Kind { kInt, kCount, kLong, kText, kId, kRecord };

struct Field {
  const char* name;
  Kind kind;
  size_t size = std::char_traits<char>::length(name);
};

// The fields of both frames, each a bit of a mask; the envelope (version, type, seq)
// is read, not kept.
enum : uint32_t {
  // Each shift is the field's index in kFrameFields, which Members and Index rely on: a field
  // added to or moved in one must change in the other too.
  kVersion = 1u << 0,
  kType = 1u << 1,
  kSeq = 1u << 2,
  kCode = 1u << 3,
  kTalkId = 1u << 4,
  kClientMsgId = 1u << 5,
  kMsgIdServer = 1u << 6,
  kMsgTimetag = 1u << 7,
  kUnreadCount = 1u << 8,
  kTotalUnread = 1u << 9,
  kFeature = 1u << 10,
  kMsg = 1u << 11,
};

constexpr Field kFrameFields[] = {
    {"v", Kind::kLong},
    {"type", Kind::kText},
    {"seq", Kind::kLong},
    {"code", Kind::kInt},
    {"talk_id", Kind::kId},
    {"client_msg_id", Kind::kId},
    {"msg_id_server", Kind::kLong},
    {"msg_timetag", Kind::kLong},
    {"unread_count", Kind::kCount},
    {"total_unread", Kind::kCount},
    {"feature", Kind::kInt},
    {"msg", Kind::kRecord},
};
constexpr uint32_t kUnread = kUnreadCount | kTotalUnread;
// Read compares these masks for equality, not as minimums. A received message that carries a seq
// is therefore not taken here, nor is an acknowledgement with a feature. The unread counts are
// left out because they may come or not in either frame.
constexpr uint32_t kAckNeeds =
    kVersion | kType | kSeq | kCode | kTalkId | kClientMsgId | kMsgIdServer | kMsgTimetag;
constexpr uint32_t kMessageNeeds = kVersion | kType | kFeature | kMsg;

// The message's fields: those before kMsgOptional are needed.
constexpr Field kMessageFields[] = {
    {"to_accid", Kind::kId},        {"to_type", Kind::kInt},    {"client_msg_id", Kind::kId},
    {"msg_type", Kind::kInt},       {"from_id", Kind::kId},     {"time", Kind::kLong},
    {"msg_id_server", Kind::kLong}, {"talk_id", Kind::kId},     {"msg_body", Kind::kText},
    {"msg_attach", Kind::kText},    {"from_nick", Kind::kText}, {"from_client_type", Kind::kInt},
};
// The first eight entries, to_accid to talk_id, give the mask 0xff. A new needed field must go
// before msg_body, with this count and MessageField changed to match.
constexpr size_t kMsgOptional = 8;
constexpr uint32_t kMessageRecordNeeds = (1u << kMsgOptional) - 1;

bool IsText(Kind kind) { return kind == Kind::kText || kind == Kind::kId; }

// Comparing sizes first keeps memcmp within the key, and makes a key that is only a prefix of a
// name fail to match.
template <size_t N>
int FieldIndex(const Field (&fields)[N], const char* begin, const char* end) {
  const size_t size = static_cast<size_t>(end - begin);
  for (size_t i = 0; i < N; ++i) {
    if (fields[i].size == size && std::memcmp(fields[i].name, begin, size) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A field's value as read: a number, or a text valid until the next one is read.
struct Scalar {
  int64_t number = 0;
  std::string_view text;
};

// The message's fields in the order of their table.
enum MessageField {
  kMsgToAccid,
  kMsgToType,
  kMsgClientId,
  kMsgType,
  kMsgFromId,
  kMsgTime,
  kMsgServerId,
  kMsgTalkId
};

// Serves one frame: it refers to the text instead of copying it, so the text must outlive it. Ack
// and MessageFields make sense only after Frame returned true, since they read what it left in
// texts_ and numbers_.
class MessageFrameCursor {
public:
  explicit MessageFrameCursor(const std::string& text)
      : text_(text), scan_(text.data(), text.data() + text.size()) {}

  // The frame's envelope into *frame and its message into frame->message, its fields
  // kept apart; seen: the fields met.
  bool Frame(HubFrame* frame, uint32_t* seen) {
    scan_.SkipSpaces();
    const bool read = !scan_.AtEnd() && scan_.Peek() == '{' &&
                      Members(kFrameFields, seen,
                              [this, frame](size_t index) { return FrameField(index, frame); });
    // Only spaces may follow the closing brace; a second value after the frame makes it refused.
    scan_.SkipSpaces();
    return read && scan_.AtEnd();
  }

  // The fields of an acknowledgement.
  SendAck Ack(uint32_t seen) {
    SendAck ack;
    // The cast loses nothing, since kInt was already held to the range of int.
    ack.code = static_cast<int>(numbers_[Index(kCode)]);
    // The texts are moved out, so an acknowledgement can be taken from the cursor once.
    ack.talk_id = std::move(texts_[Index(kTalkId)]);
    ack.client_msg_id = std::move(texts_[Index(kClientMsgId)]);
    ack.msg_id_server = numbers_[Index(kMsgIdServer)];
    ack.msg_timetag = numbers_[Index(kMsgTimetag)];
    ack.unread = Unread(seen);
    return ack;
  }

  // The fields of a received message's frame but its message.
  Json::Value MessageFields(uint32_t seen) const {
    Json::Value fields(Json::objectValue);
    // StaticString lets jsoncpp keep the literal's address as the key instead of copying it.
    fields[Json::StaticString("feature")] = static_cast<Json::Int64>(numbers_[Index(kFeature)]);
    const CarriedUnread unread = Unread(seen);
    if (unread.count) {
      fields[Json::StaticString("unread_count")] = static_cast<Json::Int64>(*unread.count);
    }
    if (unread.total) {
      fields[Json::StaticString("total_unread")] = static_cast<Json::Int64>(*unread.total);
    }
    return fields;
  }

  const std::string& to_accid() const { return to_accid_; }

private:
  // One object of known fields, each met once, each value read by take(its index).
  template <size_t N, typename Take>
  bool Members(const Field (&fields)[N], uint32_t* seen, Take take) {
    return scan_.Members([&fields, seen, &take](const char* key_begin, const char* key_end) {
      // The key is looked up before take runs, because reading a text value may overwrite the
      // buffer that an escaped key lives in.
      const int index = FieldIndex(fields, key_begin, key_end);
      const uint32_t bit = index < 0 ? 0 : 1u << index;
      // An unknown key has bit 0 and a repeated one finds its bit already set; both end the read,
      // so no value is silently overwritten.
      if (bit == 0 || (*seen & bit) != 0 || !take(index)) {
        return false;
      }
      *seen |= bit;
      return true;
    });
  }

  bool FrameField(size_t index, HubFrame* frame) {
    const Field& field = kFrameFields[index];
    if (field.kind == Kind::kRecord) {
      return Message(frame);
    }
    Scalar value;
    if (!ReadScalar(field.kind, &value)) {
      return false;
    }
    switch (1u << index) {
      case kVersion:
        return value.number == 1;
      case kType:
        frame->type.assign(value.text.data(), value.text.size());
        return true;
      case kSeq:
        // Set before the sign check without harm: on a refusal Read drops the frame being filled.
        frame->has_seq = true;
        frame->seq = value.number;
        return value.number >= 0;
      default:
        if (IsText(field.kind)) {
          texts_[index].assign(value.text.data(), value.text.size());
        } else {
          numbers_[index] = value.number;
        }
        return true;
    }
  }

  // Turns a mask bit back into its table index, so kMsgTimetag (1u << 7) gives 7. The bit must not
  // be zero, for which the builtin has no defined result.
  static size_t Index(uint32_t bit) { return static_cast<size_t>(__builtin_ctz(bit)); }

  CarriedUnread Unread(uint32_t seen) const {
    CarriedUnread unread;
    if ((seen & kUnreadCount) != 0) {
      unread.count = numbers_[Index(kUnreadCount)];
    }
    if ((seen & kTotalUnread) != 0) {
      unread.total = numbers_[Index(kTotalUnread)];
    }
    return unread;
  }

  // The message, kept as written, with the keys the log and the account check read.
  bool Message(HubFrame* frame) {
    // Taken at the opening brace; once Members succeeds the cursor is just past the closing one,
    // so the difference is the exact length of the message's text.
    const size_t start = scan_.Offset();
    uint32_t seen = 0;
    LoggedMessage::Keys keys;
    const auto take = [this, &keys](size_t index) {
      Scalar value;
      if (!ReadScalar(kMessageFields[index].kind, &value)) {
        return false;
      }
      switch (index) {
        case kMsgToAccid:
          to_accid_.assign(value.text.data(), value.text.size());
          break;
        case kMsgToType:
          keys.to_type = static_cast<int>(value.number);
          break;
        case kMsgClientId:
          keys.client_id.assign(value.text.data(), value.text.size());
          break;
        case kMsgFromId:
          keys.from_id.assign(value.text.data(), value.text.size());
          break;
        case kMsgTime:
          keys.time = value.number;
          break;
        case kMsgTalkId:
          keys.talk_id.assign(value.text.data(), value.text.size());
          break;
        // The remaining fields have been checked by kind but are not kept apart: they stay
        // readable in the message's text.
        default:
          break;
      }
      return true;
    };
    if (scan_.Peek() != '{' || !Members(kMessageFields, &seen, take) ||
        (seen & kMessageRecordNeeds) != kMessageRecordNeeds) {
      return false;
    }
    // Copies the message's bytes, so it does not depend on the frame's text afterwards.
    frame->message = std::make_shared<const LoggedMessage>(
        text_.substr(start, scan_.Offset() - start), std::move(keys));
    return true;
  }

  // A number or a text of the kind, with its checks.
  bool ReadScalar(Kind kind, Scalar* value) {
    if (IsText(kind)) {
      const char* begin = nullptr;
      const char* end = nullptr;
      if (scan_.Peek() != '"' || !scan_.Text(&begin, &end)) {
        return false;
      }
      // Points into the frame's text or the scanner's buffer, so the callers copy it before the
      // next text is read.
      value->text = std::string_view(begin, static_cast<size_t>(end - begin));
      // An empty id is how a failed request answers; any other must be valid.
      return HubFrameReader::IsUnicode(value->text) &&
             (kind != Kind::kId || value->text.empty() || HubFrameReader::IsValidId(value->text));
    }
    constexpr int64_t kIntMin = std::numeric_limits<int>::min();
    constexpr int64_t kIntMax = std::numeric_limits<int>::max();
    // The reads of kInt and kCount go through 64 bits first, so 2147483648 is refused rather than
    // wrapped.
    return scan_.Int64(&value->number) &&
           (kind == Kind::kLong ||
            (value->number >= (kind == Kind::kCount ? 0 : kIntMin) && value->number <= kIntMax));
  }

  const std::string& text_;
  JsonScanner scan_;
  std::string to_accid_;
  // The frame's fields by their place in kFrameFields.
  std::string texts_[std::size(kFrameFields)];
  int64_t numbers_[std::size(kFrameFields)] = {};
};

}  // namespace

bool MessageFrameReader::Read(const std::string& text, const std::string& account,
                              HubFrame* frame) {
  if (text.size() > HubFrameReader::kMaxFrameBytes) {
    return false;
  }
  // Filled apart from *frame, so that every early return leaves the caller's frame alone.
  HubFrame read;
  uint32_t seen = 0;
  MessageFrameCursor cursor(text);
  if (!cursor.Frame(&read, &seen)) {
    return false;
  }
  const uint32_t fields = seen & ~kUnread;
  const bool taken = read.type == "send_msg_ack" ? fields == kAckNeeds
                     : read.type == "msg"        ? fields == kMessageNeeds
                                                 : false;
  const LoggedMessage* msg = read.message.get();
  // An acknowledgement has no message here, because its exact mask excludes the msg field. The
  // null check thus tells the two frames apart, both for the account check and below.
  if (!taken || (msg != nullptr &&
                 !HubFrameReader::MessageMeantFor(msg->to_type(), msg->from_id(), cursor.to_accid(),
                                                  msg->talk_id(), account))) {
    return false;
  }
  if (msg != nullptr) {
    read.body = cursor.MessageFields(seen);
  } else {
    read.ack = cursor.Ack(seen);
  }
  *frame = std::move(read);
  return true;
}
