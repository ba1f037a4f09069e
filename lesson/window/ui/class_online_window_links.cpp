// The lesson window's vendor link events, the student's commands, phone
// pictures and the error-book pages a lesson starts with.
#include <QFrame>
#include <memory>

#include "diagnostics/log/log_facade.h"
#include "foundation/class_online_log_line.h"
#include "foundation/global_setting.h"
#include "foundation/literal_text.h"
#include "foundation/log_levels.h"
#include "foundation/queued_on_gui.h"
#include "foundation/sys_util.h"
#include "lesson/board/board_records.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/core/class_image_manager.h"
#include "lesson/core/class_manager.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/core/lesson_command_type.h"
#include "lesson/window/error_book_pages.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/link_message.h"
#include "lesson/window/phone_picture_message.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_window.h"
#include "lesson/window/ui/upload_error_form_ex.h"
#include "login/login_account_info.h"
#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_res_code_def.h"
#include "rtc/channel/channel_factory.h"
#include "ui_kit/service_host_policy.h"

namespace {

// kNimConnect and kNimMemberLeftKind are both 1 but belong to different callbacks, the connect and
// the member notification, so they must not be swapped or merged. kNimAudioKind is tested in both.
constexpr int kNimConnect = 1;
constexpr int kNimMemberLeftKind = 1;
constexpr int kNimAudioKind = 4;
// Codes of a member notification; they are read only when its kind is kNimMemberLeftKind.
constexpr int kMemberLeft = 1;
constexpr int kMemberBack = 0;
// Values of call_info_.inviteMethod. StartBilling compares the same field with plain 0 and 1, so
// the two places must change together.
constexpr int kInviteNetease = 0;
constexpr int kInviteSignalling = 1;
// The exchange information's fixed text: it does not follow the exchange version.
constexpr char kExchangeInfo[] = "9,3";

// A free function without access to the window, so the caller passes the course id; before the
// lesson begins that is 0.
void ReportLinkLoss(const char* content, const char* source, const char* biz_id,
                    uint64_t course_id) {
  ClientLogEvent event;
  event.type = "Loss";
  event.content = content;
  event.source = source;
  event.bizId = biz_id;
  event.courseId = std::to_string(course_id);
  LogFacade::GetInstance().ReportClientLogEvent(event);
}

// The left bar's signal level for a receive quality.
int SignalLevel(int receive_quality) {
  // For 1 to 4 the level is 5 minus the quality: 3 gives 2 and 1 gives 4. 0 stays 0, and every
  // other value gives 5.
  switch (receive_quality) {
    case 0:
      return 0;
    case 4:
      return 1;
    case 3:
      return 2;
    case 2:
      return 3;
    case 1:
      return 4;
    default:
      return 5;
  }
}

// Whether an event naming that account may act: only the peer's do.
bool FromPeer(const std::string& account, const std::string& peer) {
  // An empty peer matches nobody, not even an empty account, so while the peer's account is unset
  // every such event is dropped.
  if (!peer.empty() && account == peer) {
    return true;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"lesson link event of {0} dropped: not the peer")
      .AppendText(account);
  return false;
}

// Handed to PhonePictureMessage::Read as its test for picture addresses: only the configured
// service origins pass.
bool IsPhonePictureSource(const QUrl& url) { return IsConfiguredServiceOrigin(url); }

// Called when the signalling link drops, so the data channel no longer counts as joined. Nothing
// happens without a channel or when the flag is already off.
void ClearDataChannelJoined() {
  if (const std::shared_ptr<BaseDataChannel> data =
          ChannelFactory::GetInstance().GetDataChannel()) {
    if (data->GetJoinInfo().joined) {
      data->SetJoined(false);
    }
  }
}

}  // namespace

void ClassOnlineWindow::SlotAgoraSignallingLogin(uint32_t uid, int code) {
  if (code != 0) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"SlotAgoraSignallingLogin Failed:{0}").AppendInt64(code);
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::SlotAgoraSignallingLogin,uid: {0}")
      .AppendInt64(uid);
  // State 3 is set together with the connection-lost box, and from then on a login no longer
  // rejoins by itself. In the other states a good login joins the data channel again.
  if (self_state_ != 3) {
    RejoinDataChannel();
  }
}

