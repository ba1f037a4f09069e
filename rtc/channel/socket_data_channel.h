#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "foundation/task_post.h"
#include "platform/nbase/weak_callback.h"
#include "rtc/channel/base_data_channel.h"

class WebSocketClient;

// The data channel over the service's WebSocket endpoint for tablets: every
// lesson command goes there too, so that a tablet following the lesson sees it.
// It connects on the WebSocket task thread, waits for the greeting, pings every
// 2 s and reconnects every 3 s after a loss.
//
// Each join is a generation; a connection belongs to the generation that started
// it, so a late close or message of an older connection never touches a newer join.
class SocketDataChannel : public BaseDataChannel {
public:
  static constexpr size_t kMaxTextBytes = 256 * 1024;
  static constexpr int64_t kPingIntervalUs = 2000000;
  static constexpr int64_t kReconnectIntervalUs = 3000000;

  explicit SocketDataChannel(bool is_creator);
  ~SocketDataChannel() override;

  void JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback& callback) override;
  void Rejoin(const DataJoinCallback& callback) override;
  void LeaveChannel(const DataJoinCallback& callback) override;
  void SendData(const std::string& text) override;
  void SendControl(const std::string& target, const std::string& text) override;
  std::string GetChannelId() override;
  int GetChannelType() override;

  // The styled JSON object that carries one lesson command.
  static std::string CommandMessage(const std::string& text, const std::string& user_id);
  // Whether a received text is the server's greeting of that user.
  static bool IsGreeting(const std::string& text, const std::string& user_id);

private:
  // Runs one connection of the generation on the WebSocket task thread, unless
  // a newer join came meanwhile; blocks for as long as the connection lasts.
  StdClosure ConnectionTask(uint64_t generation, bool reconnect);
  // The URL to connect to, or empty when the generation is no longer current.
  std::string PrepareConnection(uint64_t generation, bool reconnect);
  void OnMessage(const std::string& text);
  void OnClose();
  // Ends a join that was not greeted: its callback hears -1, once.
  void ReportLoss();
  bool IsCurrent() const;
  void StartHeartbeat();
  void ScheduleReconnection(uint64_t generation);
  void StopTimers();
  void ReplaceRegistrations(std::vector<ObserverRemover> fresh);

  WebSocketClient* const client_;
  std::mutex url_mutex_;
  std::string url_;
  // Bumped by every join; 0 before the first.
  std::atomic<uint64_t> generation_{0};
  // The generation whose connection the WebSocket task thread is running.
  std::atomic<uint64_t> running_generation_{0};
  // The generation that was greeted; 0 while not connected.
  std::atomic<uint64_t> connected_generation_{0};
  // A join that no leave has ended yet: the connection is this channel's to stop.
  std::atomic<bool> joined_{false};
  std::atomic<int> reconnect_attempts_{0};
  nbase::WeakCallbackFlag heartbeat_flag_;
  nbase::WeakCallbackFlag reconnect_flag_;
  std::mutex registration_mutex_;
  std::vector<ObserverRemover> registrations_;
};
