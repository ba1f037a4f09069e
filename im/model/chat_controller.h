#pragma once

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "foundation/gui_batch_queue.h"
#include "foundation/monotonic_time.h"
#include "foundation/observer_list.h"
#include "foundation/request_generation.h"
#include "im/model/audio_bubble_info.h"
#include "im/model/base_bubble_info.h"
#include "im/model/file_bubble_info.h"
#include "im/model/outgoing_message_builder.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_msg_def.h"

class VoiceAccess;

// What an input box registers; any member may stay empty.
struct SendingObserver {
  std::function<void()> OnCaptureStopped;
  std::function<void(std::u16string tip)> OnShowTip;
  std::function<void(std::string session_id, std::string path, int duration_ms)> OnAudioCreated;
  std::function<void(std::u16string text)> OnSetInputText;
  std::function<void()> OnSendInput;
};

// The chat widgets' one way to the IM service: sends what the teacher types,
// shows every sent message at once as a bubble, receives messages, loads
// history, runs team actions and records and plays voice messages. Reports of
// the IM service arrive on a task thread and continue in slots on the GUI thread.
class ChatController : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Runs the closure after the delay (microseconds) on a task thread.
  using DelayedPoster = std::function<void(std::function<void()> closure, int64_t delay_us)>;
  // Fetches the URL into folder + name + suffix; done gets the local path, "" on failure.
  using VoiceFetcher = std::function<void(const std::string& url, const std::string& folder,
                                          const std::string& name, const std::string& suffix,
                                          std::function<void(const std::string& path)> done)>;

  static constexpr int64_t kAutoStopCaptureUs = 60000000;
  // A press this long (ms) that recorded under a quarter of its time heard no microphone.
  static constexpr int64_t kSilentPressMs = 1000;
  static constexpr int64_t kSilentShare = 4;
  // Received messages the GUI thread takes in one go before it answers a click again.
  static constexpr size_t kReceivedSlice = 100;
  // A history query the IM service never answers stops blocking the session then.
  static constexpr int64_t kHistoryTimeoutUs = 30000000;

  static ChatController* GetInstance();

  // Sending.
  ObserverRemover RegisterSendingObserver(const SendingObserver& observer);
  void NotifySetInputText(const std::u16string& text);
  void NotifySendInput();
  void SendRichTextMessage(const QString& text, const QString& html, const std::string& session_id,
                           int type);
  void SendFileMessage(const std::string& session_id, const QFileInfo& file, int type);
  void SendCustomMessage(const std::string& receiver, const std::string& body,
                         const std::string& attachment);

  // Receiving, history and teams.
  void QueryChatHistory(const std::string& session_id, int type, int limit);
  // Deletes the session's messages from the local IM message log.
  void ClearChatHistory(const std::string& session_id, int type);
  void InviteTeamMembers(const std::string& team_id, const std::vector<std::string>& accounts);
  void LeaveTeam(const std::string& team_id);
  void DismissTeam(const std::string& team_id);
  ObserverRemover RegisterSessionClickObserver(
      const std::function<void(std::string session_id)>& observer);
  void NotifySessionClicked(const std::string& session_id);
  void StartCallWithPeer(const std::string& accid, bool audition);

  // Voice.
  void SetVoice(VoiceAccess* voice);
  bool StartCaptureAudio(const std::string& session_id);
  void StopCaptureAudio(const std::string& session_id);
  void SendAudioMessage(const std::string& session_id, int type, const std::string& path,
                        int duration_ms);
  void PlayAudioMessage(const AudioBubbleInfo& bubble);
  void StopPlayAudio();
  ObserverRemover RegisterAudioPlayObserver(const std::function<void()>& observer);

  // Test seams: where delayed work and voice downloads go; an empty poster
  // restores the UI-helper thread.
  void SetDelayedPoster(DelayedPoster poster);
  void SetVoiceFetcher(VoiceFetcher fetcher);

