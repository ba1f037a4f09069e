#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/agora_signal/i_call_back.h"
#include "platform/agora_signal/signal_frame.h"
#include "platform/agora_signal/signal_transport.h"

namespace agora_sdk_win {

// The SDK's state and its half of the hub's signalling frames: requests become
// frames, frames become callbacks on the callback thread. What a peer sends is
// checked here and dropped with a log line when it breaks the rules.
class SignalSession : public std::enable_shared_from_this<SignalSession> {
public:
  // Codes of the callbacks this side makes up itself.
  static constexpr int kCodeKickedOut = 103;
  static constexpr int kCodeLostConnection = 102;
  static constexpr int kCodeNetwork = 201;
  static constexpr int kCodeRepeatLogin = 208;
  static constexpr int kCodeNotOnline = 401;
  static constexpr int kCodeBadArgument = 414;

  void SetHandler(ICallBack* handler);
  ICallBack* Handler();

  void Login(const std::string& account, const std::string& token);
  void Logout();
  bool IsOnline();
  void JoinChannel(const std::string& channel);
  void LeaveChannel(const std::string& channel);
  void Invite(const std::string& channel, const std::string& account, const std::string& extra);
  // type: "sig_invite_accept" or "sig_invite_refuse".
  void Answer(const char* type, const std::string& channel, const std::string& account,
              uint32_t uid, const std::string& extra);
  void EndInvite(const std::string& channel, const std::string& account, uint32_t uid);
  void SendInstant(const std::string& account, uint32_t uid, const std::string& text,
                   const std::string& message_id);
  void SendChannel(const std::string& channel, const std::string& text,
                   const std::string& message_id);

private:
  enum class State { kOffline, kPending, kOnline };

  // Opens a transport and sends the login of the stored account; false without one.
  bool ConnectLocked();
  // Runs the callback on the callback thread with the handler installed then:
  // posted there, or after the frame in hand.
  void Callback(std::function<void(ICallBack& handler)> call);
  void Log(const std::string& text);
  // Sends a request when online; otherwise answers failure through the callback.
  bool Send(const char* type, QJsonObject fields, const std::function<void(int code)>& refuse);

  // The callbacks a frame gives run once it is read, in order and outside the lock,
  // on the callback thread that handles it, with no trip through its queue unless
  // callbacks posted before them still wait there.
  void OnFrame(const std::string& text);
  void ReadFrame(const std::string& text);
  void OnClosed(int close_code);
  void OnLoginResult(const SignalFrame& frame);
  void OnChannelResult(const SignalFrame& frame, bool joined);
  void OnMember(const SignalFrame& frame, bool joined);
  void OnChannelMessage(const SignalFrame& frame);
  void OnInstantMessage(const SignalFrame& frame);
  void OnMessageResult(const SignalFrame& frame);
  void OnInviteReceived(const SignalFrame& frame);
  void OnInviteResult(const SignalFrame& frame);
  void OnInviteAnswer(const SignalFrame& frame);
  void OnInviteEndResult(const SignalFrame& frame);
  void OnAnswerResult(const SignalFrame& frame);
  void OnError(const SignalFrame& frame);
  bool IsCurrent(uint64_t generation);
  void Dropped(const SignalFrame& frame, const char* why);
  // Ends the transport after a logout, a kick-out or a lost connection; a code of
  // 0 or more is reported as the logout's.
  void GoOffline(int logout_code);

  // Callbacks posted and not yet run: a frame's callbacks wait behind them.
  std::atomic<int> posted_callbacks_{0};
  std::mutex mutex_;
  ICallBack* handler_ = nullptr;
  State state_ = State::kOffline;
  std::string account_;
  uint32_t uid_ = 0;
  int64_t next_seq_ = 1;
  // Frames of an earlier connection that were still on their way are ignored.
  uint64_t generation_ = 0;
  std::unique_ptr<SignalTransport> transport_;
  // Joined channels and the accounts in each, this side included.
  std::map<std::string, std::set<std::string>> channels_;
  bool logout_asked_ = false;
  std::string token_;
  // After a lost link: the one attempt to log in again, and the channels to rejoin.
  bool reconnecting_ = false;
  std::vector<std::string> rejoin_;
};

}  // namespace agora_sdk_win
