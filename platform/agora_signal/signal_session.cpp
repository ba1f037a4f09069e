/*
 * Runs one signalling login over a hub transport that is replaced on each connection attempt.
 * Requests are checked, numbered and sent while online; a refused one is answered by a callback or
 * a log line. Frames come back through OnFrame, which looks up a reader by type, lets it update
 * the state under mutex_ and then runs the callbacks it gathered. mutex_ is not recursive, so
 * handlers are called without it, and code that holds it must not call IsOnline, Handler or
 * GoOffline. A generation number separates the current connection from earlier ones.
 */
#include "platform/agora_signal/signal_session.h"

#include <QJsonArray>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "platform/agora_signal/signal_callback_thread.h"
#include "platform/hub_link/hub_link.h"

namespace agora_sdk_win {
namespace {

constexpr int kCodeLoginRefused = 206;
constexpr int kHubLoginRefused = 302;
constexpr int kClientTypePc = 4;
constexpr char kFamily[] = "sig";

// Works byte by byte, and the unsigned char matters: std::tolower is undefined for negative
// values, which bytes of 0x80 and above would be where char is signed.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Refuses control bytes as well as empty and overlong ids. Taking the byte as unsigned lets UTF-8
// letters pass, since their bytes are 0x80 and above and not negative numbers below 0x20.
bool IsId(const std::string& id) {
  return !id.empty() && id.size() <= kMaxIdBytes &&
         std::none_of(id.begin(), id.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool IsText(const std::string& text) { return text.size() <= kMaxTextBytes; }

// The size goes along so that a zero byte inside the text does not cut it short.
QString Json(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

// The callbacks of the frame that this thread handles now, and whose they are.
struct FrameCallbacks {
  const void* session = nullptr;
  std::vector<std::function<void(ICallBack& handler)>>* calls = nullptr;
};
// Set only while OnFrame reads a frame. Being per thread, it leaves requests made meanwhile on
// other threads to the queue, and the session pointer keeps another session's callbacks out of
// this one's list.
thread_local FrameCallbacks frame_callbacks;

}  // namespace

// The session does not own the handler. Replacing it does not wait for a callback that is already
// running with the old one.
void SignalSession::SetHandler(ICallBack* handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = handler;
}

ICallBack* SignalSession::Handler() {
  std::lock_guard<std::mutex> lock(mutex_);
  return handler_;
}

// Takes no lock on mutex_, so it may be called with the mutex held, as Login and Send do. The call
// has to own copies of what it uses, because it runs after the caller has returned.
void SignalSession::Callback(std::function<void(ICallBack& handler)> call) {
  if (frame_callbacks.session == this) {
    frame_callbacks.calls->push_back(std::move(call));
    return;
  }
  // A weak pointer keeps a queued callback from prolonging the session's life; if the session is
  // gone by then, the call is dropped.
  std::weak_ptr<SignalSession> weak = weak_from_this();
  posted_callbacks_.fetch_add(1);
  SignalCallbackThread::Post([weak, call = std::move(call)] {
    if (auto self = weak.lock()) {
      // Counted down before the call, so the counter covers only callbacks that still wait. It
      // goes down without a handler too, or later frames would take the queue for ever.
      self->posted_callbacks_.fetch_sub(1);
      if (ICallBack* handler = self->Handler()) {
        call(*handler);
      }
    }
  });
}

// Log lines travel as callbacks, so they keep their place among the other events and are lost when
// no handler is set.
void SignalSession::Log(const std::string& text) {
  Callback([text](ICallBack& handler) { handler.onLog(text.data(), text.size()); });
}

void SignalSession::Login(const std::string& account, const std::string& token) {
  // Held to the end, so of two logins at once the second finds kPending and is answered with
  // kCodeRepeatLogin.
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::kOffline) {
    Callback([](ICallBack& handler) { handler.onLoginFailed(kCodeRepeatLogin); });
    return;
  }
  if (!IsId(account) || !IsText(token) || token.empty()) {
    Log("login refused: the account or token is not one the hub takes");
    Callback([](ICallBack& handler) { handler.onLoginFailed(kCodeBadArgument); });
    return;
  }
  // Kept in lower case, as OnInviteReceived compares against it: a login as "Ann" is stored as
  // "ann". The token is kept as well, for the login after a lost link.
  account_ = Lower(account);
  token_ = token;
  logout_asked_ = false;
  if (!ConnectLocked()) {
    Log("login failed: no hub to reach");
    Callback([](ICallBack& handler) { handler.onLoginFailed(kCodeNetwork); });
  }
}

// The caller holds mutex_. The account and token must be stored before the call, as the login
// frame is built from them.
bool SignalSession::ConnectLocked() {
  std::weak_ptr<SignalSession> weak = weak_from_this();
  // Each attempt gets its own number, which the two lambdas carry. If this one is 4 and GoOffline
  // moves the count to 5, a late frame of connection 4 no longer matches and is ignored.
  const uint64_t generation = ++generation_;
  transport_ = SignalTransport::Open(
      [weak, generation](const std::string& frame) {
        if (auto self = weak.lock(); self && self->IsCurrent(generation)) {
          self->OnFrame(frame);
        }
      },
      [weak, generation](int close_code) {
        if (auto self = weak.lock(); self && self->IsCurrent(generation)) {
          self->OnClosed(close_code);
        }
      });
  if (!transport_) {
    state_ = State::kOffline;
    return false;
  }
  // A frame that comes in early on another thread waits in IsCurrent for mutex_, so it is not read
  // before this state is set. Outside the lock, any state but kOffline means that transport_ is
  // set; Send and GoOffline rely on it.
  state_ = State::kPending;
  transport_->Send(SignalFrame::Make("login", next_seq_++,
                                     {{"account", Json(account_)},
                                      {"token", Json(token_)},
                                      {"family", kFamily},
                                      {"client_type", kClientTypePc}}));
  return true;
}

void SignalSession::Logout() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ == State::kOnline) {
      // Tells OnClosed that a link closing from now on completes the logout and is no loss to
      // recover from. The state stays kOnline until the answer or the close arrives.
      logout_asked_ = true;
      transport_->Send(SignalFrame::Make("logout", next_seq_++, {}));
      return;
    }
    if (state_ != State::kPending) {
      return;
    }
  }
  // A login under way, or a lost link's attempt to come back, ends here.
  GoOffline(0);
}

