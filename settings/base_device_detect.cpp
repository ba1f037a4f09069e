/*
 * Supplies the detector behaviour that needs no engine, and the factory that picks an engine's
 * detector. The test sound runs through the TestMusicPlayer singleton, so detectors that keep
 * these defaults share one player.
 */
#include "settings/base_device_detect.h"

#include "foundation/string_util.h"
#include "settings/agora_device_detect.h"
#include "settings/nim_device_detect.h"
#include "settings/test_music_player.h"
#include "settings/zego_device_detect.h"

void BaseDeviceDetect::SetMicroVolumeCallback(LevelCallback /*callback*/) {}

void BaseDeviceDetect::PlayTestMusic(int window, const std::string& speaker_name) {
  TestMusicPlayer::GetInstance().Play(window, UTF8ToUTF16(speaker_name));
}

void BaseDeviceDetect::StopTestMusic() { TestMusicPlayer::GetInstance().Stop(); }

std::unique_ptr<BaseDeviceDetect> CreateDeviceDetect(int engine, int mode) {
  switch (engine) {
    case kDetectAgora:
      return std::make_unique<AgoraDeviceDetect>(mode);
    case kDetectNetease:
      return std::make_unique<NimDeviceDetect>(mode);
    case kDetectZego:
      return std::make_unique<ZegoDeviceDetect>(mode);
    // Callers must expect null; the device back ends accept it and then do nothing with devices.
    default:
      return nullptr;
  }
}
