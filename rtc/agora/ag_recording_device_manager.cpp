/*
 * Switches the engine's microphone test on and off and sets the volume indication just before a
 * test starts. The testing_ flag keeps a repeated call with the same value from starting or
 * stopping twice.
 */
#include "rtc/agora/ag_recording_device_manager.h"

#include <cstdio>

#include "platform/agora_rtc/i_rtc_engine_parameter.h"
#include "rtc/agora/ag_rtc_engine.h"

namespace {

constexpr int kIndicationIntervalMs = 300;
constexpr int kIndicationSmooth = 3;
constexpr size_t kJsonBufferBytes = 512;

void SetVolumeIndication(agora::rtc::IRtcEngine* engine) {
  // Starts as null because the pointer, not the result of queryInterface, decides whether there is
  // an interface to use and release.
  agora::rtc::IRtcEngineParameter* parameters = nullptr;
  engine->queryInterface(agora::rtc::AGORA_IID_RTC_ENGINE_PARAMETER,
                         reinterpret_cast<void**>(&parameters));
  if (parameters == nullptr) {
    return;
  }
  char json[kJsonBufferBytes] = {};
  std::snprintf(json, sizeof(json), R"({"interval":%d,"smooth":%d})", kIndicationIntervalMs,
                kIndicationSmooth);
  parameters->setObject("che.audio.volume_indication", json);
  parameters->release();
}

}  // namespace

void AGRecordingDeviceManager::TestRecordingDevice(bool on) {
  // Without a device manager testing_ stays as it was, so a later call with the same value still
  // takes effect.
  if (DeviceManager() == nullptr) {
    return;
  }
  if (on && !testing_) {
    SetVolumeIndication(AGRtcEngine::GetSdkEngine());
    DeviceManager()->startRecordingDeviceTest(kIndicationIntervalMs);
  } else if (!on && testing_) {
    DeviceManager()->stopRecordingDeviceTest();
  }
  testing_ = on;
}