bool SignalSession::IsOnline() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ == State::kOnline;
}

// The refuse function runs with mutex_ held, so it may call Callback or Log but nothing that
// locks.
bool SignalSession::Send(const char* type, QJsonObject fields,
                         const std::function<void(int code)>& refuse) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::kOnline) {
    refuse(kCodeNotOnline);
    return false;
  }
  // Numbering and sending under one lock keeps the sequence numbers in the order of the frames
  // sent, even with several calling threads.
  transport_->Send(SignalFrame::Make(type, next_seq_++, std::move(fields)));
  return true;
}

void SignalSession::JoinChannel(const std::string& channel) {
  // Capturing this is enough here, since refuse is called before JoinChannel returns. The inner
  // lambda runs later and so holds its own copy of the name.
  auto refuse = [this, channel](int code) {
    Callback([channel, code](ICallBack& handler) {
      handler.onChannelJoinFailed(channel.data(), channel.size(), code);
    });
  };
  if (!IsId(channel)) {
    Log("channel join refused: the channel name is not one the hub takes");
    refuse(kCodeBadArgument);
    return;
  }
  Send("sig_channel_join", {{"channel", Json(channel)}}, refuse);
}

void SignalSession::LeaveChannel(const std::string& channel) {
  // A leave has no failure event of its own: onChannelLeaved reports it with a code other than 0.
  auto refuse = [this, channel](int code) {
    Callback([channel, code](ICallBack& handler) {
      handler.onChannelLeaved(channel.data(), channel.size(), code);
    });
  };
  if (!IsId(channel)) {
    refuse(kCodeBadArgument);
    return;
  }
  Send("sig_channel_leave", {{"channel", Json(channel)}}, refuse);
}

