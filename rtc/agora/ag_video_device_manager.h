/*
 * Declares the camera wrapper, which supplies the shared device list code with the engine's video
 * devices through Enumerate and holds a plain, non-owning pointer to the camera interface.
 */
#pragma once

#include <string>

#include "platform/agora_rtc/i_rtc_engine.h"
#include "platform/agora_rtc/i_video_device_manager.h"
#include "rtc/agora/ag_device_list.h"

// Cameras of the engine.
class AGVideoDeviceManager final : public AGDeviceList {
public:
  bool Create(agora::rtc::IRtcEngine* engine);
  std::string GetCurrentDeviceId();
  bool SetDevice(const std::u16string& id);
  bool ShowLocalVideo(void* window);
  void Close();

private:
  agora::rtc::IVideoDeviceCollection* Enumerate() override;

  agora::rtc::IVideoDeviceManager* manager_ = nullptr;
};
