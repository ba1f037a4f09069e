/*
 * Carries chat traffic between the IM service and the chat view: it prepares and shows outgoing
 * messages, turns received ones into bubbles, loads history, and runs voice recording and
 * playback. Service callbacks emit signals or push into a batching queue, and the slots and
 * ReceiveMessages then work with MessageModuler and MessageViewController. Sends that need the
 * disk are prepared in order on a helper thread and shown on the GUI thread. Delayed timers carry
 * tickets, so an old one cannot end a newer query or recording. Counters, maps and the voice
 * pointer change without a lock, so the methods that touch them belong on the GUI thread.
 */
#include "im/model/chat_controller.h"

#include <QImage>
#include <algorithm>
#include <set>
#include <utility>

#include "foundation/file_util.h"
#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "im/model/bundle_registration.h"
#include "im/model/chat_bubble_external_parse.h"
#include "im/model/file_bubble_info.h"
#include "im/model/im_user_context.h"
#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/model/rich_text_handler.h"
#include "im/model/session_controller.h"
#include "im/model/user_cache_access.h"
#include "im/model/voice_access.h"
#include "im/service/manager/session_manager.h"
#include "im/service/manager/team_manager.h"
#include "platform/nim/nim_msglog.h"
#include "platform/nim/nim_res_code_def.h"
#include "service/transfer/file_fetch.h"
#include "shell/startup/meta_type_list.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kAudioFormatAac = 0;
constexpr int kCaptureVolume = 180;
constexpr int kVoiceToastSeconds = 3;
constexpr char16_t kPictureNotSupported[] = u"暂不支持该图片的发送";

using nim_comp::SessionManager;
using nim_comp::TeamManager;

// Zero means P2P; other values are treated as a team.
SessionType SessionKind(int type) { return type == 0 ? kSessionTypeP2P : kSessionTypeTeam; }

std::string OwnAccid() { return ImUserContext::GetInstance()->GetAccid(); }

// The default delayed poster. Its closures run on the UI helper thread, which is why the timers
// below only emit a signal and leave the work to a slot.
void PostOnUiHelper(std::function<void()> closure, int64_t delay_us) {
  PostDelayedTask(kThreadUiHelper, std::move(closure), delay_us);
}

void FetchWithFileFetcher(const std::string& url, const std::string& folder,
                          const std::string& name, const std::string& suffix,
                          std::function<void(const std::string&)> done) {
  FileFetcher().AsyncFetchFile(url, folder, done, true, nullptr, name, suffix);
}

}  // namespace

// Built on the first call, and Qt ties the object to the thread that makes it. Signals from other
// threads are delivered there, so the first call belongs on the GUI thread.
ChatController* ChatController::GetInstance() {
  static ChatController instance;
  return &instance;
}

ChatController::ChatController()
    : received_(
          kReceivedSlice,
          [this](std::vector<nim::IMMessage> messages) { ReceiveMessages(std::move(messages)); }),
      delayed_poster_(PostOnUiHelper),
      voice_fetcher_(FetchWithFileFetcher) {
  // The order matters. Qt must know the argument types before a signal can be queued across
  // threads, and the slots must be connected before a service callback can emit, or that signal
  // would be lost.
  RegisterMetaTypes();
  ConnectSignals();
  RegisterImObservers();
}

// The default connection type is used: a signal emitted on another thread is queued to this
// object's thread, while one emitted on that thread runs its slot at once.
void ChatController::ConnectSignals() {
  connect(this, &ChatController::SignalAfterGetChatHistory, this,
          &ChatController::SlotAfterGetChatHistory);
  connect(this, &ChatController::SignalChatHistoryFailed, this,
          &ChatController::SlotChatHistoryFailed);
  connect(this, &ChatController::SignalChatHistoryTimedOut, this,
          &ChatController::SlotChatHistoryTimedOut);
  connect(this, &ChatController::SignalAfterCreateAudio, this,
          &ChatController::SlotAfterCreateAudio);
  connect(this, &ChatController::SignalStartPlayAudio, this, &ChatController::SlotStartPlayAudio);
  connect(this, &ChatController::SignalAfterSendMsgSuccess, this,
          &ChatController::SlotAfterSendMsgSuccess);
  connect(this, &ChatController::SignalAfterSendMsgFailed, this,
          &ChatController::SlotAfterSendMsgFailed);
  connect(this, &ChatController::SignalAutoStopCapture, this, &ChatController::SlotAutoStopCapture);
  connect(this, &ChatController::SignalCaptureFailed, this, &ChatController::SlotCaptureFailed);
}

