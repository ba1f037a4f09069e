#pragma once

#include <cstdint>
#include <string>

namespace nim_comp {

// The audio/video call module's callbacks; each hands its event to the call manager.
// Session events and device status arrive on the UI-helper thread (the wrapper posts
// them); video and audio data on the SDK's own threads.
void OnVChatSessionEvent(int type, int64_t channel_id, int code, const std::string& json);
void OnVChatDeviceStatus(int type, unsigned int status, const std::string& path);
void OnVChatCapturedVideo(uint64_t time, const char* data, uint32_t size, uint32_t width,
                          uint32_t height, const char* json, const void* user_data);
void OnVChatReceivedVideo(uint64_t time, const char* data, uint32_t size, uint32_t width,
                          uint32_t height, const char* json, const void* user_data);
void OnVChatCapturedAudio(uint64_t time, const char* data, uint32_t size, const char* json,
                          const void* user_data);

// Starts the module and registers the session-event and both video-data callbacks
// (IM start-up, after the SDK itself started).
bool RegisterVChatCallbacks();

}  // namespace nim_comp
