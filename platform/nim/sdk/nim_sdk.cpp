#include "nim_sdk.h"

#include "hub_frame_link.h"
#include "message_frame_reader.h"
#include "nim_test_driver.h"
#include "outgoing_message_reader.h"
#include "quick_json_reader.h"
#include "quick_json_writer.h"
#include "sdk_log.h"

#include <json/reader.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <limits>

namespace {

constexpr int64_t kAnswerTimeoutMs = 10000;
constexpr int64_t kFirstReloginDelayMs = 1000;
constexpr int64_t kMaxReloginDelayMs = 30000;
// A link lost sooner after its login does not count as working: the back-off goes on.
constexpr int64_t kHealthyLinkMs = 60000;
constexpr int kStatusReceipt = 6;
constexpr int kTeamDismissed = 2004;

std::mutex g_current_mutex;
std::shared_ptr<NimSdk> g_current;

// The message log's file in an account's folder.
constexpr char kKeptLogName[] = "msglog.db";
// How often a kept log moves what memory holds to its file.
constexpr int64_t kKeepLogEveryMs = 30000;

// Account names come from the service: they name one folder below the data folder
// and nothing more.
bool NamesOneFolder(const std::string& account) {
  return !account.empty() && account != "." && account != ".." &&
         std::none_of(account.begin(), account.end(), [](char c) {
           return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
         });
}

std::string Lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

bool ParseJson(const char* text, Json::Value* value) {
  thread_local std::unique_ptr<Json::CharReader> parser = [] {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = HubFrameReader::kMaxDepth + 2;
    builder["rejectDupKeys"] = true;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  std::string errors;
  const char* end = text + std::char_traits<char>::length(text);
  return QuickJsonReader::Read(text, end, HubFrameReader::kMaxDepth, value,
                               &HubFrameReader::Keys()) ||
         parser->parse(text, end, value, &errors);
}

// The text of a message that a reader placed in the frame's text, or none.
std::string_view WrittenText(const Json::Value& msg, const std::string& text) {
  const ptrdiff_t start = msg.getOffsetStart();
  const ptrdiff_t limit = msg.getOffsetLimit();
  if (start < 0 || limit <= start || static_cast<size_t>(limit) > text.size()) {
    return std::string_view();
  }
  return std::string_view(text).substr(start, limit - start);
}

// The receive notice of a message, with the message as the hub wrote it when that can be
// passed on as it is: no control character (a raw NUL would end the C text; the SDK's
// own writing escapes them). A reader checked the message whole: it need not be
// written again.
bool WrittenNotice(int feature, std::string_view written, std::string* notice) {
  if (written.empty()) {
    return false;
  }
  for (const char c : written) {
    if (static_cast<unsigned char>(c) < 0x20) {
      return false;
    }
  }
  static const char kHead[] = "{\"rescode\":200,\"feature\":";
  static const char kContent[] = ",\"content\":";
  const std::string feature_text = std::to_string(feature);
  notice->reserve(sizeof(kHead) + feature_text.size() + sizeof(kContent) + written.size() + 1);
  notice->append(kHead).append(feature_text).append(kContent);
  notice->append(written).append(1, '}');
  return true;
}

// What the receive callbacks get of a message.
Json::Value ReceivedRecord(int feature, const Json::Value& msg) {
  Json::Value record;
  record["rescode"] = 200;
  record["feature"] = feature;
  record["content"] = msg;
  return record;
}

bool ParseParams(const char* text, Json::Value* params) {
  *params = Json::Value(Json::objectValue);
  if (text == nullptr || *text == '\0') {
    return true;
  }
  return ParseJson(text, params) && params->isObject();
}

// Only what the receiver of a message needs leaves: local paths and settings stay here.
const char* const kOutgoingKeys[] = {"to_accid", "to_type",  "client_msg_id",
                                     "msg_type", "msg_body", "msg_attach"};

// Event of each hub notification passed on as it comes.
const std::map<std::string, NimSdk::Event>& PlainNotifications() {
  static const std::map<std::string, NimSdk::Event> events = {
      {"multispot", NimSdk::kMultispot},
      {"rts_start_notify", NimSdk::kRtsStart},
      {"rts_sync_ack_notify", NimSdk::kRtsSyncAck},
      {"rts_member_notify", NimSdk::kRtsMember},
      {"rts_control_notify", NimSdk::kRtsControl},
  };
  return events;
}

// The answer type of each request whose answer is not named "<request>_result".
const std::map<std::string, std::string>& AnswerTypes() {
  static const std::map<std::string, std::string> types = {
      {"echo", "echo"},
      {"send_msg", "send_msg_ack"},
      {"send_sysmsg", "send_sysmsg_ack"},
      {"receipt", "receipt_ack"},
      {"query_sessions", "sessions"},
      {"reset_unread", "session_changed"},
      {"delete_session", "session_changed"},
      {"query_my_teams", "my_teams"},
      {"query_team_info", "team_info"},
      {"query_team_members", "team_members"},
      {"chatroom_send_msg", "chatroom_send_msg_ack"},
      {"chatroom_members_by_ids", "chatroom_members_result"},
  };
  return types;
}

// Whether what the answer of a request changes depends on the request's parameters,
// which it then keeps.
bool AnswerReadsRequest(const std::string& type) {
  return type == "delete_session" || type == "rts_ack" || type == "rts_hangup" ||
         type.compare(0, 9, "chatroom_") == 0;
}

// Only the request's own answer type completes it, or an error that reports one.
bool AnswersRequest(const std::string& answer, const std::string& request,
                    const Json::Value& body) {
  if (answer == "error") {
    return body["code"].asInt() != 200;
  }
  const auto named = AnswerTypes().find(request);
  if (named != AnswerTypes().end()) {
    return answer == named->second;
  }
  static const std::string kResult = "_result";
  return answer.size() == request.size() + kResult.size() &&
         answer.compare(0, request.size(), request) == 0 &&
         answer.compare(request.size(), kResult.size(), kResult) == 0;
}

}  // namespace

bool NimSdk::Init(const Config& config) {
  std::lock_guard<std::mutex> lock(g_current_mutex);
  if (!g_current) {
    g_current = std::make_shared<NimSdk>(config);
  }
  return true;
}

void NimSdk::Cleanup() {
  std::shared_ptr<NimSdk> sdk;
  {
    std::lock_guard<std::mutex> lock(g_current_mutex);
    sdk.swap(g_current);
  }
  if (!sdk) {
    return;
  }
  NimTestDriver::SetSinks(nullptr, nullptr);
  // Tasks on the worker hold the SDK too; it must never be freed there, since
  // its destructor joins the worker. So the worker ends first, from another
  // thread, while the one holding `sdk` outlives every task.
  if (sdk->worker_.IsCurrent()) {
    // Called back on the SDK's own thread, which cannot wait for itself: the
    // link closes now, nothing calls back once this returns (the program may free
    // what its callbacks use), and another thread joins the worker.
    sdk->CloseLink();
    sdk->log_->Keep();
    sdk->worker_.Abandon();
    std::thread([sdk] { sdk->worker_.Stop(); }).detach();
    return;
  }
  sdk->Shutdown();
  sdk->worker_.Stop();
}

std::shared_ptr<NimSdk> NimSdk::Current() {
  std::lock_guard<std::mutex> lock(g_current_mutex);
  return g_current;
}

bool NimSdk::ReadParams(const char* text, Json::Value* params) { return ParseParams(text, params); }

Json::Value NimSdk::ReadJson(const char* text) {
  Json::Value value;
  if (text == nullptr || !ParseJson(text, &value)) {
    return Json::Value();
  }
  return value;
}

SdkClock& NimSdk::Clock() {
  static SdkClock clock;
  return clock;
}

NimSdk::NimSdk(const Config& config) : config_(config), worker_(&Clock()) {
  NimTestDriver::SetSinks(
      [this](const std::string& frame) {
        worker_.Post([this, frame] { OnFrameText(link_generation_, frame); });
      },
      [this] { worker_.Post([this] { OnLinkLost(link_generation_); }); });
  // The log's spills wait for moments with nothing else to do.
  worker_.Post([this] { worker_.SetIdleWork([this] { return log_->SpillSome(); }); });
}

// The worker ends before the state its tasks use goes.
NimSdk::~NimSdk() { worker_.Stop(); }

void NimSdk::Shutdown() {
  std::mutex done_mutex;
  std::condition_variable done_signal;
  bool done = false;
  worker_.Post([&] {
    CloseLink();
    log_->Keep();
    std::lock_guard<std::mutex> lock(done_mutex);
    done = true;
    done_signal.notify_all();
  });
  std::unique_lock<std::mutex> lock(done_mutex);
  done_signal.wait(lock, [&] { return done; });
}

std::string NimSdk::Write(const Json::Value& value) { return QuickJsonWriter::Write(value); }

void NimSdk::Reply(const Callback& callback, int code, const Json::Value& body) const {
  if (callback.cb != nullptr && !worker_.Abandoned()) {
    callback.cb(code, Write(body).c_str(), callback.user_data);
  }
}

void NimSdk::ReplyText(const Callback& callback, int code, const std::string& text) const {
  if (callback.cb != nullptr && !worker_.Abandoned()) {
    callback.cb(code, text.c_str(), callback.user_data);
  }
}

void NimSdk::Notify(Event event, int code, const Json::Value& body) {
  Reply(Registration(event), code, body);
}

NimSdk::Callback NimSdk::Registration(Event event) const {
  std::lock_guard<std::mutex> lock(registrations_mutex_);
  return registrations_[event];
}

void NimSdk::Register(Event event, nim_json_cb cb, const void* user_data) {
  {
    std::lock_guard<std::mutex> lock(registrations_mutex_);
    registrations_[event] = Callback{cb, user_data};
  }
  // The program's views register after the login's sync has finished; they
  // still hear that it has.
  if (event == kDataSyncComplete) {
    worker_.Post([this] {
      if (synced_) {
        ReportSyncComplete();
      }
    });
  }
}

void NimSdk::Call(Handler handler, const char* params_json, nim_json_cb cb, const void* user_data) {
  CallTask([this, handler, cb,
            user_data](const Json::Value& params) { (this->*handler)(params, cb, user_data); },
           params_json, cb, user_data);
}

void NimSdk::CallTask(std::function<void(const Json::Value& params)> task, const char* params_json,
                      nim_json_cb cb, const void* user_data) {
  Json::Value params;
  bool readable = ParseParams(params_json, &params);
  worker_.Post([this, task = std::move(task), readable, params = std::move(params), cb, user_data] {
    if (readable) {
      task(params);
    } else {
      Reply(Callback{cb, user_data}, 414, Json::Value(Json::objectValue));
    }
  });
}

void NimSdk::Forward(const char* type, const char* params_json, nim_json_cb cb,
                     const void* user_data) {
  std::string request_type = type;
  Json::Value params;
  bool readable = ParseParams(params_json, &params);
  worker_.Post([this, request_type, readable, params = std::move(params), cb, user_data]() mutable {
    if (readable) {
      Json::Value kept = AnswerReadsRequest(request_type) ? params : Json::Value();
      Request(request_type, std::move(params), std::move(kept), Callback{cb, user_data});
    } else {
      Reply(Callback{cb, user_data}, 414, Json::Value(Json::objectValue));
    }
  });
}

std::string NimSdk::FrameText(const std::string& type, Json::Value frame, int64_t seq) {
  frame["v"] = 1;
  frame["type"] = type;
  if (seq >= 0) {
    frame["seq"] = static_cast<Json::Int64>(seq);
  }
  return Write(frame);
}

void NimSdk::SendFrame(const std::string& type, Json::Value fields, int64_t seq) {
  SendText(FrameText(type, std::move(fields), seq));
}

void NimSdk::SendText(const std::string& text) {
  std::lock_guard<std::mutex> lock(send_mutex_);
  if (link_) {
    link_->Send(text);
  }
}

int64_t NimSdk::Request(const std::string& type, Json::Value fields, Json::Value kept,
                        const Callback& callback) {
  Pending pending;
  pending.type = type;
  pending.params = std::move(kept);
  pending.callback = callback;
  return Issue(std::move(pending),
               [&type, &fields](int64_t seq) { return FrameText(type, std::move(fields), seq); });
}

int64_t NimSdk::Issue(Pending pending, const std::function<std::string(int64_t seq)>& frame) {
  if (!link_ || (state_ != State::kLoggedIn && pending.type != "login")) {
    Complete(std::move(pending), 408, Json::Value(Json::objectValue));
    return -1;
  }
  int64_t seq;
  {
    std::lock_guard<std::mutex> lock(send_mutex_);
    seq = next_seq_++;
  }
  AwaitAnswer(seq, link_generation_, std::move(pending));
  SendText(frame(seq));
  return seq;
}

void NimSdk::AwaitAnswer(int64_t seq, uint64_t generation, Pending pending) {
  if (generation != link_generation_) {
    // Its link closed before the worker heard of it: it fails as that link's requests did.
    Complete(std::move(pending), 408, Json::Value(Json::objectValue));
    return;
  }
  pending.deadline_ms = Clock().NowMs() + kAnswerTimeoutMs;
  if (sweep_timer_ == 0) {
    ScheduleSweep(pending.deadline_ms);
  }
  pending_.emplace(seq, std::move(pending));
}

void NimSdk::ScheduleSweep(int64_t due_ms) {
  sweep_timer_ = worker_.Schedule(due_ms - Clock().NowMs(), [this] { SweepDeadlines(); });
}

void NimSdk::SweepDeadlines() {
  sweep_timer_ = 0;
  const int64_t now = Clock().NowMs();
  std::vector<Pending> timed_out;
  int64_t next_ms = std::numeric_limits<int64_t>::max();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.deadline_ms <= now) {
      timed_out.push_back(std::move(it->second));
      it = pending_.erase(it);
    } else {
      next_ms = std::min(next_ms, it->second.deadline_ms);
      ++it;
    }
  }
  if (!pending_.empty()) {
    ScheduleSweep(next_ms);
  }
  for (Pending& pending : timed_out) {
    Complete(std::move(pending), 408, Json::Value(Json::objectValue));
  }
}

