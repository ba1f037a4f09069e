/*
 * Plays the room manager for a chat channel under test. Requests that act on rooms, audio or
 * devices are written down as text under one mutex, and the test collects them with Calls(). Room
 * callbacks are stored instead of run, so the test chooses when a creation or join ends and with
 * which result. Join acceptance, volumes and device lists come from fields that the test or an
 * earlier call has set.
 */
#include "fake_vchat_port.h"

void FakeVChatPort::CreateRoom(const std::string& room_name, const std::string& custom_info,
                               RoomCallback callback) {
  // Record locks mutex_ itself and std::mutex is not recursive, so it has to return before the
  // lock below is taken.
  Record("CreateRoom " + room_name + " " + custom_info);
  std::lock_guard<std::mutex> lock(mutex_);
  created_ = std::move(callback);
}

bool FakeVChatPort::JoinRoom(int mode, const std::string& room_name, const std::string& rtmp_url,
                             bool bypass_rtmp, const std::string& session_id,
                             RoomCallback callback) {
  Record("JoinRoom " + std::to_string(mode) + " " + room_name + " '" + rtmp_url + "' " +
         std::to_string(bypass_rtmp) + " " + session_id);
  std::lock_guard<std::mutex> lock(mutex_);
  ++joins_;
  joined_ = std::move(callback);
  // A refused join is still counted and its callback kept, so a test can fire a late result for
  // it.
  return join_accepted_;
}

void FakeVChatPort::End(const std::string& session_id) { Record("End " + session_id); }

void FakeVChatPort::SetTalkingMode(int mode) { Record("SetTalkingMode " + std::to_string(mode)); }

void FakeVChatPort::SetAudioVolume(int volume, bool capture) {
  Record("SetAudioVolume " + std::to_string(volume) + (capture ? " capture" : " playback"));
  std::lock_guard<std::mutex> lock(mutex_);
  volumes_[capture ? 1 : 0] = volume;
}

int FakeVChatPort::GetAudioVolume(bool capture) {
  std::lock_guard<std::mutex> lock(mutex_);
  return volumes_[capture ? 1 : 0];
}

void FakeVChatPort::SetAudioInputAutoVolume(bool on) {
  Record("SetAudioInputAutoVolume " + std::to_string(on));
}

std::vector<std::string> FakeVChatPort::GetDevicePaths(int type) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The lookup adds an empty list for a type that was never set, so it writes to the map and needs
  // the lock even though it reads like a getter.
  return devices_[type];
}

std::string FakeVChatPort::GetDefaultDevicePath(int type) {
  return "default" + std::to_string(type);
}

void FakeVChatPort::StartDevice(int type, const std::string& path, int usage_bit) {
  Record("StartDevice " + std::to_string(type) + " " + path + " " + std::to_string(usage_bit));
}

void FakeVChatPort::EndDevice(int type, int usage_bit, bool forced) {
  Record("EndDevice " + std::to_string(type) + " " + std::to_string(usage_bit) + " " +
         std::to_string(forced));
}

std::vector<std::string> FakeVChatPort::Calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> calls;
  // The swap empties the log, so each look returns just the calls made since the one before.
  calls.swap(calls_);
  return calls;
}

int FakeVChatPort::Joins() {
  std::lock_guard<std::mutex> lock(mutex_);
  return joins_;
}

void FakeVChatPort::SetJoinAccepted(bool accepted) {
  std::lock_guard<std::mutex> lock(mutex_);
  join_accepted_ = accepted;
}

void FakeVChatPort::SetDevices(int type, std::vector<std::string> paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  devices_[type] = std::move(paths);
}

void FakeVChatPort::Record(const std::string& call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(call);
}

NimVChatPort::RoomCallback FakeVChatPort::Created() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The test gets a copy and runs it with mutex_ free; a creation callback can then call JoinRoom
  // on this port without a deadlock.
  return created_;
}

NimVChatPort::RoomCallback FakeVChatPort::Joined() {
  std::lock_guard<std::mutex> lock(mutex_);
  return joined_;
}
