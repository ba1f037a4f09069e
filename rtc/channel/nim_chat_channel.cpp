/*
 * Runs a lesson's audio and video over the NIM room manager, which is fetched afresh for each
 * operation and may be absent. A creator first creates the room and then joins it; others join
 * straight away. Results arrive later on bound handlers that carry the generation of their join,
 * so those of a replaced join are ignored. Device changes end the running device and start the
 * chosen one, and the camera path last used is remembered under its own lock.
 */
#include "rtc/channel/nim_chat_channel.h"

#include <algorithm>
#include <vector>

#include "foundation/class_online_log_line.h"
#include "foundation/log_line.h"
#include "foundation/task_post.h"
#include "platform/nim/nim_res_code_def.h"
#include "rtc/channel/channel_type.h"
#include "rtc/channel/nim_vchat_port.h"

namespace {

constexpr char kCustomInfo[] = "vexa-pc";
constexpr int kVideoMode = 2;
constexpr int kTalkingMode = 2;
constexpr int kUsageBit = 4;
constexpr int kCallUsageBit = 2;
// Callers give volumes up to 100 while the port's run up to 255; the setters and getters convert
// between the two.
constexpr int kNimChatChannelWrapperVolumeMax = 255;
constexpr int kNimChatChannelVolumeMax = 100;

}  // namespace

bool NimChatChannel::JoinChannel(const ChannelJoinInfo& info, ChatJoinCallback callback) {
  CLASS_ONLINE_LOG_LINE(CLT_CALL, u"NimChatChannel::JoinChannel channel_id: {0}, accid: {1}")
      .AppendText(info.channel_id)
      .AppendText(info.netease.accid);
  // Callback and info are in place before the first check, since Fail reports through both.
  SetJoinCallback(std::move(callback));
  SetJoinInfo(info);
  // Results and retries of an earlier join are dropped from here on.
  const uint64_t generation = ++generation_;
  const std::shared_ptr<NimVChatPort> vchat = NimVChatPort::Get();
  if (!vchat) {
    LOG_LINE(LV_ERR, u"NimChatChannel: no audio/video room manager installed");
  }
  if (info.channel_id.empty() || !vchat) {
    // The callback runs here, before JoinChannel returns. The return value is true even so:
    // failure is told by the code -1 alone.
    Fail(-1, std::string());
    return true;
  }
  if (is_creator()) {
    vchat->CreateRoom(
        info.channel_id, kCustomInfo,
        Bind([this, generation](int code, int64_t channel_id, const std::string& json) {
          OnRoomCreated(generation, code, channel_id, json);
        }));
    return true;
  }
  JoinRoom(generation);
  return true;
}

void NimChatChannel::OnRoomCreated(uint64_t generation, int code, int64_t channel_id,
                                   const std::string& json) {
  if (generation != generation_) {
    return;
  }
  if (code == nim::kNIMResSuccess) {
    JoinRoom(generation);
    return;
  }
  // Stored before the failure is reported, so that GetChannelId already answers with this id
  // inside the callback.
  UpdateJoinInfo([channel_id](ChannelJoinInfo& info) {
    info.netease.session_id = std::to_string(channel_id);
  });
  Fail(code, json);
}

void NimChatChannel::JoinRoom(uint64_t generation) {
  const std::shared_ptr<NimVChatPort> vchat = NimVChatPort::Get();
  // Checked here too, because a delayed retry may wake after a newer join has begun.
  if (generation != generation_) {
    return;
  }
  if (!vchat) {
    Fail(-1, std::string());
    return;
  }
  const ChannelJoinInfo info = JoinInfo();
  // False means the join could not be started. It is then tried again after kRetryDelayUs, until
  // retries_ has reached kMaxRetries and the join fails with -1.
  if (vchat->JoinRoom(
          kVideoMode, info.channel_id, std::string(), false, info.netease.accid,
          Bind([this, generation](int code, int64_t channel_id, const std::string& json) {
            OnRoomJoined(generation, code, channel_id, json);
          }))) {
    return;
  }
  if (retries_ >= kMaxRetries) {
    Fail(-1, std::string());
    return;
  }
  ++retries_;
  // Ends what may still be open for this account before the next attempt.
  vchat->End(info.netease.accid);
  PostDelayedTask(kThreadUiHelper, Bind([this, generation] { JoinRoom(generation); }),
                  kRetryDelayUs);
}

void NimChatChannel::OnRoomJoined(uint64_t generation, int code, int64_t channel_id,
                                  const std::string& json) {
  if (generation != generation_) {
    return;
  }
  if (code != nim::kNIMResSuccess) {
    LOG_LINE(LV_ERR, u"NimChatChannel: room join answered {0}").AppendInt64(code);
    return;
  }
  const ChannelJoinInfo info = JoinInfo();
  // The room's numeric id becomes the session id that GetChannelId returns, while the callback
  // gets the channel id the caller joined with.
  UpdateJoinInfo([channel_id](ChannelJoinInfo& joined) {
    joined.netease.session_id = std::to_string(channel_id);
  });
  ReportJoin(nim::kNIMResSuccess, info.channel_id, 0, json);
}

void NimChatChannel::Fail(int code, const std::string& json) {
  ReportJoin(code, JoinInfo().channel_id, 0, json);
}

void NimChatChannel::LeaveChannel() {
  if (const auto vchat = NimVChatPort::Get()) {
    vchat->End(JoinInfo().netease.accid);
  }
}

void NimChatChannel::OpenAudioDevices(const std::string& speaker_id, const std::string& mic_id) {
  if (const auto vchat = NimVChatPort::Get()) {
    vchat->SetTalkingMode(kTalkingMode);
    // Both directions start at full volume; true is the microphone and false the speaker, here and
    // in the calls below.
    vchat->SetAudioVolume(kNimChatChannelWrapperVolumeMax, true);
    vchat->SetAudioVolume(kNimChatChannelWrapperVolumeMax, false);
  }
  SelectSpeaker(speaker_id);
  SelectMic(mic_id);
}

