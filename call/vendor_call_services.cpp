/*
 * Carries out the call code's requests on the RTS and Agora signalling managers and on the channel
 * factory. Signalling calls are passed straight on, and the answers that are wanted are posted to
 * the GUI thread before the caller's callback runs. JoinChannels creates a data and a chat channel
 * but joins only the data channel; its answer goes through OnDataJoined, which then starts the
 * media join. DestroyChannels drops what the factory holds, so it belongs between two calls.
 */
#include "call/vendor_call_services.h"

#include "call/call_custom_info.h"
#include "foundation/queued_on_gui.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "im/service/manager/rts_manager.h"
#include "rtc/agora/ag_invite_manager.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/channel_factory.h"
#include "rtc/channel/channel_type.h"

namespace {

// Data and audio/video together.
constexpr int kRtsChannelType = 5;
constexpr char kPushText[] = "PC Calling";

// The media channel is joined only once the data channel of the same call is.
void OnDataJoined(const ChannelJoinInfo& join, const std::string& channel_id, int code,
                  const CallServices::CodeCallback& on_data,
                  const CallServices::CodeCallback& on_media) {
  // An answer for another channel, such as one left over from an earlier call, is dropped without
  // running either callback.
  if (channel_id != join.channel_id) {
    return;
  }
  // The chat channel is looked up when the data answer arrives, since it may have been destroyed
  // in the meantime. If it is gone, or code is negative, on_media is not called and the caller
  // learns only the data result.
  const std::shared_ptr<BaseChatChannel> chat = ChannelFactory::GetInstance().GetChatChannel();
  if (code >= 0 && chat) {
    chat->JoinChannel(join, [join, on_media](int media_code, const std::string& media_channel,
                                             unsigned int, const std::string&) {
      if (media_channel == join.channel_id) {
        // The media answer is moved to the GUI thread here, just as JoinChannels does with the
        // data answer.
        PostToGui([on_media, media_code] { on_media(media_code); });
      }
    });
  }
  // Runs for failures too, so a negative code reaches the caller. On success the media join has
  // already been requested by now.
  on_data(code);
}

}  // namespace

void VendorCallServices::StartRts(const std::string& peer, const std::string& custom_info,
                                  RtsStartCallback callback) {
  nim_comp::RtsStartOptions options;
  options.apns = kPushText;
  options.custom_info = custom_info;
  options.data_record = true;
  options.audio_record = true;
  options.push_enable = true;
  options.need_badge = true;
  options.need_nick = true;
  options.keepcalling = true;
  nim_comp::RtsManager::GetInstance()->StartRts(
      kRtsChannelType, peer, options,
      [callback](int code, const std::string& session_id, int, const std::string& extension) {
        // The callback is not tested for being empty, so StartRts needs a real one, unlike AckRts.
        // The values are captured by copy because the references end with the manager's callback.
        PostToGui([=] { callback(code, session_id, extension); });
      });
}

void VendorCallServices::AckRts(const std::string& session_id, bool accept, CodeCallback callback) {
  nim_comp::RtsManager::GetInstance()->Ack(session_id, kRtsChannelType, accept, true, true,
                                           [callback](int code, const std::string&, int, bool) {
                                             // An empty callback is allowed for a caller that does
                                             // not care about the result.
                                             if (callback) {
                                               PostToGui([=] { callback(code); });
                                             }
                                           });
}

void VendorCallServices::HangupRts(const std::string& session_id) {
  // The null argument means no result is reported back; ControlRts does the same.
  nim_comp::RtsManager::GetInstance()->Hangup(session_id, nullptr);
}

void VendorCallServices::ControlRts(const std::string& session_id, const std::string& text) {
  nim_comp::RtsManager::GetInstance()->Control(session_id, text, nullptr);
}

void VendorCallServices::Invite(const std::string& channel, const std::string& account,
                                const std::string& extra) {
  AGInviteManager::GetInstance().Invite(channel, account, extra);
}

void VendorCallServices::AcceptInvite(const std::string& channel, const std::string& account,
                                      const std::string& extra) {
  AGInviteManager::GetInstance().AcceptInvite(channel, account, 0, extra);
}

void VendorCallServices::RefuseInvite(const std::string& channel, const std::string& account,
                                      const std::string& extra) {
  AGInviteManager::GetInstance().RefuseInvite(channel, account, 0, extra);
}

void VendorCallServices::EndInvite(const std::string& channel, const std::string& account) {
  AGInviteManager::GetInstance().EndInvite(channel, account, 0);
}

void VendorCallServices::SendInstantMessage(const std::string& account, uint32_t uid,
                                            const std::string& text) {
  AGSignallingChannelManager::GetInstance().SendInstantMessage(account, uid, text, std::string());
}

bool VendorCallServices::JoinChannels(const One2OneCallInfo& info, CodeCallback on_data,
                                      CodeCallback on_media) {
  // The engine is put into one-to-one mode before the channels are created. The test looks at the
  // audio service only, as the data channel may use a different vendor.
  if (info.audioService == kChannelAgora) {
    AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeOneToOne);
  }
  ChannelFactory& factory = ChannelFactory::GetInstance();
  const std::shared_ptr<BaseDataChannel> data =
      factory.CreateDataChannel(info.dataService, info.isCaller);
  const std::shared_ptr<BaseChatChannel> chat =
      factory.CreateChatChannel(info.audioService, info.isCaller);
  // On false nothing has been joined and neither callback will run, so the caller must handle the
  // failure from the return value.
  if (!data || !chat) {
    return false;
  }
  const ChannelJoinInfo join = AgoraJoinInfo(info);
  // The lambdas copy join and both callbacks because the answer can come after this method has
  // returned.
  data->JoinChannel(join, [join, on_data, on_media](const std::string& channel_id, int code) {
    PostToGui([=] { OnDataJoined(join, channel_id, code, on_data, on_media); });
  });
  return true;
}

// Uses NetEase for both channels whatever services info names. Only the data channel is joined,
// with no callback for the result; the chat channel is just created.
void VendorCallServices::OpenNetEaseChannels(const One2OneCallInfo& info) {
  ChannelFactory& factory = ChannelFactory::GetInstance();
  const std::shared_ptr<BaseDataChannel> data =
      factory.CreateDataChannel(kChannelNetease, info.isCaller);
  factory.CreateChatChannel(kChannelNetease, info.isCaller);
  data->JoinChannel(NetEaseLessonJoinInfo(info), nullptr);
}

// Also drops the socket data channel, which JoinChannels and OpenNetEaseChannels do not create
// themselves.
void VendorCallServices::DestroyChannels() {
  ChannelFactory& factory = ChannelFactory::GetInstance();
  factory.DestroyDataChannel();
  factory.DestroyChatChannel();
  factory.DestroySocketDataChannel();
}

void VendorCallServices::PostDelayed(int64_t delay_ms, Closure closure) {
  // The delay is scaled from milliseconds to microseconds, so 1000 becomes 1000000. The helper
  // thread only does the waiting; the closure itself runs on the GUI thread.
  PostDelayedTask(
      kThreadUiHelper, [closure] { PostToGui(closure); }, delay_ms * 1000);
}

int64_t VendorCallServices::NowMs() { return static_cast<int64_t>(GetCurrentTimeMs()); }
