/*
 * Forwards media operations to the Agora engine and fans engine events out to observers. An
 * operation copies the stored application id under the lock, fetches the engine with it and
 * returns the engine's own result. In the other direction an On method passes its arguments to the
 * ObserverList that the matching Reg method fills. The mutex protects the id and the log path and
 * is not held during engine calls.
 */
#include "rtc/agora/ag_vchat_manager.h"

#include "rtc/agora/ag_rtc_engine.h"

namespace {

// Equal to kDeviceLogFilter in agora_device_manager.cpp, so the engine gets the same filter
// whether InitEngine or ResetEngine sets its log file. Change both together.
constexpr uint32_t kEngineLogFilter = 15;

}  // namespace

AGVchatManager& AGVchatManager::GetInstance() {
  static AGVchatManager manager;
  return manager;
}

// Only stores the id; the engine sees it at the next operation that fetches the engine.
void AGVchatManager::SetAppId(const std::string& app_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  app_id_ = app_id;
}

// Returns a copy, so the caller can use the id after the lock is gone.
std::string AGVchatManager::AppId() {
  std::lock_guard<std::mutex> lock(mutex_);
  return app_id_;
}

void AGVchatManager::InitEngine(const std::u16string& log_path) {
  {
    // This scope has to end before AppId runs: AppId takes the same non-recursive mutex, and
    // calling it with the lock held would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    log_path_ = log_path;
  }
  AGRtcEngine::GetInstance(AppId())->SetLogFile(kEngineLogFilter, log_path);
}

// AgoraDeviceManager::ResetEngine reads the path from here to point a rebuilt engine at the same
// log.
std::u16string AGVchatManager::GetLogPath() {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_path_;
}

bool AGVchatManager::JoinChannel(const std::u16string& key, const std::u16string& channel,
                                 uint32_t uid) {
  return AGRtcEngine::GetInstance(AppId())->JoinChannel(key, channel, uid);
}

bool AGVchatManager::LeaveChannel() { return AGRtcEngine::GetInstance(AppId())->LeaveChannel(); }

bool AGVchatManager::EnableLocalVideo(bool on) {
  return AGRtcEngine::GetInstance(AppId())->EnableLocalVideo(on);
}

int AGVchatManager::StartRecordingService(const std::string& key) {
  return AGRtcEngine::GetInstance(AppId())->StartRecordingService(key);
}

int AGVchatManager::StopRecordingService(const std::string& key) {
  return AGRtcEngine::GetInstance(AppId())->StopRecordingService(key);
}

ObserverRemover AGVchatManager::RegJoinChannelSuccessCallback(JoinCallback callback) {
  return join_success_.Add(std::move(callback));
}

// Rejoins have a list of their own, so an observer of the first join, such as AgoraChatChannel,
// isn't called again for a rejoin.
ObserverRemover AGVchatManager::RegRejoinChannelSuccessCallback(JoinCallback callback) {
  return rejoin_success_.Add(std::move(callback));
}

ObserverRemover AGVchatManager::RegErrorCallback(ErrorCallback callback) {
  return error_.Add(std::move(callback));
}

ObserverRemover AGVchatManager::RegUserJoinedCallback(UserJoinedCallback callback) {
  return user_joined_.Add(std::move(callback));
}

ObserverRemover AGVchatManager::RegUserOfflineCallback(UserOfflineCallback callback) {
  return user_offline_.Add(std::move(callback));
}

ObserverRemover AGVchatManager::RegConnectionLostCallback(SimpleCallback callback) {
  return connection_lost_.Add(std::move(callback));
}

ObserverRemover AGVchatManager::RegLeaveChannelCallback(SimpleCallback callback) {
  return leave_channel_.Add(std::move(callback));
}

ObserverRemover AGVchatManager::RegAudioQualityCallback(AudioQualityCallback callback) {
  return audio_quality_.Add(std::move(callback));
}

ObserverRemover AGVchatManager::RegNetworkQualityCallback(NetworkQualityCallback callback) {
  return network_quality_.Add(std::move(callback));
}

void AGVchatManager::OnJoinChannelSuccess(const std::string& channel, uint32_t uid, int elapsed) {
  join_success_.Notify(channel, uid, elapsed);
}

void AGVchatManager::OnRejoinChannelSuccess(const std::string& channel, uint32_t uid, int elapsed) {
  rejoin_success_.Notify(channel, uid, elapsed);
}

void AGVchatManager::OnError(int code, const std::string& message) { error_.Notify(code, message); }

void AGVchatManager::OnUserJoined(uint32_t uid, int elapsed) { user_joined_.Notify(uid, elapsed); }

void AGVchatManager::OnUserOffline(uint32_t uid) { user_offline_.Notify(uid); }

void AGVchatManager::OnConnectionLost() { connection_lost_.Notify(); }

void AGVchatManager::OnLeaveChannel() { leave_channel_.Notify(); }

void AGVchatManager::OnAudioQuality(uint32_t uid, int quality, int delay, int lost) {
  audio_quality_.Notify(uid, quality, delay, lost);
}

void AGVchatManager::OnNetworkQuality(uint32_t uid, int tx_quality, int rx_quality) {
  network_quality_.Notify(uid, tx_quality, rx_quality);
}
