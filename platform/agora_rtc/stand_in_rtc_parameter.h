#pragma once

#include "platform/agora_rtc/i_rtc_engine_parameter.h"

namespace agora {
namespace rtc {

// Records every setting; a JSON text that does not parse as an object is refused.
class StandInRtcParameter final : public IRtcEngineParameter {
public:
  StandInRtcParameter();

  void release() override;
  int setBool(const char* key, bool value) override;
  int setInt(const char* key, int value) override;
  int setUInt(const char* key, unsigned int value) override;
  int setNumber(const char* key, double value) override;
  int setString(const char* key, const char* value) override;
  int setObject(const char* key, const char* value) override;
  int setParameters(const char* parameters) override;
  int convertPath(const char* filePath, char* buffer, int bufferLength) override;

private:
  ~StandInRtcParameter() override;
};

}  // namespace rtc
}  // namespace agora