// A logout counts as a lost link, not as the end: the state falls to 0, the loss is reported and
// the teacher is warned, but billing goes on.
void ClassOnlineWindow::SlotAgoraSignallingLogout(int code) {
  if (IgnoresLinkEvents()) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::SlotAgoraSignallingLogout: code{0}")
      .AppendInt64(code);
  self_state_ = 0;
  ReportLinkLoss("TeaO2OAgoraDataError", "Agora", "", course_id_);
  ShowNetUnstable();
  ClearDataChannelJoined();
}

void ClassOnlineWindow::SlotAgoraSignallingReconnecting(uint32_t retry) {
  // Only the first attempt of a reconnect acts. Attempts 2, 3 and so on would repeat the same
  // warning for the same loss.
  if (IgnoresLinkEvents() || retry != 1) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::SlotAgoraSignallingReconnecting nretry == 1");
  self_state_ = 1;
  ShowNetUnstable();
  ClearDataChannelJoined();
}

void ClassOnlineWindow::SlotAgoraSignallingReconnected(int) {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::SlotAgoraSignallingReconnected.");
  OnSelfReconnected();
}

// Written to the log only; joining changes no lesson state here.
void ClassOnlineWindow::SlotAgoraSignallingChannelJoinCb(std::string channel_id) {
  if (IgnoresLinkEvents()) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O,
                        u"ClassOnlineWindow::SlotAgoraSignallingChannelJoinCb: channel_id {0}")
      .AppendText(channel_id);
}

void ClassOnlineWindow::SlotAgoraSignallingChannelLeavedCb(std::string channel_id, int code) {
  if (IgnoresLinkEvents()) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(
      CLT_O2O, u"ClassOnlineWindow::SlotAgoraSignallingChannelLeavedCb: channel_id {0}, code {1}")
      .AppendText(channel_id)
      .AppendInt64(code);
}

// Unlike a lost link, a failed join is final: the lesson ends at once, with no further attempt
// from here.
void ClassOnlineWindow::SlotAgoraSignallingChannelJoinFailed(std::string channel_id, int) {
  if (IgnoresLinkEvents()) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(
      CLT_O2O,
      u"ClassOnlineWindow::SlotAgoraSignallingChannelJoinFailed: s_channel_id {0} End Cousre")
      .AppendText(channel_id);
  EndBilling();
}

// Another member's leaving is dropped by FromPeer; only the peer's reaches OnPeerLeft.
void ClassOnlineWindow::SlotAgoraSignallingChannelUserLeaved(std::string account, uint32_t) {
  if (IgnoresLinkEvents() || !FromPeer(account, call_info_.peerAgoraAccount)) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O,
                        u"ClassOnlineWindow::SlotAgoraSignallingChannelUserLeaved: account{0}")
      .AppendText(account);
  OnPeerLeft();
}

void ClassOnlineWindow::SlotAgoraSignallingMessageInstantReceive(std::string account, uint32_t,
                                                                 std::string text) {
  if (IgnoresLinkEvents() || !FromPeer(account, call_info_.peerAgoraAccount)) {
    return;
  }
  // Control texts from NIM and the reconnect text made in SlotNimMemberNotifyCallback go through
  // OnP2PMessage too, so both vendors share one handling of link messages.
  OnP2PMessage(text);
}

void ClassOnlineWindow::SlotAgoraMessageChannelReceive(std::string, std::string account, uint32_t,
                                                       std::string text) {
  if (peer_ended_ || student_ended_) {
    return;
  }
  const bool own = account == GetLoginAccountInfo().GetVendorAccounts().agora_user;
  // Own messages count only once billing has ended here; before that the teacher's own commands
  // coming back are skipped. Messages from others must come from the peer, whatever the billing
  // state.
  if (own ? !billing_ended_ : !FromPeer(account, call_info_.peerAgoraAccount)) {
    return;
  }
  ClassOnlineManager* manager = ClassOnlineManager::GetInstance();
  CommonCommandInfoVec commands;
  // A text that does not parse as commands is dropped without a log line.
  if (manager->ParseCommands(text, &commands)) {
    manager->ExecuteCommandsAsync(commands);
  }
}

// A lost media channel alone changes nothing; the lesson ends over media only through
// SlotAgoraMediaChannelError.
void ClassOnlineWindow::SlotAgoraMediaChannelLost() {}

