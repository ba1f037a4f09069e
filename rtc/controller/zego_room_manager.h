#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/nbase/weak_callback.h"
#include "rtc/controller/zego_room_config.h"
#include "rtc/zego_bridge_manager.h"

// The one ZEGO room of a lesson: what this side publishes, plays and mixes as the
// room's events arrive. The anchor publishes and mixes every stream into one; a
// participant asks to join the live and publishes once answered; a watch-only
// participant publishes nothing and ignores stream updates.
class ZegoRoomManager : public nbase::SupportWeakCallback {
public:
  static constexpr int kStreamsAdded = 2001;
  static constexpr int kStreamsDeleted = 2002;
  static constexpr int kRoleAnchor = 1;
  static constexpr int kRoleAudience = 2;

  static ZegoRoomManager* GetInstance();

  void SetRoomConfig(const ZegoRoomConfig& config);
  bool LoginRoom(const std::string& room_id, const std::string& room_name);
  void LeaveRoom();
  void SetLoginResultCallback(std::function<void(int code)> callback);
  void SetNetStatusCallback(std::function<void(int quality)> callback);
  void SetLocalView(ZegoWindowHandle window);
  void SetRemoteView(ZegoWindowHandle window);
  void RetryStreams();
  void StartPublish();
  void RequestJoinLive();
  void Reset();

  // Events from the bridge manager: on the UI-helper thread, OnNetStatus on the SDK's.
  void OnInitSdk(int result);
  void OnLoginRoom(int code, const std::string& room_id, const ZegoStreamList& streams);
  void OnLogoutRoom(int code, const std::string& room_id);
  void OnKickOut(int reason, const std::string& room_id);
  void OnDisconnect(int code, const std::string& room_id);
  void OnStreamUpdated(const std::string& room_id, const ZegoStreamList& streams, int update_type);
  void OnPublishState(int state_code, const std::string& stream_id);
  void OnMixStream(int code, const std::string& output_stream_id);
  void OnPlayState(int state_code, const std::string& stream_id);
  void OnJoinLiveRequest(int sequence, const std::string& user_id, const std::string& user_name,
                         const std::string& room_id);
  void OnJoinLiveResponse(int code, const std::string& user_id, const std::string& user_name,
                          int sequence);
  void OnNetStatus(int quality);

  // For tests and the settings pages: the streams being mixed, in order.
  std::vector<std::string> MixList() const;

private:
  ZegoRoomManager() = default;

  void ResetLocked();
  void StartPublishLocked();
  void RequestJoinLiveLocked();
  // Adds the stream to the mix (when new) and sends the mix; false when it was there.
  bool MixInLocked(const std::string& stream_id);

  mutable std::mutex lock_;
  std::string room_id_;
  std::string room_name_;
  ZegoWindowHandle local_view_ = 0;
  ZegoWindowHandle remote_view_ = 0;
  bool anchor_ = false;
  bool watch_only_ = false;
  std::string publish_stream_id_;
  std::string play_stream_id_;
  std::string mixed_stream_id_;
  std::function<void(int)> login_result_callback_;
  std::vector<std::string> mix_list_;
  std::function<void(int)> net_status_callback_;
  int last_publish_state_ = 0;
  int last_play_state_ = 0;
};
