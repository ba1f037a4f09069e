#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/records/one2one_call_info.h"

// What the call code asks of the signalling vendors, the lesson's channels and
// the clock. One seam for all of them, so that tests play the other side and
// drive time themselves.
class CallServices {
public:
  using RtsStartCallback =
      std::function<void(int code, const std::string& session_id, const std::string& extension)>;
  using CodeCallback = std::function<void(int code)>;
  using Closure = std::function<void()>;

  virtual ~CallServices() = default;

  // NetEase real-time sessions (data and audio/video together).
  virtual void StartRts(const std::string& peer, const std::string& custom_info,
                        RtsStartCallback callback) = 0;
  virtual void AckRts(const std::string& session_id, bool accept, CodeCallback callback) = 0;
  virtual void HangupRts(const std::string& session_id) = 0;
  virtual void ControlRts(const std::string& session_id, const std::string& text) = 0;

  // Agora signalling; this side always passes uid 0.
  virtual void Invite(const std::string& channel, const std::string& account,
                      const std::string& extra) = 0;
  virtual void AcceptInvite(const std::string& channel, const std::string& account,
                            const std::string& extra) = 0;
  virtual void RefuseInvite(const std::string& channel, const std::string& account,
                            const std::string& extra) = 0;
  virtual void EndInvite(const std::string& channel, const std::string& account) = 0;
  virtual void SendInstantMessage(const std::string& account, uint32_t uid,
                                  const std::string& text) = 0;

  // The lesson's data and media channels of an Agora call: the data channel is
  // joined first, then the media channel; each answers with its code (0 or
  // more joined). False when the channels could not be made (no answer comes).
  virtual bool JoinChannels(const One2OneCallInfo& info, CodeCallback on_data,
                            CodeCallback on_media) = 0;
  // The NetEase lesson's channels once the acceptance went through.
  virtual void OpenNetEaseChannels(const One2OneCallInfo& info) = 0;
  virtual void DestroyChannels() = 0;

  // Runs the closure on the GUI thread after the delay.
  virtual void PostDelayed(int64_t delay_ms, Closure closure) = 0;
  virtual int64_t NowMs() = 0;
};