void ClassOnlineWindow::SlotAgoraRejoinMediaChannelSuccess(std::string channel_id, uint32_t, int) {
  if (IgnoresLinkEvents()) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::OnRejoinMediaChannelSuccess: {0}")
      .AppendText(channel_id);
}

// Ends the lesson for a real error only: a call marked as ignored, or one with error 0, is passed
// over.
void ClassOnlineWindow::SlotAgoraMediaChannelError(bool ignored, int error) {
  if (IgnoresLinkEvents() || ignored || error == 0) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::OnMediaChannelError: end cousre: {0}")
      .AppendInt64(error);
  EndBilling();
}

// Takes no action, as the peer's leaving is read from the signalling channel in
// SlotAgoraSignallingChannelUserLeaved.
void ClassOnlineWindow::SlotAgoraMediaChannelUserOffline(uint32_t) {}

void ClassOnlineWindow::SlotNetworkQuality(uint32_t, int transmit, int receive) {
  // Limits the log to changes of either value. The left bar below is still set on every call, and
  // from the receive side only.
  if (transmit != last_transmit_quality_ || receive != last_receive_quality_) {
    last_transmit_quality_ = transmit;
    last_receive_quality_ = receive;
    CLASS_ONLINE_LOG_LINE(CLT_O2O,
                          u"ClassOnlineWindow::OnNetworkQuality: txQuality: {0}, rxQuality: {1}")
        .AppendInt64(transmit)
        .AppendInt64(receive);
  }
  if (left_bar_) {
    left_bar_->SetNetworkQuality(SignalLevel(receive));
  }
}

void ClassOnlineWindow::SlotNimConnectNotifyCallback(std::string, int kind, int code, std::string) {
  if (IgnoresLinkEvents()) {
    return;
  }
  // In a NIM lesson this connection carries the call itself, so a failed connect goes straight to
  // state 3 and the connection-lost box. A successful audio notification opens the sound devices
  // through OnNimConnectSuccess.
  if (call_info_.inviteMethod == kInviteNetease) {
    if (kind == kNimConnect && code == nim::kNIMResSuccess) {
      SendExchangeInfo();
    } else if (kind == kNimConnect) {
      self_state_ = 3;
      ShowConnectionLostBox(true);
    } else if (kind == kNimAudioKind && code == nim::kNIMResSuccess) {
      OnNimConnectSuccess();
    }
    return;
  }
  // In a signalling lesson only the connect kind matters; audio notifications are left out because
  // the sound does not run over this link.
  if (call_info_.inviteMethod != kInviteSignalling || kind != kNimConnect) {
    return;
  }
  if (code == nim::kNIMResSuccess) {
    SendExchangeInfo();
    return;
  }
  ReportLinkLoss("TeaAgoraDataError", "Netease", "0", course_id_);
  // From state 2 the link falls to 1 with a warning and then rejoins. In state 0 or 1 it rejoins
  // without a new warning, and in state 3 it does neither.
  if (self_state_ == 2) {
    self_state_ = 1;
    ShowNetUnstable();
  }
  if (self_state_ != 3) {
    RejoinDataChannel();
  }
}

// Sends the audio start with the server time, opens the chosen speaker and microphone, then sends
// the exchange information. Without a chat channel only the device step is skipped.
void ClassOnlineWindow::OnNimConnectSuccess() {
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::OnNimConnectSuccess");
  int64_t server_time = server_time_;
  GetLessonWindowCalls().send_command(AUDIO_START, &server_time, nullptr);
  if (const std::shared_ptr<BaseChatChannel> chat =
          ChannelFactory::GetInstance().GetChatChannel()) {
    chat->OpenAudioDevices(GetAgoraAudioPath(), GetAgoraMicPath());
  }
  SendExchangeInfo();
}

