/*
 * Stands in for the surroundings of the call controller: one type for the vendors, channels and
 * clock, one for the hooks to the service and the user interface. They write down requests and
 * keep callbacks, so the answers to joins, session starts, start requests and token requests come
 * when a test gives them. A callback is there only after its request was made, and a newer request
 * replaces it, except in the list of session starts. Queued Qt signals move when Flush runs, which
 * AnswerJoins and Advance do themselves.
 */
#pragma once

#include <QCoreApplication>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "call/call_hooks.h"
#include "call/call_services.h"

// The vendors, channels and clock of a test: requests are written down as
// lines ("invite chan s_a"), answers come when the test gives them, and time
// moves only when the test advances it.
class FakeCallServices : public CallServices {
public:
  void StartRts(const std::string& peer, const std::string&, RtsStartCallback callback) override {
    Add("start_rts " + peer);
    rts_starts.push_back(callback);
  }
  void AckRts(const std::string& session_id, bool accept, CodeCallback callback) override {
    Add(std::string(accept ? "accept_rts " : "refuse_rts ") + session_id);
    ack = callback;
  }
  void HangupRts(const std::string& session_id) override { Add("hangup_rts " + session_id); }
  void ControlRts(const std::string& session_id, const std::string& text) override {
    Add("control_rts " + session_id);
    last_text = text;
  }
  void Invite(const std::string& channel, const std::string& account, const std::string&) override {
    Add("invite " + channel + " " + account);
  }
  void AcceptInvite(const std::string& channel, const std::string& account,
                    const std::string&) override {
    Add("accept_invite " + channel + " " + account);
  }
  void RefuseInvite(const std::string& channel, const std::string& account,
                    const std::string&) override {
    Add("refuse_invite " + channel + " " + account);
  }
  void EndInvite(const std::string& channel, const std::string& account) override {
    Add("end_invite " + channel + " " + account);
  }
  void SendInstantMessage(const std::string& account, uint32_t, const std::string& text) override {
    Add("instant " + account);
    last_text = text;
  }
  bool JoinChannels(const One2OneCallInfo& info, CodeCallback on_data,
                    CodeCallback on_media) override {
    Add("join " + info.channelName);
    on_data_ = on_data;
    on_media_ = on_media;
    return true;
  }
  void OpenNetEaseChannels(const One2OneCallInfo& info) override {
    Add("open_nim_channels " + info.rtsSessionId);
  }
  void DestroyChannels() override { Add("destroy_channels"); }
  // Timers are keyed by the time they are due, and those due at the same moment run in the order
  // they were posted.
  void PostDelayed(int64_t delay_ms, Closure closure) override {
    timers_.emplace(now_ + delay_ms, closure);
  }
  int64_t NowMs() override { return now_; }

  // Both channels answer with the code.
  void AnswerJoins(int code) {
    // JoinChannels must have run, since it supplies the callbacks. A negative code reaches the
    // data channel only, so media does not answer after a failed data join.
    on_data_(code);
    if (code >= 0) {
      on_media_(code);
    }
    Flush();
  }
  // Runs the due timers in order of time, setting the clock to each one's moment first. A timer
  // due at 10 that posts another for 20 later is thus followed by one at 30, and Advance(30) runs
  // both. The clock ends at the full step even when nothing was due.
  void Advance(int64_t ms) {
    const int64_t until = now_ + ms;
    while (!timers_.empty() && timers_.begin()->first <= until) {
      auto due = *timers_.begin();
      // Taken out before it runs, since the closure may post timers itself.
      timers_.erase(timers_.begin());
      now_ = due.first;
      due.second();
      Flush();
    }
    now_ = until;
  }
  // Delivers the queued signals and vendor events of the GUI thread.
  static void Flush() {
    // Only posted events are delivered. No event loop runs, so real Qt timers do not fire, and the
    // fake clock moves through Advance alone.
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::sendPostedEvents();
    }
  }
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(requests);
    return taken;
  }
  // Counts whole lines, so "invite" does not match "invite chan s_a".
  int Count(const std::string& request) const {
    int count = 0;
    for (const std::string& line : requests) {
      count += line == request;
    }
    return count;
  }

  std::vector<std::string> requests;
  std::vector<RtsStartCallback> rts_starts;
  CodeCallback ack;
  // The last text sent by either ControlRts or SendInstantMessage; a later one replaces it.
  std::string last_text;

