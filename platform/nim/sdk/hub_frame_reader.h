#pragma once

#include "json_key_names.h"
#include "logged_message.h"
#include "send_ack.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One hub frame that passed every check.
struct HubFrame {
  std::string type;
  bool has_seq = false;
  int64_t seq = 0;
  // Its fields, without the envelope (version, type and seq).
  Json::Value body;
  // A received message that the message reader took: kept as the hub wrote it, out of body.
  std::shared_ptr<const LoggedMessage> message;
  // A send acknowledgement that the message reader took: its fields, none in body.
  std::optional<SendAck> ack;
};

// Checks each frame the hub sends before the SDK acts on it: size, nesting,
// envelope, the field types of its type, ids, and that it is meant for the
// logged-in account. Anything else is refused with a short reason.
class HubFrameReader {
public:
  static constexpr size_t kMaxFrameBytes = 1 << 20;
  static constexpr int kMaxDepth = 16;

  // account: the lower-case account the connection logs in with ("" for none).
  static bool Read(const std::string& text, const std::string& account, HubFrame* frame,
                   std::string* reason);

  // An id of the protocol: 1 to 64 bytes, no "/", no "..", no control characters.
  static bool IsValidId(std::string_view id);
  // Valid UTF-8, which escapes may not make (a lone surrogate).
  static bool IsUnicode(std::string_view text);
  // Whether a frame that passed the other checks is for the account.
  static bool MeantFor(const HubFrame& frame, const std::string& account);
  // Whether a received message is, by its fields.
  static bool MessageMeantFor(int to_type, std::string_view from, std::string_view to,
                              std::string_view talk, const std::string& account);
  // The keys of the frames the hub sends, which a message of the program shares.
  static const JsonKeyNames& Keys();

private:
  static bool WithinDepth(const std::string& text);
  // The frame's JSON object, within the depth.
  static bool Parse(const std::string& text, Json::Value* body, std::string* reason);
  static bool FieldsMatch(const std::string& type, const Json::Value& body, std::string* reason);
  // Every text is Unicode and every id valid.
  static bool TextsSafe(const Json::Value& value, bool names_are_ids, int depth,
                        std::string* reason);
};
