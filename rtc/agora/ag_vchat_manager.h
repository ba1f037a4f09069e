#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"

// Holds the Agora application id and the engine log path, offers the media
// operations of the Agora chat channel, and calls the observers of each engine
// event on the UI-helper thread. Every operation that reaches the engine
// initialises it with the stored id first.
class AGVchatManager : public nbase::SupportWeakCallback {
public:
  using JoinCallback = std::function<void(const std::string& channel, uint32_t uid, int elapsed)>;
  using ErrorCallback = std::function<void(int code, const std::string& message)>;
  using UserJoinedCallback = std::function<void(uint32_t uid, int elapsed)>;
  using UserOfflineCallback = std::function<void(uint32_t uid)>;
  using SimpleCallback = std::function<void()>;
  using AudioQualityCallback = std::function<void(uint32_t uid, int quality, int delay, int lost)>;
  using NetworkQualityCallback = std::function<void(uint32_t uid, int tx_quality, int rx_quality)>;

  static AGVchatManager& GetInstance();

  void SetAppId(const std::string& app_id);
  // Stores the path, initialises the engine and points its log there.
  void InitEngine(const std::u16string& log_path);
  std::u16string GetLogPath();

  bool JoinChannel(const std::u16string& key, const std::u16string& channel, uint32_t uid);
  bool LeaveChannel();
  bool EnableLocalVideo(bool on);
  int StartRecordingService(const std::string& key);
  int StopRecordingService(const std::string& key);

  ObserverRemover RegJoinChannelSuccessCallback(JoinCallback callback);
  ObserverRemover RegRejoinChannelSuccessCallback(JoinCallback callback);
  ObserverRemover RegErrorCallback(ErrorCallback callback);
  ObserverRemover RegUserJoinedCallback(UserJoinedCallback callback);
  ObserverRemover RegUserOfflineCallback(UserOfflineCallback callback);
  ObserverRemover RegConnectionLostCallback(SimpleCallback callback);
  ObserverRemover RegLeaveChannelCallback(SimpleCallback callback);
  ObserverRemover RegAudioQualityCallback(AudioQualityCallback callback);
  ObserverRemover RegNetworkQualityCallback(NetworkQualityCallback callback);

  // Dispatchers, on the UI-helper thread.
  void OnJoinChannelSuccess(const std::string& channel, uint32_t uid, int elapsed);
  void OnRejoinChannelSuccess(const std::string& channel, uint32_t uid, int elapsed);
  void OnError(int code, const std::string& message);
  void OnUserJoined(uint32_t uid, int elapsed);
  void OnUserOffline(uint32_t uid);
  void OnConnectionLost();
  void OnLeaveChannel();
  void OnAudioQuality(uint32_t uid, int quality, int delay, int lost);
  void OnNetworkQuality(uint32_t uid, int tx_quality, int rx_quality);

private:
  std::string AppId();

  std::mutex mutex_;
  std::string app_id_;
  std::u16string log_path_;
  ObserverList<JoinCallback> join_success_;
  ObserverList<JoinCallback> rejoin_success_;
  ObserverList<ErrorCallback> error_;
  ObserverList<UserJoinedCallback> user_joined_;
  ObserverList<UserOfflineCallback> user_offline_;
  ObserverList<SimpleCallback> connection_lost_;
  ObserverList<SimpleCallback> leave_channel_;
  ObserverList<AudioQualityCallback> audio_quality_;
  ObserverList<NetworkQualityCallback> network_quality_;
};