void NimSdk::Complete(Pending pending, int code, Json::Value body) {
  AfterAnswer(&pending, code, &body);
  Reply(pending.callback, code, body);
}

void NimSdk::Answer(int64_t seq, const std::string& type, Json::Value body) {
  auto found = pending_.find(seq);
  if (found == pending_.end()) {
    SdkLog::Write(SdkLog::kWarning, "answer " + type + " to no request");
    return;
  }
  if (!AnswersRequest(type, found->second.type, body)) {
    SdkLog::Write(SdkLog::kWarning,
                  "dropped a hub frame: " + type + " does not answer " + found->second.type);
    return;
  }
  Pending pending = std::move(found->second);
  pending_.erase(found);
  int code = body.isMember("code") ? body["code"].asInt() : 200;
  Complete(std::move(pending), code, std::move(body));
}

void NimSdk::FailPending(int code) {
  std::map<int64_t, Pending> failed;
  failed.swap(pending_);
  for (auto& entry : failed) {
    Complete(std::move(entry.second), code, Json::Value(Json::objectValue));
  }
}

// What an answer changes in the SDK's own state before its caller sees it.
void NimSdk::AfterAnswer(Pending* pending, int code, Json::Value* body) {
  const std::string& type = pending->type;
  if (type == "login") {
    FinishLogin(code, 3, *body);
  } else if (type == "logout") {
    CloseLink();
    chatroom_.OnLinkGivenUp();
    state_ = State::kIdle;
    synced_ = false;
    *body = Json::Value(Json::objectValue);
  } else if (type == "echo" && pending->params.isMember("offline_fence")) {
    FlushOfflineBatch();
    synced_ = true;
    ReportSyncComplete();
  } else if (type == "send_msg") {
    AfterSendMsg(pending, code, body);
  } else if (type == "send_sysmsg") {
    Notify(kCustomSysmsgAck, code, *body);
  } else if (type == "rts_hangup") {
    SetRtsSession(pending->params["session_id"].asString(), false);
    vchat_.EndSession(pending->params["session_id"].asString());
  } else if (vchat_.AfterAnswer(type, code, *body) ||
             chatroom_.AfterAnswer(type, pending->params, code, *body)) {
    // Their answers change only their own state.
  } else if (code == 200) {
    NoteAnswer(*pending, body);
  }
}

