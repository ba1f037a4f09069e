#include "message_frame_reader.h"

#include "json_scanner.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

enum class Kind { kInt, kCount, kLong, kText, kId, kRecord };

struct Field {
  const char* name;
  Kind kind;
  size_t size = std::char_traits<char>::length(name);
};

// The fields of both frames, each a bit of a mask; the envelope is read, not kept.
enum : uint32_t {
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
constexpr uint32_t kEnvelope = kVersion | kType | kSeq;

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
constexpr size_t kMsgOptional = 8;
constexpr uint32_t kMessageRecordNeeds = (1u << kMsgOptional) - 1;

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

class MessageFrameCursor {
public:
  explicit MessageFrameCursor(const std::string& text)
      : scan_(text.data(), text.data() + text.size()) {}

  // The frame's fields into frame->body; the envelope into the rest of *frame.
  bool Frame(HubFrame* frame, uint32_t* seen) {
    scan_.SkipSpaces();
    if (scan_.AtEnd() || scan_.Peek() != '{' || !Record(kFrameFields, frame, seen)) {
      return false;
    }
    scan_.SkipSpaces();
    return scan_.AtEnd();
  }

private:
  // One object of known fields, each met once; version, type and seq go to the frame.
  template <size_t N>
  bool Record(const Field (&fields)[N], HubFrame* frame, uint32_t* seen) {
    Json::Value* out = frame != nullptr ? &frame->body : &frame_msg_;
    *out = Json::Value(Json::objectValue);
    if (!scan_.Open()) {
      return false;
    }
    if (scan_.Peek() == '}') {
      scan_.Close();
      return true;
    }
    bool closed = false;
    do {
      const char* key_begin = nullptr;
      const char* key_end = nullptr;
      if (scan_.Peek() != '"' || !scan_.Text(&key_begin, &key_end)) {
        return false;
      }
      const int index = FieldIndex(fields, key_begin, key_end);
      const uint32_t bit = index < 0 ? 0 : 1u << index;
      if (bit == 0 || (*seen & bit) != 0 || !scan_.Colon()) {
        return false;
      }
      *seen |= bit;
      const Field& field = fields[index];
      Json::Value value;
      if (!FieldValue(field.kind, &value)) {
        return false;
      }
      if (frame == nullptr || (bit & kEnvelope) == 0) {
        (*out)[Json::StaticString(field.name)].swap(value);
      } else if (!Envelope(bit, value, frame)) {
        return false;
      }
    } while (scan_.Next('}', &closed));
    return closed;
  }

  bool Envelope(uint32_t bit, const Json::Value& value, HubFrame* frame) {
    if (bit == kVersion) {
      return value.asInt64() == 1;
    }
    if (bit == kType) {
      frame->type = value.asString();
      return true;
    }
    frame->has_seq = true;
    frame->seq = value.asInt64();
    return frame->seq >= 0;
  }

  bool FieldValue(Kind kind, Json::Value* value) {
    const char first = scan_.Peek();
    if (kind == Kind::kRecord) {
      const size_t start = scan_.Offset();
      uint32_t seen = 0;
      if (first != '{' || !Record(kMessageFields, nullptr, &seen) ||
          (seen & kMessageRecordNeeds) != kMessageRecordNeeds) {
        return false;
      }
      value->swap(frame_msg_);
      value->setOffsetStart(static_cast<ptrdiff_t>(start));
      value->setOffsetLimit(static_cast<ptrdiff_t>(scan_.Offset()));
      return true;
    }
    if (kind == Kind::kText || kind == Kind::kId) {
      const char* begin = nullptr;
      const char* end = nullptr;
      if (first != '"' || !scan_.Text(&begin, &end)) {
        return false;
      }
      const std::string_view text(begin, static_cast<size_t>(end - begin));
      // An empty id is how a failed request answers; any other must be valid.
      if (!HubFrameReader::IsUnicode(text) ||
          (kind == Kind::kId && !text.empty() && !HubFrameReader::IsValidId(text))) {
        return false;
      }
      *value = Json::Value(begin, end);
      return true;
    }
    int64_t number = 0;
    if (!scan_.Int64(&number)) {
      return false;
    }
    constexpr int64_t kIntMin = std::numeric_limits<int>::min();
    constexpr int64_t kIntMax = std::numeric_limits<int>::max();
    if (kind != Kind::kLong &&
        (number < (kind == Kind::kCount ? 0 : kIntMin) || number > kIntMax)) {
      return false;
    }
    *value = static_cast<Json::Int64>(number);
    return true;
  }

  JsonScanner scan_;
  // The message record while it is read.
  Json::Value frame_msg_;
};

}  // namespace

bool MessageFrameReader::Read(const std::string& text, const std::string& account,
                              HubFrame* frame) {
  if (text.size() > HubFrameReader::kMaxFrameBytes) {
    return false;
  }
  HubFrame read;
  uint32_t seen = 0;
  if (!MessageFrameCursor(text).Frame(&read, &seen)) {
    return false;
  }
  const uint32_t fields = seen & ~kUnread;
  const bool taken = read.type == "send_msg_ack" ? fields == kAckNeeds
                     : read.type == "msg"        ? fields == kMessageNeeds
                                                 : false;
  if (!taken || !HubFrameReader::MeantFor(read, account)) {
    return false;
  }
  *frame = std::move(read);
  return true;
}