void SignalSession::Invite(const std::string& channel, const std::string& account,
                           const std::string& extra) {
  // Hands the extra text back with the failure. The uid is given as 0, because an invitation is
  // addressed by account alone.
  auto refuse = [this, channel, account, extra](int code) {
    Callback([channel, account, extra, code](ICallBack& handler) {
      handler.onInviteFailed(channel.data(), channel.size(), account.data(), account.size(), 0,
                             code, extra.data(), extra.size());
    });
  };
  if (!IsId(channel) || !IsId(account) || !IsText(extra)) {
    Log("invitation refused: a channel, account or extra text the hub does not take");
    refuse(kCodeBadArgument);
    return;
  }
  Send("sig_invite", {{"channel", Json(channel)}, {"to", Json(account)}, {"extra", Json(extra)}},
       refuse);
}

// No callback tells the application that an answer failed; a refusal here, like one from the hub
// in OnAnswerResult, ends as a log line.
void SignalSession::Answer(const char* type, const std::string& channel, const std::string& account,
                           uint32_t uid, const std::string& extra) {
  auto refuse = [this, type](int code) {
    Log(std::string(type) + " not sent: code " + std::to_string(code));
  };
  if (!IsId(channel) || !IsId(account) || !IsText(extra)) {
    refuse(kCodeBadArgument);
    return;
  }
  Send(type,
       {{"channel", Json(channel)},
        {"to", Json(account)},
        {"uid", static_cast<double>(uid)},
        {"extra", Json(extra)}},
       refuse);
}

void SignalSession::EndInvite(const std::string& channel, const std::string& account,
                              uint32_t uid) {
  auto refuse = [this](int code) { Log("sig_invite_end not sent: code " + std::to_string(code)); };
  if (!IsId(channel) || !IsId(account)) {
    refuse(kCodeBadArgument);
    return;
  }
  Send("sig_invite_end",
       {{"channel", Json(channel)}, {"to", Json(account)}, {"uid", static_cast<double>(uid)}},
       refuse);
}

void SignalSession::SendInstant(const std::string& account, uint32_t uid, const std::string& text,
                                const std::string& message_id) {
  auto refuse = [this, message_id](int code) {
    Callback([message_id, code](ICallBack& handler) {
      handler.onMessageSendError(message_id.data(), message_id.size(), code);
    });
  };
  // Only the length of the message id is checked. An empty one is allowed, and the failure
  // callback then carries an empty id.
  if (!IsId(account) || !IsText(text) || message_id.size() > kMaxIdBytes) {
    Log("instant message refused: an account or text the hub does not take");
    refuse(kCodeBadArgument);
    return;
  }
  Send("sig_instant_msg",
       {{"to", Json(account)},
        {"uid", static_cast<double>(uid)},
        {"msg", Json(text)},
        {"msg_id", Json(message_id)}},
       refuse);
}

void SignalSession::SendChannel(const std::string& channel, const std::string& text,
                                const std::string& message_id) {
  auto refuse = [this, message_id](int code) {
    Callback([message_id, code](ICallBack& handler) {
      handler.onMessageSendError(message_id.data(), message_id.size(), code);
    });
  };
  if (!IsId(channel) || !IsText(text) || message_id.size() > kMaxIdBytes) {
    Log("channel message refused: a channel or text the hub does not take");
    refuse(kCodeBadArgument);
    return;
  }
  Send("sig_channel_msg",
       {{"channel", Json(channel)}, {"msg", Json(text)}, {"msg_id", Json(message_id)}}, refuse);
}

// Frames in, on the callback thread.

bool SignalSession::IsCurrent(uint64_t generation) {
  // The lock is released before the frame is read, so a logout can still slip in between. Readers
  // that depend on the state look at it again under the lock.
  std::lock_guard<std::mutex> lock(mutex_);
  return generation == generation_;
}

void SignalSession::OnFrame(const std::string& text) {
  std::vector<std::function<void(ICallBack & handler)>> calls;
  // Put back afterwards, so that a frame read within another one leaves the outer collection as it
  // was.
  const FrameCallbacks outer = frame_callbacks;
  frame_callbacks = FrameCallbacks{this, &calls};
  ReadFrame(text);
  frame_callbacks = outer;
  // Keeps the order of events. If an application thread has posted A and this frame gives B,
  // running B at once would overtake A, so B goes into the queue behind it.
  if (posted_callbacks_.load() > 0) {
    for (auto& call : calls) {
      Callback(std::move(call));
    }
    return;
  }
  for (const auto& call : calls) {
    // Fetched anew for each call, because an earlier callback of the same frame may have replaced
    // or cleared the handler. No lock is held during the call, so a handler may make requests.
    if (ICallBack* handler = Handler()) {
      call(*handler);
    }
  }
}