void NimSdk::AfterSendMsg(Pending* pending, int code, Json::Value* body) {
  SentMessage& sent = *pending->message;
  if (!body->isMember("client_msg_id")) {
    sent.NameIn(body);
    (*body)["code"] = code;
  }
  if (code == 200) {
    // The request ends here: its message moves into the log instead of being copied.
    const std::string to = sent.Receiver();
    const MessageLog::Message kept = sent.Logged(account_, *body);
    NotifyCarriedSession(kept, body);
    log_->Add(kept->to_type(), to, kept);
  }
  Notify(kSendAck, code, *body);
}

void NimSdk::AnswerSend(int64_t seq, const SendAck& ack) {
  auto found = pending_.find(seq);
  if (found == pending_.end() || found->second.type != "send_msg") {
    Answer(seq, "send_msg_ack", ack.Body());
    return;
  }
  Pending pending = std::move(found->second);
  pending_.erase(found);
  if (ack.code == 200) {
    const MessageLog::Message kept =
        pending.message->Logged(account_, ack.talk_id, ack.msg_timetag, ack.msg_id_server);
    if (ack.unread.count) {
      NotifyCarriedSession(kept, static_cast<Json::Int64>(*ack.unread.count),
                           ack.unread.total
                               ? Json::Value(static_cast<Json::Int64>(*ack.unread.total))
                               : Json::Value());
    }
    log_->Add(kept->to_type(), pending.message->Receiver(), kept);
  }
  const std::string text = ack.Text();
  ReplyText(Registration(kSendAck), ack.code, text);
  ReplyText(pending.callback, ack.code, text);
}