signals:
  void SignalAfterGetChatHistory(std::string session_id, int type, nim::QueryMsglogResult result);
  void SignalChatHistoryFailed(std::string session_id);
  void SignalChatHistoryTimedOut(std::string session_id, uint64_t ticket);
  void SignalAfterCreateAudio(std::string session_id, std::string path, int duration_ms);
  void SignalStartPlayAudio(std::string session_id, std::string msg_id, std::u16string path);
  void SignalAfterSendMsgSuccess(nim::SendMessageArc arc);
  void SignalAfterSendMsgFailed(nim::SendMessageArc arc);
  void SignalAutoStopCapture(std::string session_id, uint64_t ticket);
  void SignalCaptureFailed();

private slots:
  void SlotAfterGetChatHistory(std::string session_id, int type, nim::QueryMsglogResult result);
  void SlotChatHistoryFailed(std::string session_id);
  void SlotChatHistoryTimedOut(std::string session_id, uint64_t ticket);
  void SlotAfterCreateAudio(std::string session_id, std::string path, int duration_ms);
  void SlotStartPlayAudio(std::string session_id, std::string msg_id, std::u16string path);
  void SlotAfterSendMsgSuccess(nim::SendMessageArc arc);
  void SlotAfterSendMsgFailed(nim::SendMessageArc arc);
  void SlotAutoStopCapture(std::string session_id, uint64_t ticket);
  void SlotCaptureFailed();

private:
  ChatController();
  void ConnectSignals();
  // Received messages, in order: their bubbles reach the views together.
  void ReceiveMessages(std::vector<nim::IMMessage> messages);
  // The message's bubble, made live and counted, or null for a kind not shown.
  BaseBubbleInfo* ReceiveMessage(const nim::IMMessage& message);
  void RegisterImObservers();
  // Shows a sent record as a live bubble; the module owns it from here.
  static void ShowOutgoing(std::unique_ptr<BaseBubbleInfo> bubble);
  static void ShowBubble(BaseBubbleInfo* bubble);
  // What a send does on the GUI thread once its files are ready; may be empty.
  using Show = std::function<void()>;
  // Runs prepare on the UI-helper thread, where a send reads its files, and what it
  // gives on the GUI thread after every earlier send: bubbles keep the order the
  // teacher sent them in.
  void SendInTurn(std::function<Show()> prepare);
  // Shows at once unless an earlier send is still being prepared.
  void ShowInTurn(Show show);
  void SendPicture(const std::u16string& path, const std::string& session_id, int type);
  void ShowFile(const std::string& session_id, const std::u16string& path, const nim::IMFile& file,
                int type);

  ObserverList<std::function<void(std::string)>> session_click_observers_;
  RequestGeneration capture_generation_;
  ObserverList<decltype(SendingObserver::OnCaptureStopped)> capture_stopped_;
  ObserverList<decltype(SendingObserver::OnShowTip)> show_tip_;
  ObserverList<decltype(SendingObserver::OnAudioCreated)> audio_created_;
  ObserverList<decltype(SendingObserver::OnSetInputText)> set_input_text_;
  ObserverList<decltype(SendingObserver::OnSendInput)> send_input_;
  ObserverList<std::function<void()>> audio_play_observers_;
  struct HistoryQuery {
    uint64_t ticket = 0;
    // 0: the newest messages were asked for.
    int64_t anchor = 0;
  };
  // Session id to its history query in flight.
  std::map<std::string, HistoryQuery> histories_in_flight_;
  uint64_t history_queries_ = 0;
  std::vector<std::shared_ptr<UploadProgressHolder>> upload_holders_;
  // Sends whose preparation the helper thread has not answered yet.
  int sends_in_preparation_ = 0;

  // The IM service's thread hands received messages over here, a flood in slices.
  GuiBatchQueue<nim::IMMessage> received_;
  VoiceAccess* voice_ = nullptr;
  std::vector<ObserverRemover> voice_registrations_;
  // The press of the recording under way, and how long the last one was held (ms).
  MonotonicTime capture_started_;
  bool capturing_ = false;
  int64_t held_ms_ = 0;
  DelayedPoster delayed_poster_;
  VoiceFetcher voice_fetcher_;
};