void SignalSession::ReadFrame(const std::string& text) {
  using Reader = std::function<void(SignalSession & self, const SignalFrame& frame)>;
  // Built once and shared by the sessions, hence the self argument. A new frame type needs an
  // entry here, or it is dropped as unknown.
  static const std::map<std::string, Reader> kReaders = {
      {"login_result", &SignalSession::OnLoginResult},
      {"kickout", [](SignalSession& self, const SignalFrame&) { self.GoOffline(kCodeKickedOut); }},
      {"logout_result", [](SignalSession& self, const SignalFrame&) { self.GoOffline(0); }},
      {"sig_channel_join_result",
       [](SignalSession& self, const SignalFrame& frame) { self.OnChannelResult(frame, true); }},
      {"sig_channel_leave_result",
       [](SignalSession& self, const SignalFrame& frame) { self.OnChannelResult(frame, false); }},
      {"sig_user_joined",
       [](SignalSession& self, const SignalFrame& frame) { self.OnMember(frame, true); }},
      {"sig_user_left",
       [](SignalSession& self, const SignalFrame& frame) { self.OnMember(frame, false); }},
      {"sig_channel_msg", &SignalSession::OnChannelMessage},
      {"sig_instant_msg", &SignalSession::OnInstantMessage},
      {"sig_msg_result", &SignalSession::OnMessageResult},
      {"sig_invite_received", &SignalSession::OnInviteReceived},
      {"sig_invite_result", &SignalSession::OnInviteResult},
      {"sig_invite_accepted", &SignalSession::OnInviteAnswer},
      {"sig_invite_refused", &SignalSession::OnInviteAnswer},
      {"sig_invite_ended", &SignalSession::OnInviteAnswer},
      {"sig_invite_end_result", &SignalSession::OnInviteEndResult},
      {"sig_invite_answer_result", &SignalSession::OnAnswerResult},
      {"error", &SignalSession::OnError},
  };
  const std::optional<SignalFrame> frame = SignalFrame::Parse(text);
  if (!frame) {
    Log("dropped a hub frame that is not a frame of this protocol");
    return;
  }
  const auto reader = kReaders.find(frame->Type());
  if (reader == kReaders.end()) {
    Dropped(*frame, "unknown frame type");
    return;
  }
  reader->second(*this, *frame);
}

void SignalSession::Dropped(const SignalFrame& frame, const char* why) {
  // Parse sets no limit on the type, so it is cut to 64 bytes before it goes into the log.
  Log("dropped a hub frame " + frame.Type().substr(0, kMaxIdBytes) + ": " + why);
}

void SignalSession::OnLoginResult(const SignalFrame& frame) {
  const std::optional<int> code = frame.Int("code");
  if (!code) {
    Dropped(frame, "no code");
    return;
  }
  bool reconnected;
  uint32_t uid = 0;
  std::vector<std::string> rejoin;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A result that comes when no login is pending, such as a second one, changes nothing.
    if (state_ != State::kPending) {
      return;
    }
    // Says that this login was an attempt to come back, not that it succeeded; the code decides
    // that below.
    reconnected = reconnecting_;
    if (*code == hub::kHubOk) {
      state_ = State::kOnline;
      uid_ = frame.Uid("uid").value_or(0);
      uid = uid_;
      reconnecting_ = false;
      rejoin.swap(rejoin_);
      // Sent under the lock that made the state kOnline, so the rejoins go out ahead of requests
      // from other threads. Their results fill channels_ again through OnChannelResult.
      for (const std::string& channel : rejoin) {
        transport_->Send(
            SignalFrame::Make("sig_channel_join", next_seq_++, {{"channel", Json(channel)}}));
      }
    }
  }
  if (*code != hub::kHubOk) {
    // The -1 keeps GoOffline from reporting a logout, as the right event is chosen here. Going
    // offline first lets a handler log in again from within that event.
    GoOffline(-1);
    // A hub code of 302 reaches the application as 206, and any other refusal as the network code
    // 201. After a lost link neither is used: the application was logged in, so it gets onLogout
    // with 102.
    const int reported = *code == kHubLoginRefused ? kCodeLoginRefused : kCodeNetwork;
    if (reconnected) {
      Callback([](ICallBack& handler) { handler.onLogout(kCodeLostConnection); });
    } else {
      Callback([reported](ICallBack& handler) { handler.onLoginFailed(reported); });
    }
    return;
  }
  if (reconnected) {
    Callback([](ICallBack& handler) { handler.onReconnected(0); });
  } else {
    Callback([uid](ICallBack& handler) { handler.onLoginSuccess(uid, 0); });
  }
}