// Sessions, teams and real-time sessions as a successful answer leaves them.
void NimSdk::NoteAnswer(const Pending& pending, Json::Value* body) {
  const std::string& type = pending.type;
  if (body->isMember("total_unread")) {
    // The last total the hub gave, for the pinned-session answers made here.
    total_unread_ = (*body)["total_unread"].asInt();
  }
  if (body->isMember("session") && (*body)["session"].isObject()) {
    // The requester's own change (reset, delete) answers its record here
    // rather than through a push, so it needs its pin and a place in memory.
    RememberSession(&(*body)["session"]);
  }
  if (type == "query_sessions") {
    for (Json::Value& session : (*body)["sessions"]) {
      RememberSession(&session);
    }
  } else if (type == "delete_session") {
    const auto key =
        std::make_pair(pending.params["to_type"].asInt(), pending.params["id"].asString());
    top_sessions_.erase(key);
    known_sessions_.erase(key);
  } else if (type == "query_team_info") {
    teams_[(*body)["tid"].asString()] = (*body)["info"];
  } else if (type == "query_my_teams") {
    for (const Json::Value& team : (*body)["teams"]) {
      teams_[team["tid"].asString()] = team;
    }
  } else if (type == "rts_start" || type == "rts_join_conf" ||
             (type == "rts_ack" && pending.params["accept"].asBool())) {
    SetRtsSession((*body)["session_id"].asString(), true);
  }
}

void NimSdk::OpenLink() {
  CloseLink();
  // Cleaned up from a callback of the task still running: no new connection.
  if (worker_.Abandoned()) {
    return;
  }
  const uint64_t generation = link_generation_ + 1;
  std::unique_ptr<FrameLink> link;
  if (NimTestDriver::IsAttached()) {
    struct DriverLink : FrameLink {
      void Send(const std::string& frame) override { NimTestDriver::RecordSent(frame); }
      void Close() override {}
    };
    link.reset(new DriverLink());
  } else {
    link = HubFrameLink::Open(config_.hub_address, config_.ca_file, [this] { worker_.Wake(); });
  }
  std::lock_guard<std::mutex> lock(send_mutex_);
  link_generation_ = generation;
  link_ = std::move(link);
  worker_.Serve(link_.get(), [this, generation](FrameLink::Received* received) {
    OnReceived(generation, *received);
  });
}

void NimSdk::CloseLink() {
  std::unique_ptr<FrameLink> link;
  {
    std::lock_guard<std::mutex> lock(send_mutex_);
    ++link_generation_;
    messages_open_ = false;
    link = std::move(link_);
  }
  worker_.Serve(nullptr, nullptr);
  if (link) {
    link->Close();
  }
  // Held offline messages are flushed by their fence's failure, not lost.
  FailPending(408);
  {
    std::lock_guard<std::mutex> lock(send_mutex_);
    rts_sessions_.clear();
  }
  vchat_.ClearRoom();
  vchat_.ClearSessions();
  chatroom_.OnLinkClosed();
  offline_fence_seq_ = -1;
}

void NimSdk::Login(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  const auto refuse = [this, cb, user_data](const std::string& account) {
    Json::Value result;
    result["login_step"] = 1;
    result["code"] = 414;
    result["account"] = account;
    Reply(Callback{cb, user_data}, 414, result);
  };
  for (const char* key : {"app_key", "account", "token"}) {
    if (!params[key].isString() || params[key].asString().empty()) {
      SdkLog::Write(SdkLog::kError, std::string("login refused, no ") + key);
      refuse(params["account"].isString() ? Lower(params["account"].asString()) : std::string());
      return;
    }
  }
  if (state_ == State::kConnecting || state_ == State::kLoggedIn) {
    refuse(account_);
    return;
  }
  worker_.Cancel(relogin_timer_);
  app_key_ = params["app_key"].asString();
  account_ = Lower(params["account"].asString());
  UseLogOf(account_);
  token_ = params["token"].asString();
  login_callback_ = Callback{cb, user_data};
  relogin_delay_ms_ = 0;
  StartLogin(false);
}

void NimSdk::UseLogOf(const std::string& account) {
  if (config_.data_dir.empty() || account == log_account_) {
    return;
  }
  log_->Keep();
  log_account_ = account;
  std::unique_ptr<MessageStore> store =
      NamesOneFolder(account)
          ? MessageStore::OpenKept(config_.data_dir + "/" + account + "/" + kKeptLogName,
                                   config_.db_key)
          : nullptr;
  const bool kept = store != nullptr;
  log_ = std::make_unique<MessageLog>(MessageLog::kMaxMessages,
                                      kept ? std::move(store) : MessageStore::Open());
  if (kept && keep_timer_ == 0) {
    ScheduleLogKeeping();
  }
}

void NimSdk::ScheduleLogKeeping() {
  // A crash then loses no more than the messages of the last period.
  keep_timer_ = worker_.Schedule(kKeepLogEveryMs, [this] {
    log_->Keep();
    ScheduleLogKeeping();
  });
}

void NimSdk::StartLogin(bool relogin) {
  relogin_ = relogin;
  synced_ = false;
  state_ = State::kConnecting;
  OpenLink();
  Json::Value step;
  step["code"] = 200;
  step["account"] = account_;
  step["other_clients"] = Json::Value(Json::arrayValue);
  for (int number : {1, 2}) {
    login_step_ = number;
    step["login_step"] = number;
    if (!relogin) {
      Reply(login_callback_, 200, step);
    }
  }
  Json::Value fields;
  fields["account"] = account_;
  fields["token"] = token_;
  fields["client_type"] = config_.client_type;
  Request("login", fields, Json::Value(Json::objectValue), Callback{});
}