void ClassOnlineWindow::SlotNimMemberNotifyCallback(std::string, int kind, std::string account,
                                                    int code) {
  if (IgnoresLinkEvents()) {
    return;
  }
  // A failed audio notification stops the microphone whatever account it names, so this test
  // stands before the peer check.
  if (kind == kNimAudioKind && code != 0) {
    if (const std::shared_ptr<BaseChatChannel> chat =
            ChannelFactory::GetInstance().GetChatChannel()) {
      chat->StopMic();
    }
    return;
  }
  if (kind != kNimMemberLeftKind || !FromPeer(account, call_info_.peerAccid)) {
    return;
  }
  if (call_info_.inviteMethod == kInviteNetease && code == kMemberLeft) {
    ReportLinkLoss("TeaAgoraDataError", "Netease", "0", course_id_);
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::SlotNimMemberNotifyCallback: {0}")
        .AppendInt64(call_info_.servImId);
    // With NIM as the carrier, the peer's leaving ends the lesson at once. The signalling branch
    // below goes to OnPeerLeft instead, just as a leave reported by Agora does.
    EndForPeer();
  } else if (call_info_.inviteMethod == kInviteSignalling && code == kMemberLeft) {
    ReportLinkLoss("TeaAgoraDataError", "Netease", "0", course_id_);
    OnPeerLeft();
  } else if (call_info_.inviteMethod == kInviteSignalling && code == kMemberBack) {
    // NIM reports the return as a code, not a text, so the matching link message is written here
    // and handled as if the peer had sent it.
    OnP2PMessage(LinkMessage::Write(LinkMessage::kReconnected, 0));
  }
}

void ClassOnlineWindow::SlotNimControlNotifyCallback(std::string call_id, std::string info,
                                                     std::string uid) {
  if (IgnoresLinkEvents() || !FromPeer(uid, call_info_.peerAccid)) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(
      CLT_O2O, u"ClassOnlineWindow::SlotNimControlNotifyCallback: session_id {0}, info {1},uid {2}")
      .AppendText(call_id)
      .AppendText(info)
      .AppendText(uid);
  OnP2PMessage(info);
}

void ClassOnlineWindow::SlotNimRecDataCallback(std::string, int, std::string account,
                                               std::string data) {
  if (IgnoresLinkEvents() || !FromPeer(account, call_info_.peerAccid)) {
    return;
  }
  // Lesson data over NIM is passed on whole, while SlotAgoraMessageChannelReceive parses its
  // commands before handing them over.
  ClassOnlineManager::GetInstance()->HandleDataAsync(data);
}

// Sent after every successful NIM connect and again once the audio is set up, so the student gets
// it after a reconnect as well.
void ClassOnlineWindow::SendExchangeInfo() {
  GetLessonWindowCalls().send_command(STU_EXCHANGE_DATA, kExchangeInfo, nullptr);
}

void ClassOnlineWindow::SlotInviteEnd() {
  // An invite that ends while the window is already closing is the result of that closing and must
  // not start a second end.
  if (IsClosing()) {
    return;
  }
  EndForPeer();
}

// The student's end command arrives in two cases: as the answer to an end made here, or as the
// student's own end. Both stop the send loop and leave the channels; only the second goes to
// EndForPeer.
void ClassOnlineWindow::SlotCommandEndCourse() {
  if (peer_ended_) {
    return;
  }
  // Set first, so SlotAgoraMessageChannelReceive drops whatever still comes in on the channel.
  student_ended_ = true;
  ClassOnlineManager::GetInstance()->StopSendLoop();
  if (billing_ended_) {
    // Uses the flag up. Should the command come again, the other branch runs, and its closing test
    // keeps EndForPeer from being called after EndBilling.
    billing_ended_ = false;
  } else {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"STU_END_COURSE");
    if (!IsClosing()) {
      EndForPeer();
    }
  }
  LeaveChannels();
}

void ClassOnlineWindow::SlotCommandExchangeData(int version, int pc_id) {
  if (IgnoresLinkEvents()) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O,
                        u"ClassOnlineWindow::SlotCommandExchangeData: verson_id {0} ,pc_id {1}")
      .AppendInt64(version)
      .AppendInt64(pc_id);
  // The version is kept in two places, the window and ClassManager, and both must be set for them
  // to agree. pc_id is only logged.
  SetExchangeVersion(version);
  ClassManager::GetInstance()->SetPeerVersion(version);
}

void ClassOnlineWindow::SlotCommandExchangeUserInfo(std::string) {}

void ClassOnlineWindow::SlotExecuteStuDrawInfoList(std::list<DrawOpInfo> list) {
  if (!IgnoresLinkEvents() && left_bar_) {
    left_bar_->ApplyStudentDrawing(std::move(list));
  }
}

void ClassOnlineWindow::SlotCommandUploadImage(std::string url) {
  if (IgnoresLinkEvents()) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"ClassOnlineWindow::SlotCommandUploadImage: url {0}")
      .AppendText(url);
  if (left_bar_) {
    left_bar_->AddPicturesByName({url});
  }
}

