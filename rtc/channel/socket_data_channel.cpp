/*
 * Keeps one WebSocket connection going for the current join. JoinChannel posts a ConnectionTask
 * whose Run occupies the WebSocket thread; OnMessage waits for the greeting, which opens SendData,
 * starts the pings and reports 0. OnClose after a greeting starts the repeated reconnection, while
 * a close before the first greeting reports -1. Generation numbers tie this together: events count
 * when the running generation equals the latest one, and sending needs the greeted generation to
 * equal it too.
 */
#include "rtc/channel/socket_data_channel.h"

#include <json/value.h>

#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "foundation/styled_json.h"
#include "foundation/task_post.h"
#include "rtc/channel/channel_type.h"
#include "service/websocket/web_socket_client.h"

namespace {

constexpr int kGreetingType = 1;

// A refusing server is tried every 3 s for as long as the lesson lasts: the
// first attempts are logged, then one in twenty.
bool WorthLogging(int attempt) { return attempt <= 3 || attempt % 20 == 0; }

}  // namespace

SocketDataChannel::SocketDataChannel(bool is_creator)
    : BaseDataChannel(is_creator, kMaxTextBytes), client_(WebSocketClient::GetInstance()) {}

SocketDataChannel::~SocketDataChannel() {
  StopTimers();
  ReplaceRegistrations({});
  // A channel replaced without leaving must not leave its connection blocking
  // the WebSocket task thread for the next one.
  if (joined_) {
    client_->Stop();
  }
}

void SocketDataChannel::JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback& callback) {
  // The new generation first: from here on the old connection's events are stale.
  const uint64_t generation = ++generation_;
  connected_generation_ = 0;
  SetJoinInfo(info);
  client_->Stop();
  StopTimers();
  // No endpoint means no connection: the callback is neither stored nor called.
  if (info.websocket.base_url.empty()) {
    joined_ = false;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(url_mutex_);
    // The channel id follows base_url directly, so base_url must bring its own separator: base B/,
    // channel 12 and user 7 give B/12/7.
    url_ = info.websocket.base_url + info.channel_id + "/" + info.websocket.user_id;
  }
  joined_ = true;
  reconnect_attempts_ = 0;
  SetJoinCallback(callback);
  ReplaceRegistrations(
      {client_->AddCloseCallback(Bind([this] { OnClose(); })),
       client_->AddMessageCallback(Bind([this](const std::string& text) { OnMessage(text); }))});
  PostTask(kThreadWebsocket, ConnectionTask(generation, false));
}

void SocketDataChannel::Rejoin(const DataJoinCallback& /*callback*/) {}

void SocketDataChannel::LeaveChannel(const DataJoinCallback& /*callback*/) {
  // Both flags are cleared before Stop, so a close that follows finds no greeted connection and
  // schedules no reconnection.
  connected_generation_ = 0;
  joined_ = false;
  StopTimers();
  client_->Stop();
}

void SocketDataChannel::SendData(const std::string& text) {
  // Read once, so both comparisons judge the same value even if a close resets it meanwhile.
  const uint64_t connected = connected_generation_;
  if (connected == 0 || connected != generation_ || !FitsLimit(text)) {
    return;
  }
  client_->Send(CommandMessage(text, JoinInfo().websocket.user_id));
}

void SocketDataChannel::SendControl(const std::string& /*target*/, const std::string& /*text*/) {}

std::string SocketDataChannel::GetChannelId() { return JoinInfo().channel_id; }

int SocketDataChannel::GetChannelType() { return kChannelWebSocket; }

std::string SocketDataChannel::CommandMessage(const std::string& text, const std::string& user_id) {
  Json::Value message(Json::objectValue);
  message["msg"] = text;
  message["type"] = "0";
  message["userId"] = user_id;
  return StyledJsonText(message);
}

bool SocketDataChannel::IsGreeting(const std::string& text, const std::string& user_id) {
  Json::Value root;
  if (!ParseJson(text, &root) || !root.isObject()) {
    return false;
  }
  const Json::Value& type = root["type"];
  const Json::Value& user = root["userId"];
  // Checked before the conversions: a text "1" or a true is no greeting type, and a user that is a
  // number or an object does not reach asString. A missing user converts to an empty text.
  const bool numeric_type = type.isInt() && !type.isBool();
  const bool text_user = user.isNull() || user.isString();
  return numeric_type && type.asInt() == kGreetingType && text_user && user.asString() == user_id;
}