// The callbacks do no work of their own beyond choosing a signal or pushing into received_, so it
// does not matter to the slots which thread the service calls from.
void ChatController::RegisterImObservers() {
  SessionManager* sessions = SessionManager::GetInstance();
  sessions->RegQueryMsgLogCb(ToWeakCallback(
      [this](int code, const std::string& id, int type, const nim::QueryMsglogResult& result) {
        if (code == nim::kNIMResSuccess) {
          emit SignalAfterGetChatHistory(id, type, result);
        } else {
          emit SignalChatHistoryFailed(id);
        }
      }));
  // Single messages and batches go into the same queue, so both reach ReceiveMessages by one path.
  sessions->RegReceiveMsgCb(
      ToWeakCallback([this](const nim::IMMessage& message) { received_.Push(message); }));
  sessions->RegSendMsgAckCb(ToWeakCallback([this](const nim::SendMessageArc& arc) {
    if (arc.rescode == nim::kNIMResSuccess) {
      emit SignalAfterSendMsgSuccess(arc);
    } else {
      emit SignalAfterSendMsgFailed(arc);
    }
  }));
  sessions->RegReceiveMsgsCb(ToWeakCallback(
      [this](const std::vector<nim::IMMessage>& messages) { received_.Push(messages); }));
}

// An empty poster brings back the default, so delayed_poster_ stays callable.
void ChatController::SetDelayedPoster(DelayedPoster poster) {
  delayed_poster_ = poster ? std::move(poster) : PostOnUiHelper;
}

void ChatController::SetVoiceFetcher(VoiceFetcher fetcher) { voice_fetcher_ = std::move(fetcher); }

// Members left empty are skipped by BundleRegistration, so an observer may fill in just the
// callbacks it needs.
ObserverRemover ChatController::RegisterSendingObserver(const SendingObserver& observer) {
  BundleRegistration registration;
  registration.Add(capture_stopped_, observer.OnCaptureStopped);
  registration.Add(show_tip_, observer.OnShowTip);
  registration.Add(audio_created_, observer.OnAudioCreated);
  registration.Add(set_input_text_, observer.OnSetInputText);
  registration.Add(send_input_, observer.OnSendInput);
  return registration.Finish();
}

void ChatController::NotifySetInputText(const std::u16string& text) {
  set_input_text_.Notify(text);
}

void ChatController::NotifySendInput() { send_input_.Notify(); }

// The module gets the record before the listeners are told, so one that looks the bubble up can
// find it. The bubble must not be null.
void ChatController::ShowBubble(BaseBubbleInfo* bubble) {
  bubble->SetLive(true);
  MessageModuler* module = MessageModuler::GetInstance();
  module->AddBubble(bubble);
  module->NotifyBubbles(bubble->GetSessionId(), {bubble});
}

// A null bubble means there is nothing to show. Otherwise release() gives up ownership, and the
// record passes to the module.
void ChatController::ShowOutgoing(std::unique_ptr<BaseBubbleInfo> bubble) {
  if (bubble) {
    ShowBubble(bubble.release());
  }
}

// With no send in preparation, show runs at once. Otherwise it goes through the helper queue as a
// preparation that does nothing, which places it behind the picture, file or recording sent before
// it.
void ChatController::ShowInTurn(Show show) {
  if (sends_in_preparation_ == 0) {
    show();
    return;
  }
  SendInTurn([show] { return show; });
}

