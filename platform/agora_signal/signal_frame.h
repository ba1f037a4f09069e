#pragma once

#include <QJsonObject>

#include <cstdint>
#include <optional>
#include <string>

namespace agora_sdk_win {

// Limits of what crosses the hub: ids (channels, accounts, message ids) and texts.
constexpr size_t kMaxIdBytes = 64;
constexpr size_t kMaxTextBytes = 8192;

// One frame from the hub, read field by field; a field that is missing, of the
// wrong type or over its limit reads as nothing.
class SignalFrame {
public:
  // Nothing when the text is not a JSON object with a type.
  static std::optional<SignalFrame> Parse(const std::string& text);
  // The compact JSON text of a frame of that type with the fields.
  static std::string Make(const char* type, int64_t seq, QJsonObject fields);

  const std::string& Type() const { return type_; }
  std::optional<std::string> Id(const char* field) const;
  std::optional<std::string> Text(const char* field) const;
  std::optional<int> Int(const char* field) const;
  std::optional<uint32_t> Uid(const char* field) const;
  const QJsonObject& Object() const { return object_; }

private:
  std::optional<std::string> Bytes(const char* field, size_t limit) const;

  QJsonObject object_;
  std::string type_;
};

}  // namespace agora_sdk_win