StdClosure SocketDataChannel::ConnectionTask(uint64_t generation, bool reconnect) {
  // The channel is held only while the connection is prepared, not while it
  // runs: a channel replaced meanwhile is freed and stops its connection.
  return [weak = weak_from_this(), client = client_, generation, reconnect] {
    std::string url;
    // The strong reference ends with this block, before the blocking Run; client is captured
    // separately so that Run needs no channel.
    if (const auto self = std::static_pointer_cast<SocketDataChannel>(weak.lock())) {
      url = self->PrepareConnection(generation, reconnect);
    }
    if (!url.empty()) {
      client->Run(url, std::string());
    }
  };
}

std::string SocketDataChannel::PrepareConnection(uint64_t generation, bool reconnect) {
  if (generation != generation_) {
    return std::string();
  }
  if (!joined_) {
    // Left before the connection began: the join ends here.
    ReportLoss();
    return std::string();
  }
  if (reconnect) {
    const int attempt = ++reconnect_attempts_;
    if (WorthLogging(attempt)) {
      LOG_LINE(LV_INF, u"SocketDataChannel: reconnect attempt {0} to channel {1}")
          .AppendInt64(attempt)
          .AppendString(JoinInfo().channel_id);
    }
  }
  // Set just before the connection starts, so that its messages and its close are matched to this
  // generation.
  running_generation_ = generation;
  std::lock_guard<std::mutex> lock(url_mutex_);
  return url_;
}

bool SocketDataChannel::IsCurrent() const { return running_generation_ == generation_; }

void SocketDataChannel::OnMessage(const std::string& text) {
  if (!IsCurrent() || !joined_) {
    // A connection that began just as its join was replaced or left.
    LOG_LINE(LV_INF, u"SocketDataChannel: message on a stale connection, stopping it");
    client_->Stop();
    return;
  }
  // After the greeting, incoming texts are ignored, a repeated greeting included.
  if (connected_generation_ != 0 || !IsGreeting(text, JoinInfo().websocket.user_id)) {
    return;
  }
  connected_generation_ = running_generation_.load();
  reconnect_attempts_ = 0;
  StartHeartbeat();
  if (const DataJoinCallback callback = TakeJoinCallback()) {
    callback(JoinInfo().channel_id, 0);
  }
}

void SocketDataChannel::OnClose() {
  const uint64_t generation = running_generation_;
  if (generation != generation_) {
    return;
  }
  // The exchange lets one close per greeted connection start the timer. Failed attempts find 0
  // here and add no second timer; the repeating one goes on until a greeting, a leave or a new
  // join stops it.
  if (connected_generation_.exchange(0) == generation && joined_) {
    ScheduleReconnection(generation);
  }
  // After a greeting the callback has already been taken, so this reports nothing.
  ReportLoss();
}

void SocketDataChannel::ReportLoss() {
  if (const DataJoinCallback callback = TakeJoinCallback()) {
    callback(JoinInfo().channel_id, -1);
  }
}

void SocketDataChannel::StartHeartbeat() {
  // Also ends the reconnection timer, which has done its work once the greeting arrives.
  StopTimers();
  // Copied to a local so the closure holds the client and not this channel.
  WebSocketClient* client = client_;
  PostRepeatedTask(kThreadHeartbeat,
                   heartbeat_flag_.ToWeakCallback(StdClosure([client] { client->SendPing(); })),
                   kPingIntervalUs);
}

void SocketDataChannel::ScheduleReconnection(uint64_t generation) {
  StopTimers();
  PostRepeatedTask(kThreadWebsocket,
                   reconnect_flag_.ToWeakCallback(ConnectionTask(generation, true)),
                   kReconnectIntervalUs);
}

void SocketDataChannel::StopTimers() {
  heartbeat_flag_.Cancel();
  reconnect_flag_.Cancel();
}

void SocketDataChannel::ReplaceRegistrations(std::vector<ObserverRemover> fresh) {
  {
    std::lock_guard<std::mutex> lock(registration_mutex_);
    registrations_.swap(fresh);
  }
  // After the swap, fresh holds the old removers; they run outside the lock.
  for (const ObserverRemover& remover : fresh) {
    remover();
  }
}