// prepare runs on the helper thread and should stick to disk work; the Show it returns runs on the
// GUI thread and may touch bubbles. A null Show means there is nothing to show, but it still
// counts the send as finished.
void ChatController::SendInTurn(std::function<Show()> prepare) {
  // The helper thread prepares the sends in turn and their answers reach the GUI
  // thread in turn, so a send never overtakes an earlier one.
  ++sends_in_preparation_;
  if (!PostDiskWork(*this, std::move(prepare), [this](const Show& show) {
        // Counted down before show runs, so a ShowInTurn made from inside it need not queue behind
        // the send that is just ending.
        --sends_in_preparation_;
        if (show) {
          show();
        }
      })) {
    // A refused post brings no answer to count it down. Without this the counter would never
    // return to 0, and later texts would keep taking the detour through the helper.
    --sends_in_preparation_;
  }
}

// Sends the parts in the order the splitter gives them. For text, picture, text with nothing
// pending, the first text shows at once, the picture goes to the helper, and the second text
// queues behind it.
void ChatController::SendRichTextMessage(const QString& text, const QString& html,
                                         const std::string& session_id, int type) {
  RichTextHandler handler;
  const auto parts = handler.SplitRichTextMessage(text, handler.ExtractRichTextImages(html));
  for (const RichTextPart& part : parts) {
    if (part.is_text) {
      ShowInTurn([session_id, type, text = QString::fromStdU16String(part.content)] {
        ShowOutgoing(OutgoingMessageBuilder().BuildTextMessage(OwnAccid(), session_id, text, type));
      });
    } else {
      SendPicture(part.content, session_id, type);
    }
  }
  // Queued like the parts, so the session is activated after the last of them has had its turn and
  // not while a picture is still being prepared.
  ShowInTurn([session_id, type] {
    MessageViewController::GetInstance()->NotifySessionActivated(session_id, type, false);
  });
}

void ChatController::SendPicture(const std::u16string& path, const std::string& session_id,
                                 int type) {
  // Worked out before the post, so it follows the account at the moment of sending. Only the path
  // is asked for here, which keeps folder creation off the GUI thread.
  const std::u16string folder = ChatBubbleExternalParse().GetImageDirPath(session_id);
  SendInTurn([this, path, session_id, type, folder]() -> Show {
    // Decoding the whole picture is the one sure test that it is a picture.
    if (QImage(QString::fromStdU16String(path)).isNull()) {
      // Returned as a Show instead of being notified here, so the listeners are called on the GUI
      // thread and in turn with the other sends.
      return [this] { show_tip_.Notify(std::u16string(kPictureNotSupported)); };
    }
    const PreparedPicture picture = OutgoingMessageBuilder::PreparePicture(folder, path);
    return [session_id, type, picture] {
      ShowOutgoing(
          OutgoingMessageBuilder().BuildImageMessage(OwnAccid(), session_id, picture, type));
    };
  });
}

void ChatController::SendFileMessage(const std::string& session_id, const QFileInfo& file,
                                     int type) {
  // Made absolute up front, so the helper does not depend on the working directory at the time it
  // runs.
  const std::u16string path = file.absoluteFilePath().toStdU16String();
  SendInTurn([this, session_id, path, type]() -> Show {
    // Tested on the helper, just before the file is described. If it is gone by then, the null
    // Show drops this send and the next one follows.
    if (!FilePathExists(path, false)) {
      return nullptr;
    }
    const nim::IMFile described = OutgoingMessageBuilder::DescribeFile(path);
    return
        [this, session_id, path, described, type] { ShowFile(session_id, path, described, type); };
  });
}