void NimSdk::FinishLogin(int code, int step, const Json::Value& answer) {
  Json::Value result;
  result["login_step"] = code == 200 ? step : login_step_;
  result["code"] = code;
  result["account"] = account_;
  result["other_clients"] =
      answer["other_clients"].isArray() ? answer["other_clients"] : Json::Value(Json::arrayValue);
  bool relogin = relogin_;
  // What follows the login (the fence, the next attempt) is under way before anyone
  // hears of it, so that a caller acting on the result finds it done.
  if (code == 200) {
    state_ = State::kLoggedIn;
    {
      std::lock_guard<std::mutex> lock(send_mutex_);
      messages_open_ = true;
    }
    logged_in_at_ms_ = Clock().NowMs();
    // Offline messages arrive right after the login answer; the echo's answer ends them.
    Json::Value fence;
    fence["data"] = "offline";
    Json::Value marker;
    marker["offline_fence"] = true;
    offline_fence_seq_ = Request("echo", fence, marker, Callback{});
    chatroom_.OnLoggedIn();
  } else {
    // A refused token stays refused: only a lost connection is tried again.
    state_ = relogin && code != 302 ? State::kWaitingRelogin : State::kIdle;
    CloseLink();
    if (state_ == State::kWaitingRelogin) {
      ScheduleRelogin();
    } else {
      chatroom_.OnLinkGivenUp();
    }
  }
  if (relogin) {
    Notify(kAutoRelogin, code, result);
  } else {
    Reply(login_callback_, code, result);
  }
}

void NimSdk::ScheduleRelogin() {
  relogin_delay_ms_ = relogin_delay_ms_ == 0 ? kFirstReloginDelayMs
                                             : std::min(relogin_delay_ms_ * 2, kMaxReloginDelayMs);
  relogin_timer_ = worker_.Schedule(relogin_delay_ms_, [this] {
    relogin_timer_ = 0;
    if (state_ == State::kWaitingRelogin) {
      StartLogin(true);
    }
  });
}

void NimSdk::Logout(const Json::Value&, nim_json_cb cb, const void* user_data) {
  worker_.Cancel(relogin_timer_);
  if (state_ == State::kLoggedIn) {
    Request("logout", Json::Value(Json::objectValue), Json::Value(Json::objectValue),
            Callback{cb, user_data});
    return;
  }
  state_ = State::kIdle;
  CloseLink();
  chatroom_.OnLinkGivenUp();
  Reply(Callback{cb, user_data}, 200, Json::Value(Json::objectValue));
}

void NimSdk::OnLinkLost(uint64_t generation) {
  if (generation != link_generation_ || !link_) {
    return;
  }
  if (state_ != State::kLoggedIn) {
    CloseLink();
    return;
  }
  state_ = State::kWaitingRelogin;
  CloseLink();
  if (Clock().NowMs() - logged_in_at_ms_ >= kHealthyLinkMs) {
    relogin_delay_ms_ = 0;
  }
  ScheduleRelogin();
  Notify(kDisconnect, 200, Json::Value(Json::objectValue));
}

void NimSdk::OnReceived(uint64_t generation, const FrameLink::Received& received) {
  for (const std::string& frame : received.frames) {
    OnFrameText(generation, frame);
  }
  if (received.close_code != 0) {
    OnLinkLost(generation);
  }
}

void NimSdk::OnFrameText(uint64_t generation, const std::string& text) {
  if (generation != link_generation_) {
    return;
  }
  HubFrame frame;
  std::string reason;
  // The frames of every message are read without a tree; the reader of every frame
  // takes the rest, and gives the reason for a refusal.
  if (!MessageFrameReader::Read(text, account_, &frame) &&
      !HubFrameReader::Read(text, account_, &frame, &reason)) {
    SdkLog::Write(SdkLog::kWarning, "dropped a hub frame: " + reason);
    return;
  }
  OnFrame(std::move(frame), text);
}

void NimSdk::OnFrame(HubFrame frame, const std::string& text) {
  if (frame.type == "msg" && !frame.has_seq) {
    OnMessage(&frame, text);
    return;
  }
  if (frame.ack) {
    AnswerSend(frame.seq, *frame.ack);
    return;
  }
  Json::Value fields = std::move(frame.body);
  if (frame.has_seq) {
    Answer(frame.seq, frame.type, std::move(fields));
    return;
  }
  if (frame.type == "rts_member_notify") {
    vchat_.OnSessionMember(fields);
  }
  auto plain = PlainNotifications().find(frame.type);
  if (plain != PlainNotifications().end()) {
    Notify(plain->second, 200, fields);
  } else if (frame.type == "kickout") {
    state_ = State::kKickedOut;
    CloseLink();
    chatroom_.OnLinkGivenUp();
    Notify(kKickout, 200, fields);
  } else if (frame.type.compare(0, 4, "rts_") == 0) {
    OnRtsNotification(frame.type, fields);
  } else if (frame.type.compare(0, 5, "room_") == 0) {
    vchat_.OnNotification(frame.type, fields);
  } else if (frame.type.compare(0, 9, "chatroom_") == 0) {
    chatroom_.OnNotification(frame.type, fields);
  } else {
    OnImNotification(frame.type, fields);
  }
}

void NimSdk::OnImNotification(const std::string& type, const Json::Value& fields) {
  Json::Value result;
  result["rescode"] = 200;
  if (type == "receipt_notify") {
    Json::Value change;
    change["talk_id"] = fields["session_id"];
    change["msg_timetag"] = fields["msg_time"];
    change["status"] = kStatusReceipt;
    result["content"].append(change);
    Notify(kStatusChanged, 200, result);
  } else if (type == "sysmsg") {
    result["feature"] = 0;
    result["content"] = fields["sysmsg"];
    Notify(kSysmsg, 200, result);
  } else if (type == "session_changed") {
    total_unread_ = fields["total_unread"].asInt();
    Json::Value change = fields;
    if (change.isMember("session")) {
      RememberSession(&change["session"]);
    }
    Notify(kSessionChanged, 200, change);
  } else if (type == "team_event") {
    // The cache answers the local query: it follows what the hub says of each team.
    const Json::Value& info = fields["info"];
    if (info["member_valid"].asInt() == 1 && fields["notify_id"].asInt() != kTeamDismissed) {
      teams_[fields["tid"].asString()] = info;
    } else {
      teams_.erase(fields["tid"].asString());
    }
    Notify(kTeamEvent, 200, fields);
  } else {
    SdkLog::Write(SdkLog::kWarning, "dropped a hub frame: " + type + " without a request");
  }
}

