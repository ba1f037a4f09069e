/*
 * Connects the call module to the call manager. Session events, device status and microphone data
 * go to the manager's handlers, while both video directions meet in StoreFrame, which puts the
 * frames in the manager's frame store.
 */
#include "im/service/callback/vchat_callback.h"

#include "im/service/manager/vchat_manager.h"
#include "platform/nim/nim_vchat.h"

namespace nim_comp {

namespace {

void StoreFrame(bool capture, const char* data, uint32_t size, uint32_t width, uint32_t height,
                const char* json) {
  // Tested while the sizes are still unsigned, so the casts to int below see no value above
  // kMaxSide. An oversized frame is dropped without a log line.
  if (width > VideoFrameStore::kMaxSide || height > VideoFrameStore::kMaxSide) {
    return;
  }
  // A null json is replaced by an empty text before it is passed on.
  VChatManager::GetInstance()->GetVideoFrameStore().AddVideoFrame(
      capture, data, size, static_cast<int>(width), static_cast<int>(height),
      json != nullptr ? json : "");
}

}  // namespace

void OnVChatSessionEvent(int type, int64_t channel_id, int code, const std::string& json) {
  VChatManager::GetInstance()->OnVChatEvent(type, channel_id, code, json);
}

void OnVChatDeviceStatus(int type, unsigned int status, const std::string& path) {
  VChatManager::GetInstance()->OnDeviceStatus(type, status, path);
}

void OnVChatCapturedVideo(uint64_t, const char* data, uint32_t size, uint32_t width,
                          uint32_t height, const char* json, const void*) {
  StoreFrame(true, data, size, width, height, json);
}

void OnVChatReceivedVideo(uint64_t, const char* data, uint32_t size, uint32_t width,
                          uint32_t height, const char* json, const void*) {
  StoreFrame(false, data, size, width, height, json);
}

// Runs on the SDK's audio thread, so the manager's OnAudioData is called there too, not on the
// UI-helper thread.
void OnVChatCapturedAudio(uint64_t, const char* data, uint32_t size, const char*, const void*) {
  VChatManager::GetInstance()->OnAudioData(data, size);
}

void RegisterVChatCallbacks() {
  // The flag picks the direction, true for captured and false for received, matching the value
  // each handler gives StoreFrame.
  nim::VChat::SetVideoDataCb(true, &OnVChatCapturedVideo);
  nim::VChat::SetVideoDataCb(false, &OnVChatReceivedVideo);
  nim::VChat::SetCbFunc(&OnVChatSessionEvent);
  // The microphone's data feeds the level callback.
  nim::VChat::SetAudioDataCb(true, &OnVChatCapturedAudio, "");
}

}  // namespace nim_comp