void SignalSession::OnClosed(int /*close_code*/) {
  std::unique_lock<std::mutex> lock(mutex_);
  const State was = state_;
  const bool reconnecting = reconnecting_;
  // Only a link lost while online is retried. Should the new one fail while still kPending, the
  // branch below ends the session, so there is no second attempt.
  if (was == State::kOnline && !logout_asked_) {
    // One attempt to come back, into the channels this side was in.
    rejoin_.clear();
    // With channels a and b joined, rejoin_ becomes a, b and channels_ is emptied, so membership
    // is taken from the hub's new answers and not from the old link.
    for (const auto& channel : channels_) {
      rejoin_.push_back(channel.first);
    }
    channels_.clear();
    // Moved out first, because ConnectLocked overwrites transport_. The old link is closed once
    // the lock is released.
    std::unique_ptr<SignalTransport> lost = std::move(transport_);
    // Also raises the generation, which silences what the old link still delivers. On failure the
    // state is already kOffline, and onLogout follows onReconnecting below.
    reconnecting_ = ConnectLocked();
    const bool connected = reconnecting_;
    lock.unlock();
    lost->Close();
    Callback([](ICallBack& handler) { handler.onReconnecting(1); });
    if (!connected) {
      Callback([](ICallBack& handler) { handler.onLogout(kCodeLostConnection); });
    }
    return;
  }
  lock.unlock();
  // A close during login is a failed first login or a failed return, and reconnecting, read before
  // GoOffline clears it, tells which.
  if (was == State::kPending) {
    GoOffline(-1);
    if (reconnecting) {
      Callback([](ICallBack& handler) { handler.onLogout(kCodeLostConnection); });
    } else {
      Callback([](ICallBack& handler) { handler.onLoginFailed(kCodeNetwork); });
    }
  } else if (was == State::kOnline) {
    // The link closed after a logout was asked for, which counts as a normal logout with code 0
    // even if no logout_result came.
    GoOffline(0);
  }
}

void SignalSession::GoOffline(int logout_code) {
  std::unique_ptr<SignalTransport> transport;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Of two calls at once only the first gets past this check, so the transport is closed once
    // and the logout reported once.
    if (state_ == State::kOffline) {
      return;
    }
    state_ = State::kOffline;
    reconnecting_ = false;
    rejoin_.clear();
    channels_.clear();
    transport = std::move(transport_);
    // Frames and the close notice of the link that ends here no longer match and are ignored.
    ++generation_;
  }
  // The link is closed off its own thread: here the callback thread or the caller's.
  transport->Close();
  if (logout_code >= 0) {
    Callback([logout_code](ICallBack& handler) { handler.onLogout(logout_code); });
  }
}

void SignalSession::OnChannelResult(const SignalFrame& frame, bool joined) {
  const auto code = frame.Int("code");
  const auto channel = frame.Id("channel");
  if (!code || !channel) {
    Dropped(frame, "no code or channel");
    return;
  }
  const std::string name = *channel;
  // Success is reported as 0, whatever number the hub uses for it; other codes pass through
  // unchanged.
  const int result = *code == hub::kHubOk ? 0 : *code;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (joined && result == 0) {
      std::set<std::string>& members = channels_[name];
      // A join result replaces the whole member list, so a repeated one leaves no stale names.
      // This side is added even if the hub does not list it.
      members = {account_};
      for (const QJsonValue& member : frame.Object().value("members").toArray()) {
        const std::string account = member.toString().toStdString();
        // An entry that is not a string turns into an empty text and is skipped here, without
        // losing the rest of the list.
        if (IsId(account)) {
          members.insert(account);
        }
      }
    } else if (!joined) {
      // A leave result removes the channel whatever its code, so later messages from it are
      // dropped. A failed join leaves the map untouched.
      channels_.erase(name);
    }
  }
  if (joined && result == 0) {
    Callback([name](ICallBack& handler) { handler.onChannelJoined(name.data(), name.size()); });
  } else if (joined) {
    Callback([name, result](ICallBack& handler) {
      handler.onChannelJoinFailed(name.data(), name.size(), result);
    });
  } else {
    Callback([name, result](ICallBack& handler) {
      handler.onChannelLeaved(name.data(), name.size(), result);
    });
  }
}