// Data reaches only the sessions this client is in; the rest shape that set.
void NimSdk::OnRtsNotification(const std::string& type, const Json::Value& fields) {
  const std::string session_id = fields["session_id"].asString();
  if (type == "rts_ack_notify") {
    if (!fields["accept"].asBool()) {
      SetRtsSession(session_id, false);  // a refused invitation ends its session at once
    }
    Notify(kRtsAck, 200, fields);
  } else if (type == "rts_connect_notify") {
    SetRtsSession(session_id, true);
    Notify(kRtsConnect, fields["code"].asInt(), fields);
  } else if (type == "rts_hangup_notify") {
    SetRtsSession(session_id, false);
    vchat_.EndSession(session_id);
    Notify(kRtsHangup, 200, fields);
  } else if (type == "rts_data_notify") {
    if (rts_sessions_.count(session_id) == 0) {
      SdkLog::Write(SdkLog::kWarning, "dropped data of a session not joined");
      return;
    }
    Notify(kRtsData, 200, fields);
  } else {
    SdkLog::Write(SdkLog::kWarning, "dropped a hub frame: " + type + " without a request");
  }
}

void NimSdk::OnMessage(HubFrame* frame, const std::string& text) {
  Json::Value* fields = &frame->body;
  const int feature = (*fields)["feature"].asInt();
  // The message reader kept the message as the hub wrote it; the other left it in the tree.
  MessageLog::Message msg = std::move(frame->message);
  std::string_view written = msg ? std::string_view(msg->text()) : std::string_view();
  if (!msg) {
    Json::Value tree;
    tree.swap((*fields)["msg"]);
    written = WrittenText(tree, text);
    msg = std::make_shared<const LoggedMessage>(std::move(tree));
  }
  if (offline_fence_seq_ >= 0 && feature == 1) {
    offline_batch_.append(ReceivedRecord(feature, msg->Tree()));
    log_->Add(msg->to_type(), msg->talk_id(), msg);
    return;
  }
  // The program hears of it first; what it asks of the log runs on this thread after this.
  const Callback receive = Registration(kReceive);
  std::string notice;
  if (receive.cb != nullptr && WrittenNotice(feature, written, &notice)) {
    receive.cb(200, notice.c_str(), receive.user_data);
  } else if (receive.cb != nullptr) {
    Reply(receive, 200, ReceivedRecord(feature, msg->Tree()));
  }
  NotifyCarriedSession(msg, fields);
  log_->Add(msg->to_type(), msg->talk_id(), msg);
}

// A message and the ack of one carry only the unread counts of the session they
// changed, and the rest of its record is what the message says; the registration
// hears of it as of a session notice. msg has the keys of a received message.
void NimSdk::NotifyCarriedSession(const MessageLog::Message& msg, Json::Value* body) {
  Json::Value unread_count;
  if (!body->removeMember("unread_count", &unread_count)) {
    return;
  }
  Json::Value total_unread;
  body->removeMember("total_unread", &total_unread);
  NotifyCarriedSession(msg, std::move(unread_count), std::move(total_unread));
}

void NimSdk::NotifyCarriedSession(const MessageLog::Message& msg, Json::Value unread_count,
                                  Json::Value total_unread) {
  KnownSession known;
  known.unread_count = std::move(unread_count);
  total_unread_ = total_unread.asInt();
  known.carried = msg;
  const SessionKey key(msg->to_type(), msg->talk_id());
  // The record is made only for a listener or a pin: the program keeps its sessions itself.
  if (IsHeard(kSessionChanged)) {
    Json::Value change;
    change["code"] = 200;
    change["command"] = "message";
    change["total_unread"] = std::move(total_unread);
    change["session"] = SessionRecord(known);
    MarkTop(&change["session"]);
    Notify(kSessionChanged, 200, change);
  }
  known_sessions_[key] = std::move(known);
}

Json::Value NimSdk::SessionRecord(const KnownSession& known) {
  if (!known.carried) {
    return known.record;
  }
  const Json::Value& msg = known.carried->Tree();
  Json::Value session;
  session["unread_count"] = known.unread_count;
  session["id"] = msg["talk_id"];
  session["type"] = msg["to_type"];
  session["msg_client_id"] = msg["client_msg_id"];
  session["msg_server_id"] = msg["msg_id_server"];
  session["msg_from_account"] = msg["from_id"];
  session["msg_time"] = msg["time"];
  session["msg_type"] = msg["msg_type"];
  session["msg_body"] = msg.get("msg_body", "");
  session["msg_attach"] = msg.get("msg_attach", "");
  return session;
}

// The hub knows nothing of pinning: every session record this SDK passes on
// gets its pin from here, and the last one seen answers a pin request whole.
void NimSdk::RememberSession(Json::Value* session) {
  known_sessions_[MarkTop(session)] = KnownSession{*session, nullptr, Json::Value()};
}

NimSdk::SessionKey NimSdk::MarkTop(Json::Value* session) const {
  SessionKey key((*session)["type"].asInt(), (*session)["id"].asString());
  (*session)["top"] = top_sessions_.count(key) > 0;
  return key;
}

void NimSdk::FlushOfflineBatch() {
  offline_fence_seq_ = -1;
  if (offline_batch_.empty()) {
    return;
  }
  Json::Value batch;
  batch["msgs"] = offline_batch_;
  offline_batch_ = Json::Value(Json::arrayValue);
  Notify(kReceiveBatch, 200, batch);
}

// The offline batch is all the unread and roaming messages this SDK syncs.
void NimSdk::ReportSyncComplete() {
  constexpr int kSyncUnread = 2;
  constexpr int kSyncRoaming = 7;
  constexpr int kSyncDone = 1;
  for (int type : {kSyncUnread, kSyncRoaming}) {
    Json::Value report;
    report["type"] = type;
    report["status"] = kSyncDone;
    report["info"] = "";
    Notify(kDataSyncComplete, 200, report);
  }
}