void ClassOnlineWindow::SlotCommandStuChangePage(One2OneCoursewareType kind, int page) {
  // A page change that arrives before the boards exist is dropped, not kept for later.
  if (!IgnoresLinkEvents() && left_bar_ && left_bar_->Boards()) {
    left_bar_->Boards()->ShowBoard(kind, page, 0, false);
  }
}

void ClassOnlineWindow::OnFilteredImMessage(const nim::IMMessage& message) {
  std::vector<std::string> urls;
  // Messages that are not phone pictures for this lesson's servImId end here. A message that reads
  // well but holds no usable address is logged with a count of 0 and goes no further.
  if (!PhonePictureMessage::Read(message.msg_attach, call_info_.servImId, &IsPhonePictureSource,
                                 &urls)) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"MobilePhoneImage: urls {0}").AppendInt64(int64_t(urls.size()));
  if (!urls.empty()) {
    emit SignalMobilePhoneImage(urls);
  }
}

void ClassOnlineWindow::SlotMobilePhoneImage(std::vector<std::string> urls) {
  if (left_bar_) {
    left_bar_->AddPhonePictures(urls);
  }
}

void ClassOnlineWindow::SlotUploadErrorSuccess(std::vector<std::string> urls) {
  // The list is copied into the start-page request when the pages are sent, so addresses arriving
  // later could not join it and are left out.
  if (!error_pages_sent_) {
    error_book_urls_.insert(error_book_urls_.end(), urls.begin(), urls.end());
  }
}

// One of two events the pages wait for, the other being SlotUploadFinish. They may come in either
// order: each sets its flag and tries, and the later one gets through.
void ClassOnlineWindow::SlotSendErrorbooks() {
  error_books_sent_ = true;
  SendErrorBookPages();
}

void ClassOnlineWindow::SlotUploadFinish() {
  upload_form_finished_ = true;
  SendErrorBookPages();
}

void ClassOnlineWindow::SendErrorBookPages() {
  if (!error_books_sent_ || !upload_form_finished_ || error_pages_sent_) {
    return;
  }
  // Set before the request, so the pages are sent once per window. If the start page cannot be
  // fetched, the failure is logged and this method does not ask again.
  error_pages_sent_ = true;
  int board_count = 0;
  if (left_bar_) {
    left_bar_->SelectPicturePage(0);
    left_bar_->ResetImageUploads(call_info_.servImId);
    // Stays 0 without a left bar, and the start page is then asked for as if there were no picture
    // boards.
    board_count = left_bar_->PictureBoardCount();
  }
  if (shade_frame_) {
    shade_frame_->hide();
  }
  if (upload_error_form_) {
    upload_error_form_->hide();
  }
  // The callback keeps its own copy of the list, so the pages built from the reply match the
  // number of pages asked for here.
  ClassImageManager::GetInstance()->GetUploadStartPage(
      int(error_book_urls_.size()), board_count,
      WeakOnGui<ClassImageManager::StartPageCallback>(
          *this, [this, urls = error_book_urls_](int code, std::u16string message, int start_page) {
            if (code != 0) {
              CLASS_ONLINE_LOG_LINE(CLT_O2O,
                                    u"ClassOnlineWindow::SlotUploadErrorSuccess get start "
                                    u"page failed ,code: {0} , msg {1} ")
                  .AppendInt64(code)
                  .Append(message);
              return;
            }
            emit SignalGetErrorStartPage(urls, start_page);
          }));
}

// Turns the addresses and the start page into page names, shows them on the left bar, queues them
// for teaching and posts the new page count. If the names cannot be built, none of this happens.
void ClassOnlineWindow::SlotGetErrorStartPage(std::vector<std::string> urls, int start_page) {
  ErrorBookPages pages;
  if (!ErrorBookPages::Build(urls, start_page, &pages)) {
    return;
  }
  if (left_bar_) {
    left_bar_->AddStartPagePictures(pages.names);
  }
  ClassImageManager* images = ClassImageManager::GetInstance();
  images->QueueTeachPictures(pages.names);
  images->PostLocalPageCount(pages.pageCount);
  if (left_bar_) {
    // Comes last, so the switch to picture page 0 is sent after the pages and their count have
    // been handed over.
    left_bar_->SendPageSwitch(kBoardPicture, 0);
  }
}