private:
  void Add(const std::string& line) { requests.push_back(line); }

  CodeCallback on_data_;
  CodeCallback on_media_;
  int64_t now_ = 1'700'000'000'000;
  std::multimap<int64_t, Closure> timers_;
};

// Hooks that record what the controller asked of the world; the service
// answers come from the test.
struct FakeCallWorld {
  // The hooks capture this, so a copy of the object would still write into the original; keep one
  // per test and pass its hooks by address.
  FakeCallWorld() {
    hooks.startIm = [this](const One2OneCallInfo& request, CallApi::StartImCallback callback) {
      started.push_back(request);
      start_reply = callback;
    };
    hooks.channelToken = [this](int32_t, const std::string& channel,
                                CallApi::AccountCallback callback) {
      token_channels.push_back(channel);
      token_reply = callback;
    };
    hooks.actionIm = [this](uint64_t id, bool flag, const std::string& action) {
      actions.push_back(std::to_string(id) + (flag ? " true " : " false ") + action);
    };
    // Reports the flag's value at once and keeps the done callback, so a test can set the flag to
    // false and finish the login later. The failure callback is dropped.
    hooks.ensureVendorLogin = [this](int, CallHooks::LoginDone done, CallHooks::LoginFailed) {
      login_done = done;
      return vendor_logged_in;
    };
    hooks.agoraUid = [] { return 77; };
    hooks.teacher = [] { return TeacherCard{"501", "Wang", "", "t_wang"}; };
    hooks.innerVersion = [] { return std::string("30"); };
    hooks.showCallWindow = [this](const CallWindowInfo& info) {
      windows.push_back(info);
      window_open = true;
    };
    hooks.isCallWindowOpen = [this] { return window_open; };
    hooks.setCallId = [this](uint64_t id) { call_id = id; };
    hooks.showMissedCalls = [this](const PeerCallBasicInfo& peer, int64_t) {
      missed.push_back(peer);
    };
    hooks.showTimedBox = [this](const std::u16string& text, const std::u16string&, int) {
      boxes.push_back(text);
    };
    hooks.isLessonOpen = [this] { return lesson_open; };
    hooks.isClassroomOpen = [] { return false; };
    hooks.openLesson = [this](const One2OneCallInfo& info) { lessons.push_back(info); };
    hooks.sendCallRecord = [this](const std::string& peer, const std::string& text,
                                  const std::string&) { records.push_back(peer + " " + text); };
    hooks.setCallLogFile = [this](const std::u16string& name) { log_files.push_back(name); };
    hooks.uploadCallLog = [this] { ++log_uploads; };
    // Packs both arguments into one number: type 2 gives 21 looped and 20 played once.
    hooks.playRing = [this](int type, bool loop) { rings.push_back(type * 10 + loop); };
    hooks.stopRing = [] {};
  }

  CallHooks hooks;
  std::vector<One2OneCallInfo> started;
  CallApi::StartImCallback start_reply;
  std::vector<std::string> token_channels;
  CallApi::AccountCallback token_reply;
  std::vector<std::string> actions;
  CallHooks::LoginDone login_done;
  bool vendor_logged_in = true;
  std::vector<CallWindowInfo> windows;
  bool window_open = false;
  uint64_t call_id = 0;
  std::vector<PeerCallBasicInfo> missed;
  std::vector<std::u16string> boxes;
  bool lesson_open = false;
  std::vector<One2OneCallInfo> lessons;
  std::vector<std::string> records;
  std::vector<std::u16string> log_files;
  int log_uploads = 0;
  std::vector<int> rings;
};