void ChatController::ShowFile(const std::string& session_id, const std::u16string& path,
                              const nim::IMFile& file, int type) {
  auto progress = std::make_shared<UploadProgressHolder>();
  std::unique_ptr<BaseBubbleInfo> bubble =
      OutgoingMessageBuilder().BuildFileMessage(OwnAccid(), session_id, path, file, progress, type);
  if (auto* file_bubble = dynamic_cast<FileBubbleInfo*>(bubble.get())) {
    // Set before the bubble is shown, so listeners find the transfer state and the progress holder
    // already in place.
    file_bubble->transfer_state = kFileTransferSending;
    file_bubble->upload_progress = progress.get();
    // The record points at the holder and lives as long as the process; so does the holder.
    upload_holders_.push_back(progress);
  }
  ShowOutgoing(std::move(bubble));
  MessageViewController::GetInstance()->NotifySessionActivated(session_id, type, false);
}

// Meant for P2P chats: the receiver's account also serves as the session id.
void ChatController::SendCustomMessage(const std::string& receiver, const std::string& body,
                                       const std::string& attachment) {
  ShowOutgoing(OutgoingMessageBuilder().BuildCustomMessage(OwnAccid(), receiver, body, attachment));
  MessageViewController::GetInstance()->NotifySessionActivated(receiver, kSessionTypeP2P, false);
}

void ChatController::SlotAfterSendMsgSuccess(nim::SendMessageArc arc) {
  MessageViewController::GetInstance()->NotifySendSucceeded(arc.talk_id, arc.msg_id,
                                                            arc.msg_timetag);
  MessageModuler* module = MessageModuler::GetInstance();
  // The module takes in the confirmed time before the bubble is looked up, so the session row is
  // given what the record holds after the update. If the module has no such bubble, the row is
  // left alone.
  module->OnSendMessageSuccess(arc.msg_id, arc.talk_id, arc.msg_timetag);
  if (BaseBubbleInfo* bubble = module->FindBubble(arc.msg_id, arc.talk_id)) {
    MessageViewController::GetInstance()->NotifySessionLastMessage(arc.talk_id, bubble->summary,
                                                                   bubble->GetMessageTime());
  }
}

void ChatController::SlotAfterSendMsgFailed(nim::SendMessageArc arc) {
  MessageViewController::GetInstance()->NotifySendFailed(arc.talk_id, arc.msg_id, arc.rescode);
}

// Returns null for a message the chat does not show; such a message neither raises the unread
// count nor changes the session row. Otherwise the module takes the bubble over and the returned
// pointer is only borrowed, for the caller's batched notification.
BaseBubbleInfo* ChatController::ReceiveMessage(const nim::IMMessage& message) {
  BaseBubbleInfo* bubble =
      ChatBubbleExternalParse().MessageToBubble(message, SessionKind(message.to_type));
  if (bubble == nullptr) {
    return nullptr;
  }
  bubble->SetLive(true);
  MessageModuler* module = MessageModuler::GetInstance();
  module->OnReceiveMessage(message.talk_id, message);
  module->UpdateUnreadCount(message.talk_id, 1);
  // The service counts it unread until told otherwise; its next total would bring it back.
  if (module->IsOnScreen(message.talk_id)) {
    SessionController::GetInstance()->ClearUnreadCount(SessionKind(message.to_type),
                                                       message.talk_id);
  }
  MessageViewController::GetInstance()->NotifySessionLastMessage(message.talk_id, bubble->summary,
                                                                 message.time);
  module->AddBubble(bubble);
  return bubble;
}

// For messages A, B, A of one session, the list of A and B goes out when the second A arrives, the
// keys restart with A alone, and the second A goes out at the end. Otherwise the list would still
// point at the first A after its record was replaced.
void ChatController::ReceiveMessages(std::vector<nim::IMMessage> messages) {
  MessageModuler* module = MessageModuler::GetInstance();
  BubbleList bubbles;
  std::set<std::pair<std::string, std::string>> keys;
  for (const nim::IMMessage& message : messages) {
    // A message that comes twice replaces its record: the first goes out before.
    if (!keys.insert({message.talk_id, message.client_msg_id}).second) {
      module->NotifyBubbles(message.talk_id, std::move(bubbles));
      // The list was moved from, so it is cleared to a known state before it is filled again.
      bubbles.clear();
      keys = {{message.talk_id, message.client_msg_id}};
    }
    if (BaseBubbleInfo* bubble = ReceiveMessage(message)) {
      bubbles.push_back(bubble);
    }
  }
  // The list can be empty when the chat shows none of the messages, and front() needs an element.
  if (!bubbles.empty()) {
    // Copied out first: the list is moved within the same call below, and reading front() there
    // could come after the move.
    const std::string session_id = bubbles.front()->GetSessionId();
    module->NotifyBubbles(session_id, std::move(bubbles));
  }
}

