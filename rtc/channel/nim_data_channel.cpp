/*
 * Runs a join as a chain of asynchronous steps: the creator asks for the conference and joins it
 * from OnCreated, while the other side joins directly. OnJoined records the session in the stored
 * join info, and sending, leaving and GetChannelId read the session id back from there. Replies
 * come back through Bind wrappers and end in Report, which hands the stored callback the channel
 * id and a code.
 */
#include "rtc/channel/nim_data_channel.h"

#include "foundation/class_online_log_line.h"
#include "im/service/manager/login_manager.h"
#include "im/service/manager/rts_manager.h"
#include "platform/nim/nim_res_code_def.h"
#include "rtc/channel/channel_type.h"

namespace {

// Counts as success for the creator, so a conference that is already there is joined instead of
// failing the call.
constexpr int kConferenceExists = 417;
constexpr int kTcpChannel = 1;

void Hangup(const std::string& session_id) {
  if (!session_id.empty()) {
    nim_comp::RtsManager::GetInstance()->Hangup(session_id, nullptr);
  }
}

}  // namespace

NimDataChannel::NimDataChannel(bool is_creator) : BaseDataChannel(is_creator, kMaxTextBytes) {}

void NimDataChannel::JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback& callback) {
  CLASS_ONLINE_LOG_LINE(CLT_CALL, u"NimDataChannel::JoinChannel channel_id: {0}, accid: {1}")
      .AppendText(info.channel_id)
      .AppendText(info.netease.accid);
  // Stored first, because JoinConference takes the channel id from the stored info and the replies
  // use the stored callback.
  SetJoinInfo(info);
  SetJoinCallback(callback);
  if (info.joined) {
    return;
  }
  if (is_creator()) {
    nim_comp::RtsManager::GetInstance()->CreateConf(info.channel_id, std::string(),
                                                    Bind([this](int code) { OnCreated(code); }));
    return;
  }
  JoinConference();
}

void NimDataChannel::Rejoin(const DataJoinCallback& callback) {
  // Without a login nothing is asked for, and the previously stored callback stays in place.
  if (nim_comp::LoginManager::GetInstance()->GetLoginStatus() != nim_comp::kLoginStatusSuccess) {
    return;
  }
  SetJoinCallback(callback);
  JoinConference();
}

void NimDataChannel::LeaveChannel(const DataJoinCallback& callback) {
  const std::string session_id = JoinInfo().netease.session_id;
  Hangup(session_id);
  if (callback) {
    // Leaving reports the session id, whereas Report passes the channel id.
    callback(session_id, 0);
  }
}

void NimDataChannel::SendData(const std::string& text) {
  if (FitsLimit(text)) {
    nim_comp::RtsManager::GetInstance()->SendData(JoinInfo().netease.session_id, kTcpChannel, text,
                                                  std::string());
  }
}

void NimDataChannel::SendControl(const std::string& target, const std::string& text) {
  if (FitsLimit(text)) {
    nim_comp::RtsManager::GetInstance()->Control(target, text, nullptr);
  }
}

std::string NimDataChannel::GetChannelId() { return JoinInfo().netease.session_id; }

int NimDataChannel::GetChannelType() { return kChannelNetease; }

void NimDataChannel::JoinConference() {
  nim_comp::RtsManager::GetInstance()->JoinConf(
      JoinInfo().channel_id, 1,
      Bind([this](int code, const std::string& session_id, const std::string& /*custom_info*/) {
        OnJoined(code, session_id);
      }));
}

void NimDataChannel::OnCreated(int code) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"NimDataChannel::CreateChannelCb res :{0}").AppendInt64(code);
  if (code == nim::kNIMResSuccess || code == kConferenceExists) {
    JoinConference();
    return;
  }
  Report(code);
}

void NimDataChannel::OnJoined(int code, const std::string& session_id) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"NimDataChannel::JoinChannelCb, session_id: {0}, res: {1}")
      .AppendText(session_id)
      .AppendInt64(code);
  // Sessions to end are collected inside the update and hung up after it, so the manager is not
  // called under the join info's lock.
  std::string stale;
  std::string forgotten;
  int reported = code;
  UpdateJoinInfo([&](ChannelJoinInfo& info) {
    if (code != nim::kNIMResSuccess) {
      forgotten = ResetLocked(info);
      return;
    }
    const bool other = info.netease.session_id != session_id;
    if (!info.netease.session_id.empty() && other) {
      stale = info.netease.session_id;
    }
    if (session_open_ && other) {
      // A second session while one is open: neither is trusted any more.
      forgotten = ResetLocked(info);
      return;
    }
    session_open_ = true;
    info.joined = true;
    info.netease.session_id = session_id;
    // Callers see 0 for a good join, not the SDK's own success code.
    reported = 0;
  });
  Hangup(stale);
  // With A open and B arriving, both variables hold A; the comparison keeps it from being hung up
  // twice.
  if (forgotten != stale) {
    Hangup(forgotten);
  }
  Report(reported);
}

std::string NimDataChannel::ResetLocked(ChannelJoinInfo& info) {
  session_open_ = false;
  info.joined = false;
  std::string session_id;
  // The swap clears the stored id and keeps the old one for the caller in one step.
  session_id.swap(info.netease.session_id);
  info.netease.accid.clear();
  info.netease.rts_channel_id.clear();
  return session_id;
}

void NimDataChannel::Report(int code) {
  if (const DataJoinCallback callback = JoinCallback()) {
    callback(JoinInfo().channel_id, code);
  }
}
