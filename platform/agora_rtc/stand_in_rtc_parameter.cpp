/*
 * Checks parameter calls and records the accepted settings as "key,value" text in RtcCallLog,
 * whose result goes back to the caller. The typed setters share Set, while setParameters records a
 * whole JSON object without a key and convertPath copies a path into the caller's buffer.
 */
#include "platform/agora_rtc/stand_in_rtc_parameter.h"

#include <QJsonDocument>

#include <cstring>
#include <string>

#include "platform/agora_rtc/rtc_call_log.h"
#include "platform/agora_rtc/rtc_engine_types.h"

namespace agora {
namespace rtc {
namespace {

constexpr char kParameterKind[] = "parameter";

std::string ParameterText(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

// Accepts "{}" but refuses null, malformed text and valid JSON of another shape, such as "[1]".
bool IsJsonObject(const char* text) {
  return text != nullptr && QJsonDocument::fromJson(QByteArray(text)).isObject();
}

int Set(const char* operation, const char* key, const std::string& value) {
  // An empty or null key is refused before recording, so such a call leaves no entry in the log.
  if (key == nullptr || *key == '\0') {
    return -ERR_INVALID_ARGUMENT;
  }
  return RtcCallLog::Record(operation, ParameterText(key) + "," + value);
}

}  // namespace

StandInRtcParameter::StandInRtcParameter() { RtcCallLog::CountObject(kParameterKind, 1); }

StandInRtcParameter::~StandInRtcParameter() { RtcCallLog::CountObject(kParameterKind, -1); }

// Each object is made with new and owned by its holder; it must not be used after this call.
void StandInRtcParameter::release() { delete this; }

int StandInRtcParameter::setBool(const char* key, bool value) {
  return Set("setBool", key, value ? "true" : "false");
}

int StandInRtcParameter::setInt(const char* key, int value) {
  return Set("setInt", key, std::to_string(value));
}

int StandInRtcParameter::setUInt(const char* key, unsigned int value) {
  return Set("setUInt", key, std::to_string(value));
}

int StandInRtcParameter::setNumber(const char* key, double value) {
  // std::to_string writes six decimals, so 0.5 is recorded as "0.500000" and 0.0000001 as
  // "0.000000".
  return Set("setNumber", key, std::to_string(value));
}

int StandInRtcParameter::setString(const char* key, const char* value) {
  return Set("setString", key, ParameterText(value));
}

int StandInRtcParameter::setObject(const char* key, const char* value) {
  // Also keeps a null value from reaching the std::string conversion in the call to Set.
  if (!IsJsonObject(value)) {
    return -ERR_INVALID_ARGUMENT;
  }
  return Set("setObject", key, value);
}

int StandInRtcParameter::setParameters(const char* parameters) {
  if (!IsJsonObject(parameters)) {
    return -ERR_INVALID_ARGUMENT;
  }
  return RtcCallLog::Record("setParameters", parameters);
}

int StandInRtcParameter::convertPath(const char* filePath, char* buffer, int bufferLength) {
  const int scripted = RtcCallLog::ResultOf("convertPath");
  if (scripted != 0) {
    return scripted;
  }
  // The null and length tests must come first: strlen needs a real string, and a negative length
  // cast to size_t would become huge. The >= leaves room for the ending NUL, so an 8-character
  // path needs a bufferLength of at least 9.
  if (filePath == nullptr || buffer == nullptr || bufferLength <= 0 ||
      std::strlen(filePath) >= static_cast<size_t>(bufferLength)) {
    return -ERR_INVALID_ARGUMENT;
  }
  std::strcpy(buffer, filePath);
  return 0;
}

}  // namespace rtc
}  // namespace agora