// Allows one query per session at a time; a request with an empty id or during a running query is
// dropped. An answer, a failure or the timeout removes the entry and so lets the next query start.
void ChatController::QueryChatHistory(const std::string& session_id, int type, int limit) {
  if (session_id.empty() || histories_in_flight_.count(session_id) > 0) {
    return;
  }
  const uint64_t ticket = ++history_queries_;
  // The time of the oldest message held, from which the log is read further. Negative values
  // become 0, and SlotAfterGetChatHistory takes 0 to mean that the newest messages were asked for.
  const int64_t anchor =
      std::max<int64_t>(MessageModuler::GetInstance()->GetOldestTime(session_id), 0);
  // Stored before the query goes out, so even an immediate answer finds its entry.
  histories_in_flight_[session_id] = HistoryQuery{ticket, anchor};
  SessionManager::GetInstance()->QueryMsgLog(session_id, SessionKind(type), limit, anchor);
  // If no answer came, the entry would block this session's history for good. The ticket ties the
  // timer to this one query.
  delayed_poster_(ToWeakCallback([this, session_id, ticket] {
                    emit SignalChatHistoryTimedOut(session_id, ticket);
                  }),
                  kHistoryTimeoutUs);
}

void ChatController::ClearChatHistory(const std::string& session_id, int type) {
  nim::MsgLog::BatchStatusDeleteAsync(session_id, SessionKind(type),
                                      ToWeakCallback([](int, const std::string&, int) {}));
}

void ChatController::SlotAfterGetChatHistory(std::string session_id, int type,
                                             nim::QueryMsglogResult result) {
  const auto in_flight = histories_in_flight_.find(session_id);
  // Read before the entry is erased, because the anchor goes with it. An answer that arrives after
  // its timeout, with no entry left, does not count as newest and goes to OnChatHistory.
  const bool newest = in_flight != histories_in_flight_.end() && in_flight->second.anchor == 0;
  if (in_flight != histories_in_flight_.end()) {
    histories_in_flight_.erase(in_flight);
  }
  MessageModuler* module = MessageModuler::GetInstance();
  // A log that holds nothing of a listed session (a new installation) shows the last
  // message its row shows.
  const bool nothing_logged = newest && result.msglogs.empty();
  // ShowListedLastMessage is tried only when the newest page came back empty. If it shows nothing,
  // OnChatHistory still gets the empty result.
  if (!nothing_logged || !module->ShowListedLastMessage(session_id, type)) {
    module->OnChatHistory(session_id, type, result);
  }
  MessageViewController::GetInstance()->NotifyHistoryLoadingStatus(
      session_id, result.msglogs.empty() ? kHistoryEmpty : kHistoryLoaded);
}

void ChatController::SlotChatHistoryFailed(std::string session_id) {
  histories_in_flight_.erase(session_id);
}

// If query 7 has failed and query 8 is running, the timer of 7 finds ticket 8 in the entry and
// leaves it alone.
void ChatController::SlotChatHistoryTimedOut(std::string session_id, uint64_t ticket) {
  const auto in_flight = histories_in_flight_.find(session_id);
  if (in_flight != histories_in_flight_.end() && in_flight->second.ticket == ticket) {
    histories_in_flight_.erase(in_flight);
  }
}

void ChatController::InviteTeamMembers(const std::string& team_id,
                                       const std::vector<std::string>& accounts) {
  TeamManager::GetInstance()->InviteMembers(team_id, accounts, "", "");
}

void ChatController::LeaveTeam(const std::string& team_id) {
  TeamManager::GetInstance()->LeaveTeam(team_id, "");
}