void SignalSession::OnMember(const SignalFrame& frame, bool joined) {
  const auto channel = frame.Id("channel");
  const auto account = frame.Id("account");
  const uint32_t uid = frame.Uid("uid").value_or(0);
  if (!channel || !account) {
    Dropped(frame, "no channel or account");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto members = channels_.find(*channel);
    // Joins and leaves count only for a channel with a successful join result; otherwise a stray
    // frame could create an entry that OnChannelMessage would accept.
    if (members == channels_.end()) {
      Dropped(frame, "a channel this side is not in");
      return;
    }
    if (joined) {
      members->second.insert(*account);
    } else {
      members->second.erase(*account);
    }
  }
  const std::string who = *account;
  if (joined) {
    Callback([who, uid](ICallBack& handler) {
      handler.onChannelUserJoined(who.data(), who.size(), uid);
    });
  } else {
    Callback([who, uid](ICallBack& handler) {
      handler.onChannelUserLeaved(who.data(), who.size(), uid);
    });
  }
}

void SignalSession::OnChannelMessage(const SignalFrame& frame) {
  const auto channel = frame.Id("channel");
  const auto from = frame.Id("from_id");
  const auto text = frame.Text("msg");
  const uint32_t uid = frame.Uid("uid").value_or(0);
  if (!channel || !from || !text) {
    Dropped(frame, "a channel, sender or text missing or over its limit");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto members = channels_.find(*channel);
    // The sender must be in the member list that OnChannelResult and OnMember keep, so the order
    // of the frames matters: a message read before its sender's join is dropped.
    if (members == channels_.end() || members->second.count(*from) == 0) {
      Dropped(frame, "a sender who is not in the channel");
      return;
    }
  }
  // The copies live in the lambda because the frame is gone when it runs. The handler gets
  // pointers into them that hold only during the call.
  Callback([channel = *channel, from = *from, uid, text = *text](ICallBack& handler) {
    handler.onMessageChannelReceive(channel.data(), channel.size(), from.data(), from.size(), uid,
                                    text.data(), text.size());
  });
}

void SignalSession::OnInstantMessage(const SignalFrame& frame) {
  const auto from = frame.Id("from_id");
  const auto text = frame.Text("msg");
  const uint32_t uid = frame.Uid("uid").value_or(0);
  if (!from || !text) {
    Dropped(frame, "a sender or text missing or over its limit");
    return;
  }
  Callback([from = *from, uid, text = *text](ICallBack& handler) {
    handler.onMessageInstantReceive(from.data(), from.size(), uid, text.data(), text.size());
  });
}

void SignalSession::OnMessageResult(const SignalFrame& frame) {
  const auto code = frame.Int("code");
  // Read as Text and not as Id so that an id of 65 bytes reaches the check below and is dropped,
  // where Id would have turned it into an empty one.
  const std::string message_id = frame.Text("msg_id").value_or(std::string());
  if (!code || message_id.size() > kMaxIdBytes) {
    Dropped(frame, "no code");
    return;
  }
  if (*code == hub::kHubOk) {
    Callback([message_id](ICallBack& handler) {
      handler.onMessageSendSuccess(message_id.data(), message_id.size());
    });
  } else {
    Callback([message_id, code = *code](ICallBack& handler) {
      handler.onMessageSendError(message_id.data(), message_id.size(), code);
    });
  }
}

