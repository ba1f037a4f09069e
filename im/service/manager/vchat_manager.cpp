/*
 * Drives the IM SDK's calls: it packs options into JSON text for the SDK and turns SDK events into
 * the callbacks set by the session. For each device type it keeps a mask of users and the last
 * enumerated list, with a remembered path to choose a device by. The first user's start registers
 * a status callback, and the last user's end closes the device. Of the callbacks, only the level
 * one is under a lock, so the session callbacks have to be set on the thread that delivers events,
 * or before events begin.
 */
#include "im/service/manager/vchat_manager.h"

#include <cmath>
#include <cstdlib>

#include <json/value.h>

#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "im/service/callback/vchat_callback.h"
#include "platform/nim/nim_json.h"

namespace nim_comp {

namespace {

constexpr unsigned int kStartFps = 50;
constexpr int kRefuseControl = 9;
// Event types that OnVChatEvent tells apart; others reach its default branch. kEventNetStatus
// serves only to keep that event out of the log.
constexpr int kEventEnd = 1;
constexpr int kEventInvitation = 2;
constexpr int kEventConnect = 7;
constexpr int kEventPeople = 8;
constexpr int kEventNetStatus = 14;
constexpr int kEventVolume = 15;

std::string Compact(const Json::Value& value) { return nim::WriteJson(value); }

}  // namespace

VChatManager* VChatManager::GetInstance() {
  static VChatManager manager;
  return &manager;
}

VChatManager::VChatManager() = default;

// Samples are built from their low and high bytes, so host byte order and buffer alignment do not
// matter; an odd last byte is ignored. Samples 100 and -98 have a mean of 99, and 20 x log10(100)
// gives 40.
int VChatManager::CalcAudioLevel(const char* data, size_t length) {
  const size_t samples = length / 2;
  if (data == nullptr || samples == 0) {
    return 0;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  int64_t sum = 0;
  for (size_t i = 0; i < samples; ++i) {
    const auto sample = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    sum += std::abs(static_cast<int64_t>(sample));
  }
  const int64_t mean = sum / static_cast<int64_t>(samples);
  // The added 1 keeps the logarithm defined for silence; the cast cuts off the fraction.
  return static_cast<int>(20.0 * std::log10(static_cast<double>(mean + 1)));
}

void VChatManager::CreateRoom(const std::string& room_name, const std::string& custom_info,
                              const nim::VChat::Opt2Callback& callback) {
  nim::VChat::CreateRoom(room_name, custom_info, "", callback);
}

bool VChatManager::JoinRoom(int mode, const std::string& room_name, const std::string& rtmp_url,
                            bool bypass_rtmp, const std::string& session_id,
                            const nim::VChat::Opt2Callback& callback) {
  Json::Value extension(Json::objectValue);
  extension["session_id"] = session_id;
  extension["rtmp_url"] = rtmp_url;
  extension["bypass_rtmp"] = bypass_rtmp ? 1 : 0;
  extension["rtmp_record"] = 0;
  extension["high_rate"] = 1;
  extension["split_mode"] = 2;
  return nim::VChat::JoinRoom(mode, room_name, Compact(extension), callback);
}

void VChatManager::End(const std::string& session_id) {
  Json::Value extension(Json::objectValue);
  extension["session_id"] = session_id;
  nim::VChat::End(Compact(extension));
}

bool VChatManager::Start(int mode, const std::string& peer_account, const std::string& session_id) {
  Json::Value extension(Json::objectValue);
  extension["session_id"] = session_id;
  // append turns the unset member into an array, here a list of one account.
  extension["uids"].append(peer_account);
  extension["sound"] = "video_chat_tip_receiver.aac";
  extension["need_badge"] = 0;
  extension["need_nick"] = 0;
  extension["video_quality"] = 0;
  extension["record"] = 0;
  extension["video_record"] = 0;
  return nim::VChat::Start(mode, mode == 1 ? "audio" : "video", "test custom info",
                           Compact(extension));
}

bool VChatManager::CalleeAck(int64_t channel_id, bool accept, const std::string& session_id) {
  std::string extension;
  // A refusal sends an empty extension, so session_id counts only when accepting.
  if (accept) {
    Json::Value values(Json::objectValue);
    values["video_quality"] = 0;
    values["record"] = 0;
    values["video_record"] = 0;
    values["session_id"] = session_id;
    extension = Compact(values);
  }
  return nim::VChat::CalleeAck(channel_id, accept, extension);
}

void VChatManager::Control(int64_t channel_id, int control) {
  nim::VChat::Control(channel_id, control);
}

// Callers must test ValidType first, or the index could leave the array.
std::string& VChatManager::RememberedPath(int type) {
  return device_paths_[type == kAudioOutChat ? kAudioOut : type];
}

void VChatManager::StartDevice(int type, const std::string& device_path, uint32_t usage_bit) {
  if (!ValidType(type)) {
    return;
  }
  std::string path = device_path;
  if (path.empty()) {
    int index = 0;
    GetDefaultDevicePath(type, &index, &path);
  }
  RememberedPath(type) = path;
  nim::VChat::StartDevice(type, path, kStartFps, "", [](int, bool, int) {});
  // Tested before the bit is added: users with bits 1 and 2 take the mask from 0 to 1 to 3 and
  // register once. usage_bit must not be 0, or the device would still count as unused.
  if (usage_masks_[type] == 0) {
    nim::VChat::AddDeviceStatusCb(type, &OnVChatDeviceStatus);
  }
  usage_masks_[type] |= usage_bit;
}

void VChatManager::EndDevice(int type, uint32_t usage_bit, bool force) {
  if (!ValidType(type)) {
    return;
  }
  // From mask 3, ending bit 1 leaves 2 and the device stays open; ending bit 2 then gives 0 and
  // closes it. force closes it whatever bits are left.
  usage_masks_[type] &= ~usage_bit;
  if (usage_masks_[type] == 0 || force) {
    nim::VChat::EndDevice(type);
  }
}

void VChatManager::OnDeviceStatus(int type, unsigned int, const std::string&) {
  // The callback is removed here rather than in EndDevice, at the first status that comes in with
  // no user left.
  if (ValidType(type) && usage_masks_[type] == 0) {
    nim::VChat::RemoveDeviceStatusCb(type);
  }
}

std::vector<VChatDeviceInfo> VChatManager::GetDeviceList(int type) {
  if (!ValidType(type)) {
    return {};
  }
  nim::VChat::EnumDeviceDevpath(type, [this](bool ok, int enumerated, const std::string& json) {
    OnEnumDevices(ok, enumerated, json);
  });
  // This is the new list only if the SDK ran the callback before returning, otherwise the one from
  // an earlier enumeration.
  return device_lists_[type];
}

void VChatManager::OnEnumDevices(bool ok, int type, const std::string& json) {
  if (!ValidType(type)) {
    return;
  }
  std::vector<VChatDeviceInfo>& list = device_lists_[type];
  // Emptied before the checks, so a failed enumeration gives no devices rather than old ones.
  list.clear();
  Json::Value devices;
  if (!ok || !ParseJson(json, &devices) || !devices.isArray()) {
    return;
  }
  for (const Json::Value& device : devices) {
    list.push_back({nim::GetString(device, "path"), nim::GetString(device, "name")});
  }
}

// index and path must not be null; a bad type or an empty list leaves them at 0 and empty. With
// devices A and B, a remembered B gives index 1, while a remembered C that is gone gives index 0
// and A, which is then remembered.
bool VChatManager::GetDefaultDevicePath(int type, int* index, std::string* path) {
  if (type == kAudioOutChat) {
    type = kAudioOut;
  }
  *index = 0;
  path->clear();
  if (!ValidType(type)) {
    return false;
  }
  const std::vector<VChatDeviceInfo> devices = GetDeviceList(type);
  if (devices.empty()) {
    return false;
  }
  const std::string& remembered = RememberedPath(type);
  for (size_t i = 0; i < devices.size() && !remembered.empty(); ++i) {
    if (devices[i].path == remembered) {
      *index = static_cast<int>(i);
      *path = remembered;
      break;
    }
  }
  if (path->empty()) {
    *index = 0;
    *path = devices.front().path;
    RememberedPath(type) = *path;
  }
  return !path->empty();
}

// Does not switch a running device; the path counts at the next start without a path, if it is
// still listed.
void VChatManager::SetDevicePath(const std::string& device_path, int type) {
  if (ValidType(type)) {
    RememberedPath(type) = device_path;
  }
}

void VChatManager::SetAudioVolume(uint8_t volume, bool capture) {
  nim::VChat::SetAudioVolumn(volume, capture);
}

uint8_t VChatManager::GetAudioVolume(bool capture) { return nim::VChat::GetAudioVolumn(capture); }

void VChatManager::SetAudioInputAutoVolume(bool on) { nim::VChat::SetAudioInputAutoVolumn(on); }

void VChatManager::SetAudioMute(bool mute) { nim::VChat::SetAudioMute(mute); }

bool VChatManager::IsAudioMuted() { return nim::VChat::IsAudioMuted(); }

bool VChatManager::SetTalkingMode(int mode) { return nim::VChat::SetTalkingMode(mode, ""); }

void VChatManager::SetViewerMode(bool viewer) { nim::VChat::SetViewerMode(viewer); }

bool VChatManager::GetViewerMode() { return nim::VChat::GetViewerMode(); }

void VChatManager::SetMemberInBlacklist(const std::string& account, bool add, bool audio_only,
                                        const nim::VChat::OptCallback& callback) {
  nim::VChat::SetMemberBlacklist(account, add, audio_only, "", callback);
}

// Replaces all three together; an empty function turns its event off, since each is tested before
// the call.
void VChatManager::SetSessionCallbacks(ConnectCallback connect, PeopleCallback people,
                                       VolumeCallback volume) {
  connect_callback_ = std::move(connect);
  people_callback_ = std::move(people);
  volume_callback_ = std::move(volume);
}

void VChatManager::SetAudioLevelCallback(LevelCallback level) {
  std::lock_guard<std::mutex> guard(level_lock_);
  level_callback_ = std::move(level);
}

void VChatManager::OnAudioData(const char* data, size_t length) {
  LevelCallback level;
  {
    std::lock_guard<std::mutex> guard(level_lock_);
    // Copied under the lock but called outside it, so the callback may itself call
    // SetAudioLevelCallback without a deadlock. A replaced callback can therefore still receive a
    // level already under way.
    level = level_callback_;
  }
  if (level) {
    level(CalcAudioLevel(data, length));
  }
}

void VChatManager::OnVChatEvent(int type, int64_t channel_id, int code, const std::string& json) {
  if (type != kEventNetStatus && type != kEventVolume) {
    LOG_LINE(LV_INF, u"OnVChatEvent type={0}, channel_id={1}, code={2}, json={3}")
        .AppendInt64(type)
        .AppendInt64(channel_id)
        .AppendInt64(code)
        .AppendString(json);
  }
  Json::Value values;
  const bool readable = ParseJson(json, &values);
  switch (type) {
    case kEventEnd:
      End(json);
      break;
    case kEventInvitation:
      // The session id can be empty here, because CalleeAck does not use it for a refusal.
      if (readable) {
        Control(channel_id, kRefuseControl);
        CalleeAck(channel_id, false, "");
      }
      break;
    case kEventConnect:
      if (connect_callback_) {
        connect_callback_(code);
      }
      break;
    case kEventPeople:
      // An event without an account is dropped; code 0 is reported as joined, any other code as
      // left.
      if (people_callback_ && readable && !nim::GetString(values, "uid").empty()) {
        people_callback_(nim::GetString(values, "uid"), code == 0);
      }
      break;
    case kEventVolume:
      OnVolumeEvent(json);
      break;
    default:
      break;
  }
}

void VChatManager::OnVolumeEvent(const std::string& json) {
  Json::Value values;
  if (!volume_callback_ || !ParseJson(json, &values) || !values.isObject()) {
    return;
  }
  const Json::Value& volume = nim::Member(values, "audio_volume");
  if (!volume.isObject()) {
    return;
  }
  const int self_status = nim::GetInt(nim::Member(volume, "self"), "status");
  std::map<std::string, int> statuses;
  const Json::Value& receivers = nim::Member(volume, "receiver");
  // Without a receiver array the callback still runs, with an empty map, so the self status gets
  // through. If a uid repeats, its last status counts.
  if (receivers.isArray()) {
    for (const Json::Value& receiver : receivers) {
      statuses[nim::GetString(receiver, "uid")] = nim::GetInt(receiver, "status");
    }
  }
  volume_callback_(self_status, statuses);
}

}  // namespace nim_comp
