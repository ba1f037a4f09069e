#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "call/api/call_api.h"
#include "call/call_custom_info.h"
#include "call/call_window_info.h"
#include "foundation/records/one2one_call_info.h"
#include "foundation/log_line.h"
#include "foundation/records/peer_call_basic_info.h"

// What the call controller and its window reach outside the call code: the
// call service, the vendor logins, the windows, the lesson, the chat and the
// ring. Start-up fills each member; a subsystem built later (the lesson, the
// chat) replaces its members when it starts. Tests fill them with fakes.
struct CallHooks {
  using LoginDone = std::function<void()>;
  using LoginFailed = std::function<void(const std::u16string& message)>;

  std::function<void(const One2OneCallInfo& request, CallApi::StartImCallback callback)> startIm;
  std::function<void(int32_t uid, const std::string& channel, CallApi::AccountCallback callback)>
      channelToken;
  std::function<void(uint64_t call_id, bool flag, const std::string& action)> actionIm;
  // True when the vendor (a login type) is logged in; otherwise starts its
  // login, answers later through one of the two, and gives false.
  std::function<bool(int type, LoginDone done, LoginFailed failed)> ensureVendorLogin;
  std::function<int32_t()> agoraUid;
  std::function<TeacherCard()> teacher;
  std::function<std::string()> innerVersion;

  std::function<void(const CallWindowInfo& info)> showCallWindow;
  std::function<bool()> isCallWindowOpen;
  std::function<void(uint64_t call_id)> setCallId;
  std::function<void(const PeerCallBasicInfo& peer, int64_t time_ms)> showMissedCalls;
  std::function<void(const std::u16string& text, const std::u16string& title, int seconds)>
      showTimedBox;

  // The lesson: whether one runs, whether a group class runs, and opening one.
  std::function<bool()> isLessonOpen;
  std::function<bool()> isClassroomOpen;
  std::function<void(const One2OneCallInfo& info)> openLesson;
  // The call-record chat message to the peer.
  std::function<void(const std::string& peer, const std::string& text,
                     const std::string& description)>
      sendCallRecord;

  // The lesson log's file name inside the per-user call log folder.
  std::function<void(const std::u16string& name)> setCallLogFile;
  std::function<void()> uploadCallLog;
  // Ring sounds: 0 new message, 1 connecting, 2 no response, 3 busy, 4 refused, 5 ringing.
  std::function<void(int type, bool loop)> playRing;
  std::function<void()> stopRing;
};

// Runs one hook. A hook nobody filled takes the "none" path: a log line and
// the result's empty value (false, 0, an empty record), never a throw.
template <typename Result, typename... Params, typename... Args>
Result RunCallHook(const std::function<Result(Params...)>& hook, const char* name, Args&&... args) {
  if (!hook) {
    LOG_LINE(LV_WAR, u"call hook {0} not filled").AppendText(name);
    return Result();
  }
  return hook(std::forward<Args>(args)...);
}
