#pragma once

#include "frame_link.h"
#include "hub_frame_reader.h"
#include "message_log.h"
#include "nim_sdk_api.h"
#include "nos_uploader.h"
#include "sdk_chatroom.h"
#include "sdk_clock.h"
#include "sdk_vchat.h"
#include "sdk_worker.h"
#include "sent_message.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The SDK's state: the hub connection and login, requests waiting for answers,
// the registrations, and what it keeps in memory. Everything but registration
// and a message's leaving runs on the worker thread: a message is written to the
// link from the caller's thread, one thread hand-off fewer on its way.
class NimSdk {
public:
  enum Event {
    kAutoRelogin,
    kKickout,
    kDisconnect,
    kMultispot,
    kKickoutOther,
    kSendAck,
    kReceive,
    kReceiveBatch,
    kCustomSysmsgAck,
    kSysmsg,
    kStatusChanged,
    kSessionChanged,
    kTeamEvent,
    kRelationship,
    kDownload,
    kRtsStart,
    kRtsAck,
    kRtsSyncAck,
    kRtsConnect,
    kRtsMember,
    kRtsHangup,
    kRtsControl,
    kRtsData,
    kDocTransNotify,
    kDataSyncComplete,
    kEventCount
  };
  using Handler = void (NimSdk::*)(const Json::Value& params, nim_json_cb cb,
                                   const void* user_data);

  struct Config {
    std::string hub_address;
    std::string ca_file;
    int client_type = 4;
    // The folder each account keeps its local data below, in a folder of its name,
    // and the key that seals its messages there; without both the message log lasts
    // one run.
    std::string data_dir;
    std::string db_key;
  };

  static bool Init(const Config& config);
  static void Cleanup();
  // The running SDK, or null before init and after clean-up.
  static std::shared_ptr<NimSdk> Current();
  static SdkClock& Clock();
  // An operation's parameters: a JSON object text, or none ("" or null: an empty object).
  static bool ReadParams(const char* text, Json::Value* params);
  // Any JSON value; null when the text is not JSON.
  static Json::Value ReadJson(const char* text);
  // Compact JSON text, UTF-8 kept.
  static std::string Write(const Json::Value& value);

  explicit NimSdk(const Config& config);
  ~NimSdk();

  // Runs handler on the worker with the parsed parameters (414 when they are not an object).
  void Call(Handler handler, const char* params_json, nim_json_cb cb, const void* user_data);
  // The same for a task of another part of the SDK.
  void CallTask(std::function<void(const Json::Value& params)> task, const char* params_json,
                nim_json_cb cb, const void* user_data);
  // Sends params as a hub request of that type; the answer goes to cb.
  void Forward(const char* type, const char* params_json, nim_json_cb cb, const void* user_data);
  // Sends a message from the caller's thread when logged in; the worker then only
  // notes it for its answer. Otherwise (or refused) the worker answers as for SendMsg.
  // A picture, voice message or file first goes to the file store (progress to
  // prg_cb) and leaves with the store's address in its attachment.
  void SendMsgNow(const char* params_json, nim_json_cb cb, const void* user_data,
                  nim_json_cb prg_cb, const void* prg_user_data);
  // Conference data leaves from the caller's thread when its session is open;
  // otherwise the worker refuses it, as RtsSendData.
  void RtsSendDataNow(const char* params_json, nim_json_cb cb, const void* user_data);
  // Uploads a file to the store: {"url", "name", "size", "md5"} to cb once, progress to prg_cb.
  void UploadFile(const std::string& local_file, nim_json_cb cb, const void* user_data,
                  nim_json_cb prg_cb, const void* prg_user_data);
  void Register(Event event, nim_json_cb cb, const void* user_data);
  void WakeForClock() { worker_.Wake(); }
  SdkVChat& VChat() { return vchat_; }
  SdkChatroom& Chatroom() { return chatroom_; }

