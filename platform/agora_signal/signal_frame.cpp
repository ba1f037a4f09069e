/*
 * Turns hub JSON text into checked values and back. Parse admits only an object with a type and
 * the right version; the getters then read single fields from the kept object, so a bad field
 * costs its reader that value and not the whole frame. Strings share one size check and numbers
 * one range check.
 */
#include "platform/agora_signal/signal_frame.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace agora_sdk_win {
namespace {

constexpr int kProtocolVersion = 1;

// JSON numbers arrive as doubles, so a fraction or a value outside low..high must be turned away
// before the cast: 3.0 gives 3, 3.5 gives nothing. The bounds are compared as doubles, which is
// exact for the 32-bit ranges used here.
std::optional<int64_t> WholeNumber(const QJsonValue& value, int64_t low, int64_t high) {
  if (!value.isDouble()) {
    return std::nullopt;
  }
  const double number = value.toDouble();
  if (std::floor(number) != number || number < static_cast<double>(low) ||
      number > static_cast<double>(high)) {
    return std::nullopt;
  }
  return static_cast<int64_t>(number);
}

}  // namespace

std::optional<SignalFrame> SignalFrame::Parse(const std::string& text) {
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(text.data(), static_cast<int>(text.size())));
  if (!document.isObject()) {
    return std::nullopt;
  }
  SignalFrame frame;
  frame.object_ = document.object();
  const QJsonValue type = frame.object_.value("type");
  // A frame without v is refused too, because an undefined value never equals the number 1.
  if (!type.isString() || type.toString().isEmpty() ||
      frame.object_.value("v") != QJsonValue(kProtocolVersion)) {
    return std::nullopt;
  }
  frame.type_ = type.toString().toStdString();
  return frame;
}

// The version and type are written last and replace fields of the same name. A seq of 0 or less is
// left out.
std::string SignalFrame::Make(const char* type, int64_t seq, QJsonObject fields) {
  fields.insert("v", kProtocolVersion);
  fields.insert("type", type);
  if (seq > 0) {
    fields.insert("seq", static_cast<double>(seq));
  }
  return QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<std::string> SignalFrame::Bytes(const char* field, size_t limit) const {
  const QJsonValue value = object_.value(field);
  if (!value.isString()) {
    return std::nullopt;
  }
  std::string bytes = value.toString().toStdString();
  // The limit counts UTF-8 bytes, not letters: 32 two-byte letters fit an id of 64 bytes, 33 do
  // not.
  if (bytes.size() > limit) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> SignalFrame::Id(const char* field) const {
  std::optional<std::string> id = Bytes(field, kMaxIdBytes);
  if (id && id->empty()) {
    return std::nullopt;
  }
  return id;
}

std::optional<std::string> SignalFrame::Text(const char* field) const {
  return Bytes(field, kMaxTextBytes);
}

std::optional<int> SignalFrame::Int(const char* field) const {
  const auto number = WholeNumber(object_.value(field), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
  if (!number) {
    return std::nullopt;
  }
  return static_cast<int>(*number);
}

std::optional<uint32_t> SignalFrame::Uid(const char* field) const {
  const auto number = WholeNumber(object_.value(field), 0, std::numeric_limits<uint32_t>::max());
  if (!number) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(*number);
}

}  // namespace agora_sdk_win