void SignalSession::OnInviteReceived(const SignalFrame& frame) {
  const auto channel = frame.Id("channel");
  const auto from = frame.Id("from_id");
  const auto to = frame.Id("to");
  const auto extra = frame.Text("extra");
  const uint32_t uid = frame.Uid("uid").value_or(0);
  if (!channel || !from || !to || !extra) {
    Dropped(frame, "a channel, account or extra text missing or over its limit");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The stored account is in lower case, so an invitation to "Ann" has to be lowered before it
    // matches "ann".
    if (Lower(*to) != account_) {
      Dropped(frame, "an invitation for another account");
      return;
    }
  }
  Callback([channel = *channel, from = *from, uid, extra = *extra](ICallBack& handler) {
    handler.onInviteReceived(channel.data(), channel.size(), from.data(), from.size(), uid,
                             extra.data(), extra.size());
  });
}

void SignalSession::OnInviteResult(const SignalFrame& frame) {
  const auto code = frame.Int("code");
  const auto channel = frame.Id("channel");
  const auto to = frame.Id("to");
  // Optional, unlike the other fields, since only the failure callback uses it.
  const std::string extra = frame.Text("extra").value_or(std::string());
  if (!code || !channel || !to) {
    Dropped(frame, "no code, channel or account");
    return;
  }
  if (*code == hub::kHubOk) {
    Callback([channel = *channel, to = *to](ICallBack& handler) {
      handler.onInviteReceivedByPeer(channel.data(), channel.size(), to.data(), to.size(), 0);
    });
    return;
  }
  Callback([channel = *channel, to = *to, code = *code, extra](ICallBack& handler) {
    handler.onInviteFailed(channel.data(), channel.size(), to.data(), to.size(), 0, code,
                           extra.data(), extra.size());
  });
}

void SignalSession::OnInviteAnswer(const SignalFrame& frame) {
  const auto channel = frame.Id("channel");
  const auto from = frame.Id("from_id");
  const auto extra = frame.Text("extra");
  const uint32_t uid = frame.Uid("uid").value_or(0);
  if (!channel || !from || !extra) {
    Dropped(frame, "a channel, account or extra text missing or over its limit");
    return;
  }
  using Event =
      void (ICallBack::*)(const char*, size_t, const char*, size_t, uint32_t, const char*, size_t);
  // The three events share one signature, so a member pointer picks the callback. The last case
  // needs no test of its own, as kReaders sends only accepted, refused and ended frames here.
  const Event event = frame.Type() == "sig_invite_accepted"  ? &ICallBack::onInviteAcceptedByPeer
                      : frame.Type() == "sig_invite_refused" ? &ICallBack::onInviteRefusedByPeer
                                                             : &ICallBack::onInviteEndByPeer;
  Callback([event, channel = *channel, from = *from, uid, extra = *extra](ICallBack& handler) {
    (handler.*event)(channel.data(), channel.size(), from.data(), from.size(), uid, extra.data(),
                     extra.size());
  });
}

void SignalSession::OnInviteEndResult(const SignalFrame& frame) {
  const auto code = frame.Int("code");
  const auto channel = frame.Id("channel");
  const auto to = frame.Id("to");
  if (!code || !channel || !to) {
    Dropped(frame, "no code, channel or account");
    return;
  }
  // The application hears only of success, through onInviteEndByMyself; a refusal is just logged.
  if (*code != hub::kHubOk) {
    Log("invitation end refused by the hub: code " + std::to_string(*code));
    return;
  }
  Callback([channel = *channel, to = *to](ICallBack& handler) {
    handler.onInviteEndByMyself(channel.data(), channel.size(), to.data(), to.size(), 0);
  });
}

void SignalSession::OnAnswerResult(const SignalFrame& frame) {
  const auto code = frame.Int("code");
  if (code && *code != hub::kHubOk) {
    Log("invitation answer refused by the hub: code " + std::to_string(*code));
  }
}

void SignalSession::OnError(const SignalFrame& frame) {
  // A missing, empty or overlong field leaves a gap in the log line and does not drop the report.
  const std::string ref_type = frame.Id("ref_type").value_or(std::string());
  const std::string reason = frame.Id("reason").value_or(std::string());
  Log("the hub refused a " + ref_type + " frame: " + reason);
}

}  // namespace agora_sdk_win