  void Login(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void Logout(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void SendMsg(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void StopSendMsg(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void SendCustomNotification(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void QueryMsgLog(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void QueryMsgLogOnline(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void InsertMsgLog(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void BatchRead(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void BatchDelete(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void SetSessionTop(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void QueryTeamInfoLocal(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void NotServed(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void SetMute(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void SetBlack(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void GetMuteBlacklist(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void RtsSendData(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void GetDocInfoList(const Json::Value& params, nim_json_cb cb, const void* user_data);

private:
  friend class SdkVChat;
  friend class SdkChatroom;
  enum class State { kIdle, kConnecting, kLoggedIn, kWaitingRelogin, kKickedOut };
  struct Callback {
    nim_json_cb cb = nullptr;
    const void* user_data = nullptr;
  };
  struct Pending {
    std::string type;
    // What its answer needs of the request's parameters; most need none.
    Json::Value params;
    // A message on its way (send_msg).
    std::shared_ptr<SentMessage> message;
    Callback callback;
    // On the SDK clock: unanswered then, it fails with 408.
    int64_t deadline_ms = 0;
  };

  void Shutdown();
  void Reply(const Callback& callback, int code, const Json::Value& body) const;
  void Notify(Event event, int code, const Json::Value& body);
  Callback Registration(Event event) const;
  // Whether the event has a registration.
  bool IsHeard(Event event) const { return Registration(event).cb != nullptr; }
  // kept: what the answer needs of the request (null: nothing).
  int64_t Request(const std::string& type, Json::Value fields, Json::Value kept,
                  const Callback& callback);
  // Sends the request's frame, written for its sequence number, and awaits its answer;
  // without a link (or before the login) it fails at once with 408.
  int64_t Issue(Pending pending, const std::function<std::string(int64_t seq)>& frame);
  void SendFrame(const std::string& type, Json::Value fields, int64_t seq);
  void SendText(const std::string& text);
  // Notes a request that left, so that its answer or its time-out completes it.
  void AwaitAnswer(int64_t seq, uint64_t generation, Pending pending);
  // One timer looks after every time-out: it fails the requests past their deadline
  // and comes again at the next one.
  void ScheduleSweep(int64_t due_ms);
  void SweepDeadlines();
  void Answer(int64_t seq, const std::string& type, Json::Value body);
  void FailPending(int code);
  // Each may take what it keeps of the pending request, which ends with it.
  void AfterAnswer(Pending* pending, int code, Json::Value* body);
  void AfterSendMsg(Pending* pending, int code, Json::Value* body);
  // A send_msg's acknowledgement as the message reader took it: completed without a tree.
  void AnswerSend(int64_t seq, const SendAck& ack);
  void NoteAnswer(const Pending& pending, Json::Value* body);

  void OpenLink();
  void CloseLink();
  void StartLogin(bool relogin);
  void FinishLogin(int code, int step, const Json::Value& answer);
  void OnFrameText(uint64_t generation, const std::string& text);
  void OnLinkLost(uint64_t generation);
  void ScheduleRelogin();
  // What the link of that generation read, in order: its frames, then its close.
  void OnReceived(uint64_t generation, const FrameLink::Received& received);
  // text: the frame as the hub wrote it.
  void OnFrame(HubFrame frame, const std::string& text);
  void OnMessage(HubFrame* frame, const std::string& text);
  void NotifyCarriedSession(const MessageLog::Message& msg, Json::Value* body);
  void NotifyCarriedSession(const MessageLog::Message& msg, Json::Value unread_count,
                            Json::Value total_unread);
  // The text as written, to the callback.
  void ReplyText(const Callback& callback, int code, const std::string& text) const;
  // The account's own log from its local store, once it logs in; the last one's log
  // goes to its store first.
  void UseLogOf(const std::string& account);
  // Every period from now on, the log's memory goes to its file.
  void ScheduleLogKeeping();
  using SessionKey = std::pair<int, std::string>;
  // A session as this SDK last heard of it: a record the hub gave (or a pin left), or
  // the message that changed it with its unread count, made a record only when asked.
  struct KnownSession {
    Json::Value record;
    MessageLog::Message carried;
    Json::Value unread_count;
  };
  static Json::Value SessionRecord(const KnownSession& known);
  void RememberSession(Json::Value* session);
  // Gives the record its pin; returns its key.
  SessionKey MarkTop(Json::Value* session) const;
  void OnImNotification(const std::string& type, const Json::Value& fields);
  void OnRtsNotification(const std::string& type, const Json::Value& fields);
  void FlushOfflineBatch();
  void ReportSyncComplete();
  void ChangeRelationship(int type, const char* flag, std::set<std::string>* list,
                          const Json::Value& params, const Callback& callback);
  void AnswerFromLog(const Json::Value& params, int64_t from_time, int64_t end_time,
                     bool oldest_first, const Callback& callback);
  void Complete(Pending pending, int code, Json::Value body);
  // Sends conference data on the link when its session is open; from any thread.
  bool SendRtsData(const Json::Value& params);
  // Worker thread: the sessions that take data.
  void SetRtsSession(const std::string& session_id, bool open);

  static std::string FrameText(const std::string& type, Json::Value fields, int64_t seq);
  // Whether the SDK may send the message.
  static bool IsOutgoing(const Json::Value& msg);
  // Adds to *outgoing the members of a message the SDK may send that leave for the hub,
  // or gives false.
  static bool OutgoingMembers(const Json::Value& params, std::string* outgoing);
  static std::string SendMsgFrameText(const std::string& outgoing, int64_t seq);
  // A picture, voice message or file with a local file and no address yet.
  static bool NeedsUpload(const Json::Value& params);
  void UploadThenSend(Json::Value params, const Callback& callback, const Callback& progress);
  // Uploads for the logged-in account; done runs on the worker.
  void Upload(const std::string& local_file, const Callback& progress,
              std::function<void(int code, const Json::Value& reply)> done);

  Config config_;
  mutable std::mutex registrations_mutex_;
  Callback registrations_[kEventCount];
  SdkWorker worker_;

  // What a sending caller shares with the worker: the worker changes it under
  // send_mutex_ and reads it without (it is the only writer).
  std::mutex send_mutex_;
  std::unique_ptr<FrameLink> link_;
  uint64_t link_generation_ = 0;
  int64_t next_seq_ = 1;
  bool messages_open_ = false;
  std::set<std::string> rts_sessions_;

  // Worker-thread state.
  State state_ = State::kIdle;
  std::string app_key_;
  std::string account_;
  std::string token_;
  Callback login_callback_;
  bool relogin_ = false;
  int login_step_ = 0;
  int64_t login_seq_ = -1;
  int64_t relogin_delay_ms_ = 0;
  int64_t logged_in_at_ms_ = 0;
  int64_t relogin_timer_ = 0;
  std::map<int64_t, Pending> pending_;
  // The sweep's timer; 0 while none is set.
  int64_t sweep_timer_ = 0;
  int64_t offline_fence_seq_ = -1;
  // The current login's unread and roaming messages have all been delivered.
  bool synced_ = false;
  Json::Value offline_batch_{Json::arrayValue};
  // The log of log_account_, the account that last logged in.
  std::unique_ptr<MessageLog> log_ = std::make_unique<MessageLog>();
  std::string log_account_;
  int64_t keep_timer_ = 0;
  std::set<SessionKey> top_sessions_;
  std::map<SessionKey, KnownSession> known_sessions_;
  int total_unread_ = 0;
  std::set<std::string> mute_list_;
  std::set<std::string> black_list_;
  std::map<std::string, Json::Value> teams_;
  SdkVChat vchat_{this};
  SdkChatroom chatroom_{this};
  // Last, so that it ends first: what it finishes still finds the worker.
  NosUploader uploader_{NosUploader::StoreAddress(config_.hub_address), config_.ca_file};
};
