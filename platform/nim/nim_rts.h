/*
 * Declares the interface for starting, answering, controlling and ending real-time sessions and
 * for sending data in them. Results of a request come to the callback passed with it, while events
 * from the other side come to callbacks set through the Set...Cb functions. The functions are
 * static and the class keeps no sessions, so callers must hold on to the session id they receive
 * and pass it to later calls.
 */
#pragma once

#include <functional>
#include <string>

namespace nim {

// Real-time sessions: two-party sessions and conferences that carry data.
class Rts {
public:
  using StartChannelCallback = std::function<void(int code, const std::string& session_id,
                                                  int channel_type, const std::string& uid)>;
  using AckCallback =
      std::function<void(int code, const std::string& session_id, int channel_type, bool accept)>;
  using ControlCallback =
      std::function<void(int code, const std::string& session_id, const std::string& info)>;
  using CreateConfCallback = std::function<void(int code)>;
  using JoinConfCallback =
      std::function<void(int code, const std::string& session_id, const std::string& custom_info)>;
  using HangupCallback = std::function<void(int code, const std::string& session_id)>;

  // The start notification's last argument is its JSON extension text
  // ("custom_info", "channel_id").
  using StartNotifyCallback =
      std::function<void(const std::string& session_id, int channel_type, const std::string& uid,
                         const std::string& json_extension)>;
  using AckNotifyCallback = std::function<void(const std::string& session_id, int channel_type,
                                               bool accept, const std::string& uid)>;
  using ConnectNotifyCallback = std::function<void(const std::string& session_id, int channel_type,
                                                   int code, const std::string& json)>;
  using MemberNotifyCallback = std::function<void(const std::string& session_id, int channel_type,
                                                  const std::string& uid, int member_type)>;
  using HangupNotifyCallback =
      std::function<void(const std::string& session_id, const std::string& uid)>;
  using ControlNotifyCallback = std::function<void(
      const std::string& session_id, const std::string& info, const std::string& uid)>;
  using RecDataCallback = std::function<void(const std::string& session_id, int channel_type,
                                             const std::string& uid, const std::string& data)>;

  // options_json: the session's options object ("custom_info", "channel_id" inside
  // it travel with the invitation).
  static void StartChannel(int channel_type, const std::string& uid,
                           const std::string& options_json, const StartChannelCallback& callback);
  // Answers a start notification, using the session id it delivered. Members of json_extension
  // join the request, but the named arguments win over them.
  static void Ack(const std::string& session_id, int channel_type, bool accept,
                  const std::string& json_extension, const AckCallback& callback);
  // Sends info to the session; the receiving side's counterpart is SetControlNotifyCb.
  static void Control(const std::string& session_id, const std::string& info,
                      const std::string& json_extension, const ControlCallback& callback);
  // The callback gets a code only. Call JoinConf with the same name to obtain a session id.
  static void CreateConf(const std::string& name, const std::string& custom_info,
                         const std::string& json_extension, const CreateConfCallback& callback);
  // On success the session id in the callback is the one to use with SendData and Hangup.
  static void JoinConf(const std::string& name, const std::string& json_extension,
                       const JoinConfCallback& callback);
  // An empty session id is not filtered out here; the request is sent as it is.
  static void Hangup(const std::string& session_id, const HangupCallback& callback);
  // Reports no result. A "uid" in json_extension names a single receiver; other members of it are
  // ignored.
  static void SendData(const std::string& session_id, int channel_type, const std::string& data,
                       const std::string& json_extension);

  // The uid is the account the invitation came from; custom_info and channel_id are found in the
  // extension text.
  static void SetStartNotifyCb(const StartNotifyCallback& callback);
  static void SetAckNotifyCb(const AckNotifyCallback& callback);
  // Shares its callback type with SetAckNotifyCb, but each must be set separately.
  static void SetSyncAckNotifyCb(const AckNotifyCallback& callback);
  // The callback's last argument is the notification's "info" text, and code tells how the
  // connection went.
  static void SetConnectNotifyCb(const ConnectNotifyCallback& callback);
  // member_type holds the notification's "change" value, unconverted.
  static void SetMemberChangeCb(const MemberNotifyCallback& callback);
  static void SetHangupNotifyCb(const HangupNotifyCallback& callback);
  static void SetControlNotifyCb(const ControlNotifyCallback& callback);
  // The uid is the sender, and data is the text given to SendData on the other side.
  static void SetRecDataCb(const RecDataCallback& callback);
};

}  // namespace nim
