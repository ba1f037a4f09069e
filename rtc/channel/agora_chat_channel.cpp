/*
 * Runs a chat channel over Agora: joining and recording go through AGVchatManager, devices through
 * the set of AgoraDeviceManager. A join stores its callback and info first, and the engine's
 * success event later comes back through OnJoinSuccess to ReportJoin. OpenAudioDevices is the only
 * place that fills devices_, so volume, selection and StartCamera do nothing useful before it. The
 * mutex guards the join registration and the device set pointer, which are taken out under the
 * lock and used after it.
 */
#include "rtc/channel/agora_chat_channel.h"

#include <cstdint>

#include "foundation/class_online_log_line.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "rtc/agora/ag_rtc_engine.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/channel_type.h"

namespace {

constexpr int kWrapperVolumeMax = 255;
constexpr int kVolumeMax = 100;

// Goes through intptr_t so that the integer has pointer width before the cast. Window 0 becomes a
// null pointer.
void* Window(int window) { return reinterpret_cast<void*>(static_cast<intptr_t>(window)); }

}  // namespace

AgoraChatChannel::AgoraChatChannel(bool is_creator) : BaseChatChannel(is_creator) {}

AgoraChatChannel::~AgoraChatChannel() {
  ObserverRemover registration;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The remover is swapped out under the lock and called after it, so code outside this class
    // never runs with mutex_ held.
    registration.swap(join_registration_);
  }
  if (registration) {
    registration();
  }
}

bool AgoraChatChannel::JoinChannel(const ChannelJoinInfo& info, ChatJoinCallback callback) {
  CLASS_ONLINE_LOG_LINE(CLT_CALL, u"AgoraChatChannel::JoinChannel channel_id: {0}, uid: {1}")
      .AppendText(info.channel_id)
      .AppendInt64(info.agora.uid);
  SetJoinCallback(std::move(callback));
  // The info has to be in place before the engine joins, because OnJoinSuccess compares the
  // event's channel with it.
  SetJoinInfo(info);
  AGVchatManager& vchat = AGVchatManager::GetInstance();
  // One registration per channel: a second join replaces the first, so one
  // engine event reaches the callback once.
  ObserverRemover registration = vchat.RegJoinChannelSuccessCallback(
      Bind([this](const std::string& channel, uint32_t uid, int /*elapsed*/) {
        OnJoinSuccess(channel, uid);
      }));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // After the swap the local variable holds the previous join's remover, which is empty on the
    // first join.
    registration.swap(join_registration_);
  }
  if (registration) {
    registration();
  }
  // Leaves whatever channel the engine is still in before asking for the new one.
  vchat.LeaveChannel();
  vchat.JoinChannel(UTF8ToUTF16(info.agora.channel_key), UTF8ToUTF16(info.channel_id),
                    info.agora.uid);
  return true;
}

void AgoraChatChannel::OnJoinSuccess(const std::string& channel, uint32_t uid) {
  // The engine is shared, so a late event can belong to an earlier join. After joining "a" and
  // then "b", an event for "a" stops here.
  if (channel != JoinInfo().channel_id) {
    LOG_LINE(LV_INF, u"AgoraChatChannel: join event of another channel {0}, ignored")
        .AppendString(channel);
    return;
  }
  ReportJoin(200, channel, uid, std::string());
}

void AgoraChatChannel::LeaveChannel() { AGVchatManager::GetInstance().LeaveChannel(); }

void AgoraChatChannel::OpenAudioDevices(const std::string& speaker_id, const std::string& mic_id) {
  // This closes the wrappers of an earlier set and builds new ones. The result is null when no
  // engine mode is set, and devices_ then stays as it was.
  std::shared_ptr<AgoraDeviceSet> devices = AgoraDeviceManager::GetInstance().InitDeviceManagers();
  if (!devices) {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Must precede the two selections, which read the set back through Devices.
    devices_ = devices;
  }
  SelectSpeaker(speaker_id);
  SelectMic(mic_id);
}

void AgoraChatChannel::StartRecording() {
  AGVchatManager::GetInstance().StartRecordingService(JoinInfo().agora.recording_key);
}

void AgoraChatChannel::StopRecording() {
  AGVchatManager::GetInstance().StopRecordingService(JoinInfo().agora.recording_key);
}

void AgoraChatChannel::SetSpeakerVolume(int volume) {
  if (const auto devices = Devices()) {
    // Callers use 0 to 100 and the wrapper 0 to 255, so 100 becomes 255 and 50 becomes 12750 / 100
    // = 127. Multiplying first keeps the integer division from cutting small volumes to 0.
    devices->playback->SetVolume(volume * kWrapperVolumeMax / kVolumeMax);
  }
}