bool NimSdk::IsOutgoing(const Json::Value& msg) {
  return msg.isObject() && HubFrameReader::IsValidId(msg["to_accid"].asString()) &&
         HubFrameReader::IsValidId(msg["client_msg_id"].asString());
}

bool NimSdk::OutgoingMembers(const Json::Value& params, std::string* outgoing) {
  const Json::Value& msg = params["msg"];
  if (!IsOutgoing(msg)) {
    return false;
  }
  for (const char* key : kOutgoingKeys) {
    const Json::Value* value = msg.find(key, key + std::char_traits<char>::length(key));
    if (value == nullptr) {
      continue;
    }
    *outgoing += outgoing->empty() ? "\"" : ",\"";
    *outgoing += key;
    *outgoing += "\":";
    QuickJsonWriter::Append(*value, outgoing);
  }
  return true;
}

std::string NimSdk::SendMsgFrameText(const std::string& outgoing, int64_t seq) {
  std::string text;
  // One allocation for a text message's frame, not one per piece.
  text.reserve(outgoing.size() + 64);
  text += R"({"v":1,"type":"send_msg","seq":)";
  text += std::to_string(seq);
  text += R"(,"msg":{)";
  text += outgoing;
  text += "}}";
  return text;
}

void NimSdk::SendMsgNow(const char* params_json, nim_json_cb cb, const void* user_data,
                        nim_json_cb prg_cb, const void* prg_user_data) {
  std::string outgoing;
  std::shared_ptr<SentMessage> message;
  // A text as the program writes it is read without a tree; any other message is
  // read whole.
  if (!OutgoingMessageReader::Read(params_json, &outgoing, &message)) {
    Json::Value params;
    const bool readable = ParseParams(params_json, &params);
    if (readable && NeedsUpload(params)) {
      worker_.Post([this, params, callback = Callback{cb, user_data},
                    progress = Callback{prg_cb, prg_user_data}]() mutable {
        UploadThenSend(std::move(params), callback, progress);
      });
      return;
    }
    if (!readable || !OutgoingMembers(params, &outgoing)) {
      // Refused: the worker answers it.
      Call(&NimSdk::SendMsg, params_json, cb, user_data);
      return;
    }
    message = std::make_shared<SentMessage>(std::move(params["msg"]));
  }
  {
    std::lock_guard<std::mutex> lock(send_mutex_);
    if (messages_open_) {
      const int64_t seq = next_seq_++;
      Pending pending;
      pending.type = "send_msg";
      pending.message = std::move(message);
      pending.callback = Callback{cb, user_data};
      // Queued before the frame leaves, so the worker notes it before the answer, which
      // wakes the worker for both: one wake-up per message instead of two.
      worker_.PostQuietly(
          [this, seq, generation = link_generation_, pending = std::move(pending)]() mutable {
            AwaitAnswer(seq, generation, std::move(pending));
          });
      link_->Send(SendMsgFrameText(outgoing, seq));
      return;
    }
  }
  // Not logged in: the worker answers it.
  Call(&NimSdk::SendMsg, params_json, cb, user_data);
}

void NimSdk::SendMsg(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  const Json::Value& msg = params["msg"];
  Pending pending;
  pending.type = "send_msg";
  pending.message =
      std::make_shared<SentMessage>(msg.isObject() ? msg : Json::Value(Json::objectValue));
  pending.callback = Callback{cb, user_data};
  std::string outgoing;
  if (!OutgoingMembers(params, &outgoing)) {
    Complete(std::move(pending), 414, Json::Value(Json::objectValue));
    return;
  }
  Issue(std::move(pending), [&outgoing](int64_t seq) { return SendMsgFrameText(outgoing, seq); });
}

void NimSdk::StopSendMsg(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  // Texts leave at once and an upload runs to its end: there is nothing to stop.
  Json::Value result;
  result["client_msg_id"] = params["client_msg_id"];
  Reply(Callback{cb, user_data}, 200, result);
}

void NimSdk::SendCustomNotification(const Json::Value& params, nim_json_cb cb,
                                    const void* user_data) {
  const Json::Value& sysmsg = params["sysmsg"];
  if (!sysmsg.isObject() || !HubFrameReader::IsValidId(sysmsg["to_account"].asString()) ||
      !HubFrameReader::IsValidId(sysmsg["client_msg_id"].asString())) {
    Reply(Callback{cb, user_data}, 414, Json::Value(Json::objectValue));
    return;
  }
  Request("send_sysmsg", params, Json::Value(), Callback{cb, user_data});
}

void NimSdk::QueryMsgLog(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  AnswerFromLog(params, 0, params["anchor_time"].asInt64(), false, Callback{cb, user_data});
}

void NimSdk::QueryMsgLogOnline(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  AnswerFromLog(params, params["from_time"].asInt64(), params["end_time"].asInt64(),
                params["reverse"].asBool(), Callback{cb, user_data});
}

void NimSdk::AnswerFromLog(const Json::Value& params, int64_t from_time, int64_t end_time,
                           bool oldest_first, const Callback& callback) {
  const std::string id = params["id"].asString();
  int limit = params["limit"].asInt();
  Json::Value result;
  result["id"] = id;
  result["to_type"] = params["to_type"].asInt();
  if (id.empty() || limit < 1) {
    Reply(callback, 414, result);
    return;
  }
  result["content"] =
      log_->Query(params["to_type"].asInt(), id, limit, from_time, end_time, oldest_first);
  result["count"] = result["content"].size();
  result["source"] = 0;
  Reply(callback, 200, result);
}

void NimSdk::InsertMsgLog(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  Json::Value msg = params["msg"];
  const std::string talk_id = params["talk_id"].asString();
  Json::Value result;
  result["talk_id"] = talk_id;
  if (!msg.isObject() || talk_id.empty() || msg["client_msg_id"].asString().empty()) {
    Reply(Callback{cb, user_data}, 414, result);
    return;
  }
  result["client_msg_id"] = msg["client_msg_id"];
  // The session's type, when given beside the message, decides where it goes.
  int to_type = params.isMember("to_type") ? params["to_type"].asInt() : msg["to_type"].asInt();
  log_->Add(to_type, talk_id, std::make_shared<const LoggedMessage>(std::move(msg)));
  Reply(Callback{cb, user_data}, 200, result);
}

