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

// Registers the captured- and received-video callbacks, the session-event callback
// and the captured-audio callback (IM start-up, once the call module has started,
// so that each start of the SDK gets them).
void RegisterVChatCallbacks();

}  // namespace nim_comp
