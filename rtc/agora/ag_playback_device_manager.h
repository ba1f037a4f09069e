/*
 * Fixes the shared audio device manager to the playback direction at construction.
 */
#pragma once

#include "rtc/agora/ag_audio_device_manager.h"

// Speakers of the engine.
class AGPlaybackDeviceManager final : public AGAudioDeviceManager {
public:
  AGPlaybackDeviceManager() : AGAudioDeviceManager(Direction::kPlayback) {}
};