void AgoraChatChannel::SetMicVolume(int volume) {
  if (const auto devices = Devices()) {
    devices->recording->SetVolume(volume * kWrapperVolumeMax / kVolumeMax);
  }
}

int AgoraChatChannel::GetSpeakerVolume() {
  const auto devices = Devices();
  // Division rounds down here as well: 255 reads back as 100, but 127 gives 12700 / 255 = 49, so a
  // volume set to 50 can read as 49.
  return devices ? devices->playback->GetVolume() * kVolumeMax / kWrapperVolumeMax : 0;
}

int AgoraChatChannel::GetMicVolume() {
  const auto devices = Devices();
  return devices ? devices->recording->GetVolume() * kVolumeMax / kWrapperVolumeMax : 0;
}

void AgoraChatChannel::StopSpeaker() {
  if (const auto devices = Devices()) {
    // The set is shared with AgoraDeviceManager, so the speaker wrapper is closed for its other
    // holders too. OpenAudioDevices brings a fresh one.
    devices->playback->Close();
  }
}

void AgoraChatChannel::StopMic() {
  if (const auto devices = Devices()) {
    devices->recording->Close();
  }
}

// Ends the local preview and the remote picture before the camera wrapper is closed.
void AgoraChatChannel::CloseVideo(int window, unsigned int uid) {
  StopCamera();
  HideRemoteVideo(window, uid);
  if (const auto devices = Devices()) {
    devices->video->Close();
  }
}

// Needs no device set: the preview starts without a camera being selected here.
void AgoraChatChannel::StartDefaultCamera(int window) {
  AgoraLocalVideoPreview(Window(window), true);
}

void AgoraChatChannel::StopCamera() { AgoraLocalVideoPreview(nullptr, false); }

void AgoraChatChannel::HideRemoteVideo(int window, unsigned int uid) {
  AgoraShowRemoteVideo(Window(window), uid, false);
}

void AgoraChatChannel::SelectSpeaker(const std::string& device_id) {
  if (const auto devices = Devices()) {
    Select(devices->playback.get(), device_id);
  }
}

void AgoraChatChannel::SelectMic(const std::string& device_id) {
  if (const auto devices = Devices()) {
    Select(devices->recording.get(), device_id);
  }
}

// Switches only to a device that the wrapper lists. With "a" current and "a", "b" listed, "b" is
// found at index 1 and set, while an unknown id leaves "a" in use. An empty id or the current one
// also changes nothing.
void AgoraChatChannel::Select(AGAudioDeviceManager* wrapper, const std::string& device_id) {
  if (wrapper->GetDeviceCount() == 0 || device_id.empty() ||
      device_id == wrapper->GetCurrentDeviceId()) {
    return;
  }
  for (int index = 0; index < wrapper->GetDeviceCount(); ++index) {
    std::string name;
    std::string id;
    if (wrapper->GetDevice(index, name, id) && id == device_id) {
      wrapper->SetDevice(UTF8ToUTF16(device_id));
      return;
    }
  }
}

void AgoraChatChannel::StartCamera(int window, const std::string& camera_id) {
  const auto devices = Devices();
  if (!devices) {
    return;
  }
  // A camera id with a window selects that camera. An empty id with a window falls back to the
  // first listed camera, index 0. Window 0 ends in the return below, whatever the id.
  if (!camera_id.empty() && window != 0) {
    AGVchatManager::GetInstance().EnableLocalVideo(true);
    devices->video->SetDevice(UTF8ToUTF16(camera_id));
  } else {
    std::string name;
    std::string id;
    if (window == 0 || !devices->video->GetDevice(0, name, id)) {
      return;
    }
    devices->video->SetDevice(UTF8ToUTF16(id));
  }
  // The preview starts after the selection, so it opens on the chosen camera.
  AgoraLocalVideoPreview(Window(window), true);
}

bool AgoraChatChannel::ShowLocalVideo(int window) {
  const auto devices = Devices();
  if (!devices || window == 0 || devices->video->GetDeviceCount() == 0) {
    return false;
  }
  return devices->video->ShowLocalVideo(Window(window));
}

void AgoraChatChannel::ShowRemoteVideo(int window, unsigned int uid) {
  AgoraShowRemoteVideo(Window(window), uid, true);
}

int AgoraChatChannel::GetChannelType() { return kChannelAgora; }

std::string AgoraChatChannel::GetChannelId() { return JoinInfo().channel_id; }

// Returns a shared copy, so the set outlives the caller's use of it even if OpenAudioDevices
// replaces devices_ meanwhile.
std::shared_ptr<AgoraDeviceSet> AgoraChatChannel::Devices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return devices_;
}