void ChatController::DismissTeam(const std::string& team_id) {
  TeamManager::GetInstance()->DismissTeam(team_id, "");
}

ObserverRemover ChatController::RegisterSessionClickObserver(
    const std::function<void(std::string)>& observer) {
  return session_click_observers_.Add(observer);
}

void ChatController::NotifySessionClicked(const std::string& session_id) {
  session_click_observers_.Notify(session_id);
}

// The call starts once the peer's details arrive, not when this returns. Without a user cache
// nothing happens.
void ChatController::StartCallWithPeer(const std::string& accid, bool audition) {
  UserCacheAccess* cache = UserCacheAccess::Get();
  if (cache == nullptr) {
    return;
  }
  cache->GetUserInfo(accid, ToWeakCallback([audition](const MemberInfo& peer) {
                       ImUserContext::GetInstance()->NotifyStartCall(peer, audition);
                     }));
}

// The registrations with the previous voice object are removed before the pointer changes, so it
// no longer reports into this controller. Null is allowed and leaves the controller without voice;
// the methods that use voice_ test for it.
void ChatController::SetVoice(VoiceAccess* voice) {
  for (const ObserverRemover& remove : voice_registrations_) {
    remove();
  }
  voice_registrations_.clear();
  voice_ = voice;
  if (voice_ == nullptr) {
    return;
  }
  voice_registrations_.push_back(voice_->RegStopCaptureCb(
      ToWeakCallback([this](int code, const std::string& session_id, const std::string&,
                            const std::string& path, const std::string&, int64_t, int duration_ms) {
        if (code == nim::kNIMResSuccess) {
          emit SignalAfterCreateAudio(session_id, path, duration_ms);
        } else {
          emit SignalCaptureFailed();
        }
      })));
  // The device list can name a microphone that records nothing: the start says so.
  voice_registrations_.push_back(voice_->RegStartCaptureCb(ToWeakCallback([this](int code) {
    if (code != nim::kNIMResSuccess) {
      emit SignalCaptureFailed();
    }
  })));
}

bool ChatController::StartCaptureAudio(const std::string& session_id) {
  if (voice_ == nullptr || !voice_->HasCaptureDevice()) {
    return false;
  }
  voice_->StartCapture(session_id, GenerateUuid(), kAudioFormatAac, kCaptureVolume, 0);
  // The start time and the flag let StopCaptureAudio work out how long the recording was held.
  capture_started_ = MonotonicTime::Now();
  capturing_ = true;
  const RequestGeneration::Ticket ticket = capture_generation_.Next();
  // The stop itself runs on the GUI thread, where the input boxes listen.
  delayed_poster_(ToWeakCallback([this, session_id, ticket] {
                    emit SignalAutoStopCapture(session_id, ticket);
                  }),
                  kAutoStopCaptureUs);
  return true;
}

// Acts only while its own recording is still the current one. A stop or a failure drops the
// ticket, so a leftover timer cannot cut a later recording short.
void ChatController::SlotAutoStopCapture(std::string session_id, uint64_t ticket) {
  if (capture_generation_.IsCurrent(ticket)) {
    StopCaptureAudio(session_id);
  }
}

void ChatController::StopCaptureAudio(const std::string& session_id) {
  // Measured once per recording, so a second stop does not overwrite the value. The clock
  // difference is divided down to milliseconds: 2,500,000 gives 2500. This comes before
  // StopCapture because the answer to that call leads to SlotAfterCreateAudio, which reads
  // held_ms_.
  if (capturing_) {
    capturing_ = false;
    held_ms_ = (MonotonicTime::Now() - capture_started_) / 1000;
  }
  capture_generation_.Drop();
  if (voice_ != nullptr) {
    voice_->StopCapture(session_id);
  }
  // Sent even when there is no voice object or nothing was recording, so the input boxes can leave
  // their recording state.
  capture_stopped_.Notify();
}