void NimSdk::BatchRead(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  const std::string id = params["id"].asString();
  int to_type = params["to_type"].asInt();
  int64_t newest = to_type == 0 ? log_->NewestFromPeer(0, id, account_) : 0;
  if (newest > 0 && state_ == State::kLoggedIn) {
    Json::Value fields;
    fields["to_accid"] = id;
    fields["msg_time"] = static_cast<Json::Int64>(newest);
    Request("receipt", fields, Json::Value(), Callback{cb, user_data});
    return;
  }
  Reply(Callback{cb, user_data}, 200, params);
}

void NimSdk::BatchDelete(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  const std::string id = params["id"].asString();
  if (id.empty()) {
    Reply(Callback{cb, user_data}, 414, params);
    return;
  }
  log_->Remove(params["to_type"].asInt(), id);
  Reply(Callback{cb, user_data}, 200, params);
}

void NimSdk::SetSessionTop(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  auto key = std::make_pair(params["to_type"].asInt(), params["id"].asString());
  if (key.second.empty()) {
    Reply(Callback{cb, user_data}, 414, Json::Value(Json::objectValue));
    return;
  }
  bool top = params["top"].asBool();
  if (top) {
    top_sessions_.insert(key);
  } else {
    top_sessions_.erase(key);
  }
  Json::Value result;
  result["code"] = 200;
  result["command"] = "top";
  result["total_unread"] = total_unread_;
  // The whole record, so that pinning leaves the unread count and last message as they are.
  const auto known = known_sessions_.find(key);
  Json::Value& session = result["session"];
  if (known != known_sessions_.end()) {
    session = SessionRecord(known->second);
  }
  session["id"] = key.second;
  session["type"] = key.first;
  session["top"] = top;
  known_sessions_[key] = KnownSession{session, nullptr, Json::Value()};
  Reply(Callback{cb, user_data}, 200, result);
}

void NimSdk::QueryTeamInfoLocal(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  const std::string tid = params["tid"].asString();
  auto found = teams_.find(tid);
  Json::Value result;
  result["tid"] = tid;
  result["info"] = found != teams_.end() ? found->second : Json::Value(Json::objectValue);
  Reply(Callback{cb, user_data}, found != teams_.end() ? 200 : 803, result);
}

void NimSdk::NotServed(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  Reply(Callback{cb, user_data}, 414, params);
}

void NimSdk::SetMute(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  ChangeRelationship(2, "mute", &mute_list_, params, Callback{cb, user_data});
}

void NimSdk::SetBlack(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  ChangeRelationship(1, "black", &black_list_, params, Callback{cb, user_data});
}

void NimSdk::ChangeRelationship(int type, const char* flag, std::set<std::string>* list,
                                const Json::Value& params, const Callback& callback) {
  const std::string accid = Lower(params["accid"].asString());
  if (!HubFrameReader::IsValidId(accid)) {
    Reply(callback, 414, params);
    return;
  }
  bool set = params["set"].asBool();
  if (set) {
    list->insert(accid);
  } else {
    list->erase(accid);
  }
  Json::Value result;
  result["accid"] = accid;
  result["set"] = set;
  Reply(callback, 200, result);
  Json::Value change;
  change["type"] = type;
  change["content"]["accid"] = accid;
  change["content"][flag] = set;
  Notify(kRelationship, 200, change);
}

void NimSdk::GetMuteBlacklist(const Json::Value&, nim_json_cb cb, const void* user_data) {
  Json::Value result;
  result["mute"] = Json::Value(Json::arrayValue);
  result["black"] = Json::Value(Json::arrayValue);
  for (const std::string& accid : mute_list_) {
    Json::Value entry;
    entry["accid"] = accid;
    entry["mute"] = true;
    result["mute"].append(entry);
  }
  for (const std::string& accid : black_list_) {
    Json::Value entry;
    entry["accid"] = accid;
    entry["black"] = true;
    result["black"].append(entry);
  }
  Reply(Callback{cb, user_data}, 200, result);
}

void NimSdk::SetRtsSession(const std::string& session_id, bool open) {
  std::lock_guard<std::mutex> lock(send_mutex_);
  if (open) {
    rts_sessions_.insert(session_id);
  } else {
    rts_sessions_.erase(session_id);
  }
}

bool NimSdk::SendRtsData(const Json::Value& params) {
  const std::string session_id = params["session_id"].asString();
  if (!params["data"].isString()) {
    return false;
  }
  Json::Value fields;
  fields["session_id"] = session_id;
  fields["channel_type"] = params.isMember("channel_type") ? params["channel_type"].asInt() : 1;
  fields["data"] = params["data"];
  if (params["to"].isString() && !params["to"].asString().empty()) {
    fields["to"] = params["to"];
  }
  const std::string frame = FrameText("rts_data", std::move(fields), -1);
  std::lock_guard<std::mutex> lock(send_mutex_);
  if (!link_ || rts_sessions_.count(session_id) == 0) {
    return false;
  }
  link_->Send(frame);
  return true;
}

// The hub answers data only when it refuses it.
void NimSdk::RtsSendData(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  Json::Value result;
  result["session_id"] = params["session_id"].asString();
  Reply(Callback{cb, user_data}, SendRtsData(params) ? 200 : 414, result);
}

// Data goes out at its sender's pace: a hand-off to the worker would add the
// worker's wake-up to the way of every piece of it.
void NimSdk::RtsSendDataNow(const char* params_json, nim_json_cb cb, const void* user_data) {
  Json::Value params;
  if (!ParseParams(params_json, &params) || !SendRtsData(params)) {
    Call(&NimSdk::RtsSendData, params_json, cb, user_data);
    return;
  }
  if (cb != nullptr) {
    Json::Value result;
    result["session_id"] = params["session_id"].asString();
    worker_.Post([this, cb, user_data, result] { Reply(Callback{cb, user_data}, 200, result); });
  }
}
