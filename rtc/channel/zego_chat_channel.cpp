/*
 * Translates the chat channel's calls into calls on two singletons, ZegoRoomManager for the room
 * and its streams and ZegoDeviceManager for the audio devices and the camera. JoinChannel must
 * come before the view calls, since configuring the room clears the views. The login result
 * returns through the room manager's handler to ReportJoin.
 */
#include "rtc/channel/zego_chat_channel.h"

#include "foundation/class_online_log_line.h"
#include "rtc/channel/channel_type.h"
#include "rtc/controller/zego_room_manager.h"
#include "rtc/zego_device_manager.h"

namespace {

ZegoWindowHandle Handle(int window) { return static_cast<ZegoWindowHandle>(window); }

}  // namespace

bool ZegoChatChannel::JoinChannel(const ChannelJoinInfo& info, ChatJoinCallback callback) {
  CLASS_ONLINE_LOG_LINE(CLT_CALL, u"ZegoChatChannel::JoinChannel.");
  SetJoinCallback(std::move(callback));
  SetJoinInfo(info);
  ZegoRoomConfig config;
  config.first_stream_id = info.zego.first_stream_id;
  config.second_stream_id = info.zego.second_stream_id;
  config.mixed_stream_id = info.zego.mixed_stream_id;
  config.unused_text = info.zego.room_id;
  config.anchor = is_creator();
  config.watch_only = info.watch_only;
  ZegoRoomManager* room = ZegoRoomManager::GetInstance();
  // Must precede the login handler, because SetRoomConfig resets the manager and drops any handler
  // set earlier.
  room->SetRoomConfig(config);
  // The room manager keeps one login handler: a later join replaces this one.
  room->SetLoginResultCallback(
      Bind([this](int code) { ReportJoin(code, JoinInfo().channel_id, 0, std::string()); }));
  // The room id also serves as the room name; the login's code arrives through the handler, not
  // here.
  return room->LoginRoom(info.zego.room_id, info.zego.room_id);
}

bool ZegoChatChannel::StartPublish() {
  // Restarts streams whose last reported state was not 0 and leaves the others alone; the result
  // is true either way.
  ZegoRoomManager::GetInstance()->RetryStreams();
  return true;
}

// Also drops the login handler, so a result that arrives after leaving is not reported.
void ZegoChatChannel::LeaveChannel() { ZegoRoomManager::GetInstance()->LeaveRoom(); }

void ZegoChatChannel::OpenAudioDevices(const std::string& speaker_id, const std::string& mic_id) {
  ZegoDeviceManager::GetInstance()->ApplyDevices(speaker_id, mic_id, std::string());
}

void ZegoChatChannel::SetSpeakerVolume(int volume) {
  ZegoDeviceManager::GetInstance()->SetSpeakerVolume(volume);
}

void ZegoChatChannel::SetMicVolume(int volume) {
  ZegoDeviceManager::GetInstance()->SetMicVolume(volume);
}

int ZegoChatChannel::GetSpeakerVolume() {
  return ZegoDeviceManager::GetInstance()->GetSpeakerVolume();
}

int ZegoChatChannel::GetMicVolume() { return ZegoDeviceManager::GetInstance()->GetMicVolume(); }

void ZegoChatChannel::CloseVideo(int window, unsigned int uid) {
  StopCamera();
  // Empty in this class, so the effect of the whole call is that the camera preview stops.
  HideRemoteVideo(window, uid);
}

void ZegoChatChannel::StartDefaultCamera(int window) {
  ZegoDeviceManager::GetInstance()->StartCameraPreview(Handle(window));
}

void ZegoChatChannel::StopCamera() { ZegoDeviceManager::GetInstance()->StopCameraPreview(); }

void ZegoChatChannel::SelectSpeaker(const std::string& device_id) {
  ZegoDeviceManager::GetInstance()->SetSpeaker(device_id);
}

void ZegoChatChannel::SelectMic(const std::string& device_id) {
  ZegoDeviceManager::GetInstance()->SetMic(device_id);
}

void ZegoChatChannel::StartCamera(int window, const std::string& camera_id) {
  // The camera is chosen first so that the preview starts on it.
  ZegoDeviceManager::GetInstance()->SetCamera(camera_id);
  ZegoDeviceManager::GetInstance()->StartCameraPreview(Handle(window));
}

bool ZegoChatChannel::ShowLocalVideo(int window) {
  // 0 stands for no window: the earlier view stays set.
  if (window == 0) {
    return false;
  }
  ZegoRoomManager::GetInstance()->SetLocalView(Handle(window));
  return true;
}

void ZegoChatChannel::ShowRemoteVideo(int window, unsigned int /*uid*/) {
  // A window of 0 is passed on; the manager then remembers newly added streams without playing
  // them.
  ZegoRoomManager::GetInstance()->SetRemoteView(Handle(window));
}

int ZegoChatChannel::GetChannelType() { return kChannelZego; }

std::string ZegoChatChannel::GetChannelId() { return JoinInfo().channel_id; }