void ChatController::SlotAfterCreateAudio(std::string session_id, std::string path,
                                          int duration_ms) {
  // Taken and reset, so one press is used to judge one recording and not the next.
  const int64_t held_ms = held_ms_;
  held_ms_ = 0;
  // Held a while and recorded next to nothing: no microphone gave it any sound.
  if (held_ms >= kSilentPressMs && duration_ms * kSilentShare < held_ms) {
    SlotCaptureFailed();
    return;
  }
  audio_created_.Notify(session_id, path, duration_ms);
}

// Ends the recording state on this side: the pending automatic stop loses its ticket and the input
// boxes are told before the toast appears. Reached from a failed start, a failed stop and a
// recording judged silent.
void ChatController::SlotCaptureFailed() {
  capturing_ = false;
  capture_generation_.Drop();
  capture_stopped_.Notify();
  ShowToast(QObject::tr("CHAT_FORM_MSG_BOX").toStdU16String(), kVoiceToastSeconds);
}

void ChatController::SendAudioMessage(const std::string& session_id, int type,
                                      const std::string& path, int duration_ms) {
  const std::u16string wide_path = UTF8ToUTF16(path);
  // A recording takes its turn among the other sends. If its file is missing, the null Show leaves
  // out both the bubble and the session activation.
  SendInTurn([session_id, type, wide_path, duration_ms]() -> Show {
    if (!FilePathExists(wide_path, false)) {
      return nullptr;
    }
    const nim::IMAudio audio = OutgoingMessageBuilder::DescribeAudio(wide_path, duration_ms);
    return [session_id, type, wide_path, audio] {
      ShowOutgoing(OutgoingMessageBuilder().BuildAudioMessage(OwnAccid(), session_id, wide_path,
                                                              audio, type));
      MessageViewController::GetInstance()->NotifySessionActivated(session_id, type, false);
    };
  });
}

void ChatController::PlayAudioMessage(const AudioBubbleInfo& bubble) {
  // Ends the current playback first and tells the observers, so the bubble that was playing can
  // stop animating before this one starts.
  StopPlayAudio();
  if (!bubble.local_path.empty()) {
    // A file already on disk needs no thread change, so the slot is called directly.
    SlotStartPlayAudio(bubble.GetSessionId(), bubble.GetMessageId(), bubble.local_path);
    return;
  }
  const std::string folder =
      UTF16ToUTF8(ChatBubbleExternalParse().GetAudioDirPath(bubble.GetSessionId()));
  // The download is named after the current time in milliseconds. The ids are copied into the
  // callback because the bubble is only a reference and may be gone when the file arrives; the
  // signal brings the result back to this object's thread.
  voice_fetcher_(bubble.url, folder, std::to_string(GetCurrentTimeMs()), ".aac",
                 ToWeakCallback([this, session_id = bubble.GetSessionId(),
                                 msg_id = bubble.GetMessageId()](const std::string& path) {
                   emit SignalStartPlayAudio(session_id, msg_id, UTF8ToUTF16(path));
                 }));
}

void ChatController::SlotStartPlayAudio(std::string session_id, std::string msg_id,
                                        std::u16string path) {
  // A failed download brings no file: nothing to play, the bubble stops animating,
  // and the teacher learns that another click tries again.
  if (path.empty()) {
    audio_play_observers_.Notify();
    ShowToast(GetLiteralTextW("voice_failed_click_retry"), kVoiceToastSeconds);
    return;
  }
  // Tested again here, because SetVoice may have cleared the pointer while the download was
  // running.
  if (voice_ != nullptr) {
    voice_->PlayAudio(UTF16ToUTF8(path), session_id, msg_id, kAudioFormatAac);
  }
}

void ChatController::StopPlayAudio() {
  if (voice_ != nullptr) {
    voice_->StopPlayAudio();
  }
  // Sent without a voice object too, so bubbles do not go on animating when there is nothing to
  // stop.
  audio_play_observers_.Notify();
}

ObserverRemover ChatController::RegisterAudioPlayObserver(const std::function<void()>& observer) {
  return audio_play_observers_.Add(observer);
}