void NimChatChannel::SetSpeakerVolume(int volume) {
  if (const auto vchat = NimVChatPort::Get()) {
    vchat->SetAudioInputAutoVolume(false);
    // Integer division rounds down: 50 becomes 127, which GetSpeakerVolume turns back into 49. The
    // ends are exact, 0 and 100 read back unchanged. The volume is not clamped, so the caller
    // keeps it within 0 to 100.
    vchat->SetAudioVolume(volume * kNimChatChannelWrapperVolumeMax / kNimChatChannelVolumeMax,
                          false);
  }
}

void NimChatChannel::SetMicVolume(int volume) {
  if (const auto vchat = NimVChatPort::Get()) {
    vchat->SetAudioInputAutoVolume(false);
    vchat->SetAudioVolume(volume * kNimChatChannelWrapperVolumeMax / kNimChatChannelVolumeMax,
                          true);
  }
}

int NimChatChannel::GetSpeakerVolume() {
  const auto vchat = NimVChatPort::Get();
  // Zero is also the answer when there is no room manager, so it does not prove silence.
  return vchat ? vchat->GetAudioVolume(false) * kNimChatChannelVolumeMax /
                     kNimChatChannelWrapperVolumeMax
               : 0;
}

int NimChatChannel::GetMicVolume() {
  const auto vchat = NimVChatPort::Get();
  return vchat ? vchat->GetAudioVolume(true) * kNimChatChannelVolumeMax /
                     kNimChatChannelWrapperVolumeMax
               : 0;
}

void NimChatChannel::StopSpeaker() {
  if (const auto vchat = NimVChatPort::Get()) {
    vchat->EndDevice(NimVChatPort::kCallAudioOut, kUsageBit, false);
  }
}

void NimChatChannel::StopMic() {
  if (const auto vchat = NimVChatPort::Get()) {
    vchat->EndDevice(NimVChatPort::kMicrophone, kUsageBit, false);
  }
}

void NimChatChannel::CloseVideo(int window, unsigned int uid) {
  // The local camera is stopped whichever uid is given.
  StopCamera();
  HideRemoteVideo(window, uid);
}

void NimChatChannel::StartDefaultCamera(int window) { ShowLocalVideo(window); }

void NimChatChannel::StopCamera() {
  if (const auto vchat = NimVChatPort::Get()) {
    vchat->EndDevice(NimVChatPort::kCamera, kUsageBit, false);
  }
}

void NimChatChannel::SelectSpeaker(const std::string& device_id) {
  // The plain audio output may be running under the other usage bit, which RestartDevice does not
  // end.
  if (const auto vchat = NimVChatPort::Get()) {
    vchat->EndDevice(NimVChatPort::kAudioOut, kCallUsageBit, false);
  }
  // The id is looked up among the plain outputs, but the device started is the call output.
  RestartDevice(NimVChatPort::kCallAudioOut, NimVChatPort::kAudioOut, device_id);
}

void NimChatChannel::SelectMic(const std::string& device_id) {
  RestartDevice(NimVChatPort::kMicrophone, NimVChatPort::kMicrophone, device_id);
}

void NimChatChannel::StartCamera(int /*window*/, const std::string& camera_id) {
  const std::string path = RestartDevice(NimVChatPort::kCamera, NimVChatPort::kCamera, camera_id);
  std::lock_guard<std::mutex> lock(camera_mutex_);
  // Keeps the path really started, which may be the default rather than camera_id. Without a room
  // manager it is empty, and the next ShowLocalVideo looks up the default.
  camera_path_ = path;
}

bool NimChatChannel::ShowLocalVideo(int /*window*/) {
  const auto vchat = NimVChatPort::Get();
  if (!vchat) {
    return true;
  }
  vchat->EndDevice(NimVChatPort::kCamera, kUsageBit, false);
  std::string path;
  {
    std::lock_guard<std::mutex> lock(camera_mutex_);
    // The default is looked up once and then kept, so later calls reopen the same camera until
    // StartCamera picks another.
    if (camera_path_.empty()) {
      camera_path_ = vchat->GetDefaultDevicePath(NimVChatPort::kCamera);
    }
    path = camera_path_;
  }
  // Works on the copied path, so the lock is not held while the camera starts.
  vchat->StartDevice(NimVChatPort::kCamera, path, kUsageBit);
  return true;
}

// Ends the device of this type, picks a path and starts it, returning the path used, or an empty
// string without a room manager. The two types differ only for the speaker, whose ids are listed
// under another type than the one started.
std::string NimChatChannel::RestartDevice(int type, int list_type, const std::string& device_id) {
  const auto vchat = NimVChatPort::Get();
  if (!vchat) {
    return std::string();
  }
  vchat->EndDevice(type, kUsageBit, false);
  const std::vector<std::string> listed = vchat->GetDevicePaths(list_type);
  std::string path;
  // An empty id, or one no longer listed, such as an unplugged device, falls back to the default
  // for the type.
  if (!device_id.empty() && std::find(listed.begin(), listed.end(), device_id) != listed.end()) {
    path = device_id;
  } else {
    path = vchat->GetDefaultDevicePath(type);
  }
  vchat->StartDevice(type, path, kUsageBit);
  return path;
}

int NimChatChannel::GetChannelType() { return kChannelNetease; }

// The session id, not the lesson's channel id; a new join overwrites it with the one in its join
// info until the room answers.
std::string NimChatChannel::GetChannelId() { return JoinInfo().netease.session_id; }
