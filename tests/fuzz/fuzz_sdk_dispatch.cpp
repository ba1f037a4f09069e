// Whole hub frames through the IM SDK's dispatch over its test driver: each input
// reaches a logged-in SDK as a frame from the hub. When it is of an answer's type, a
// request of that kind leaves first and the input answers it. Nothing the hub sends
// may end the program. The SDK stays up across inputs (logging in again after a
// kick-out) and starts afresh now and then, so that what it keeps stays small.
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include <json/reader.h>
#include <json/writer.h>

#include "platform/nim/sdk/nim_sdk_api.h"
#include "platform/nim/sdk/nim_test_driver.h"

namespace {

using Operation = void (*)(const char*, const char*, nim_json_cb, const void*);
using Registration = void (*)(const char*, nim_json_cb, const void*);

// A text has nothing to upload, so the send reports no progress.
void SendText(const char* params, const char* extension, nim_json_cb cb, const void* user_data) {
  nim_talk_send_msg(params, extension, cb, user_data, nullptr, nullptr);
}

struct Request {
  const char* answer_type;
  const char* request_type;
  Operation operation;
  const char* params;
};

const Request kRequests[] = {
    {"sessions", "query_sessions", nim_session_query_all_recent_session_async, ""},
    {"session_changed", "reset_unread", nim_session_set_unread_count_zero_async,
     R"({"to_type": 0, "id": "s_li"})"},
    {"my_teams", "query_my_teams", nim_team_query_all_my_teams_info_async, ""},
    {"team_info", "query_team_info", nim_team_query_team_info_online_async, R"({"tid": "team_1"})"},
    {"team_members", "query_team_members", nim_team_query_team_members_async,
     R"({"tid": "team_1"})"},
    {"team_mute_result", "team_mute", nim_team_mute_async, R"({"tid": "team_1", "mute": true})"},
    {"send_msg_ack", "send_msg", SendText,
     R"({"msg": {"to_accid": "s_li", "to_type": 0, "client_msg_id": "c-1", "msg_type": 0,
         "msg_body": "hi"}})"},
    {"send_sysmsg_ack", "send_sysmsg", nim_sysmsg_send_custom_notification,
     R"({"sysmsg": {"to_account": "s_li", "msg_type": 100, "client_msg_id": "n-1"}})"},
    {"rts_start_result", "rts_start", nim_rts_start, R"({"to": "s_li", "channel_type": 1})"},
    {"rts_ack_result", "rts_ack", nim_rts_ack,
     R"({"session_id": "0011223344556677", "accept": 1})"},
    {"rts_join_conf_result", "rts_join_conf", nim_rts_join_conf, R"({"name": "conf_1"})"},
};

const Registration kRegistrations[] = {
    nim_client_reg_auto_relogin_cb,
    nim_client_reg_multispot_login_notify_cb,
    nim_data_sync_reg_complete_cb,
    nim_talk_reg_ack_cb,
    nim_talk_reg_receive_cb,
    nim_talk_reg_receive_msgs_cb,
    nim_sysmsg_reg_custom_notification_ack_cb,
    nim_sysmsg_reg_sysmsg_cb,
    nim_msglog_reg_status_changed_cb,
    nim_session_reg_change_cb,
    nim_user_reg_special_relationship_changed_cb,
    nim_rts_set_start_notify_cb_func,
    nim_rts_set_connect_notify_cb_func,
    nim_rts_set_hangup_notify_cb_func,
    nim_rts_set_rec_data_cb_func,
};

// Counts the callbacks of the login and of the fence; every other one is parsed and dropped.
struct Calls {
  std::mutex mutex;
  std::condition_variable changed;
  int logged_in = 0;
  int fenced = 0;
  bool lost = true;
};

constexpr int kInputsPerStart = 2000;
// Past the SDK's answer time-out: requests the input did not answer end.
constexpr int64_t kPastAnswerTimeoutMs = 10001;

Calls& TheCalls() {
  static Calls* calls = new Calls();
  return *calls;
}

bool Parse(const std::string& text, Json::Value* value) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
  std::string errors;
  return parser->parse(text.data(), text.data() + text.size(), value, &errors);
}

void Heard(int, const char* json, const void*) {
  Json::Value value;
  if (json == nullptr || !Parse(json, &value)) {
    abort();  // whatever the SDK hands on is JSON
  }
}

void LoggedIn(int code, const char* json, const void* user_data) {
  Heard(code, json, user_data);
  Calls& calls = TheCalls();
  std::lock_guard<std::mutex> lock(calls.mutex);
  // Refused only when the SDK had logged in again by itself.
  calls.logged_in = code == 200 ? calls.logged_in + 1 : 3;
  calls.changed.notify_all();
}

void Lost(int code, const char* json, const void* user_data) {
  Heard(code, json, user_data);
  Calls& calls = TheCalls();
  std::lock_guard<std::mutex> lock(calls.mutex);
  calls.lost = true;
}

void Fenced(int code, const char* json, const void* user_data) {
  Heard(code, json, user_data);
  Calls& calls = TheCalls();
  std::lock_guard<std::mutex> lock(calls.mutex);
  ++calls.fenced;
  calls.changed.notify_all();
}

// Returns once the SDK's thread has done everything posted before.
void Fence() {
  Calls& calls = TheCalls();
  int before;
  {
    std::lock_guard<std::mutex> lock(calls.mutex);
    before = calls.fenced;
  }
  nim_user_get_mute_blacklist("", "", &Fenced, nullptr);
  std::unique_lock<std::mutex> lock(calls.mutex);
  calls.changed.wait(lock, [&] { return calls.fenced > before; });
}

void LogIn() {
  Calls& calls = TheCalls();
  {
    std::lock_guard<std::mutex> lock(calls.mutex);
    if (!calls.lost) {
      return;
    }
    calls.logged_in = 0;
    calls.lost = false;
  }
  NimTestDriver::SetAutoAnswerLogin(200);
  nim_client_login(R"({"app_key": "app-key", "account": "t_wang", "token": "token-1"})", "",
                   &LoggedIn, nullptr);
  std::unique_lock<std::mutex> lock(calls.mutex);
  // Steps 1 and 2 come at once, step 3 with the hub's answer.
  calls.changed.wait(lock, [&] { return calls.logged_in >= 3; });
}

// The seq of the request that the frame answers, when it is of an answer's type.
bool AnswerSeq(const Json::Value& frame, Json::Value* seq) {
  for (const Request& request : kRequests) {
    if (frame["type"] == request.answer_type) {
      request.operation(request.params, "", &Heard, nullptr);
      std::string sent;
      if (!NimTestDriver::WaitForSentFrame(request.request_type, &sent, 5000)) {
        return false;
      }
      Json::Value request_frame;
      Parse(sent, &request_frame);
      *seq = request_frame["seq"];
      return true;
    }
  }
  return false;
}

void Start() {
  NimTestDriver::UseTestClock(true);
  NimTestDriver::Attach();
  nim_client_init("app-key", "Vexalore", "", R"({"client_type": 4})");
  for (Registration registration : kRegistrations) {
    registration("", &Heard, nullptr);
  }
  nim_client_reg_kickout_cb("", &Lost, nullptr);
  nim_client_reg_disconnect_cb("", &Lost, nullptr);
  std::lock_guard<std::mutex> lock(TheCalls().mutex);
  TheCalls().lost = true;
}

void Stop() {
  nim_client_cleanup("");
  NimTestDriver::Detach();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int inputs = 0;
  if (inputs++ % kInputsPerStart == 0) {
    if (inputs > 1) {
      Stop();
    }
    Start();
  }
  LogIn();
  Fence();
  NimTestDriver::TakeSentFrames();
  std::string text(reinterpret_cast<const char*>(data), size);
  Json::Value frame;
  Json::Value seq;
  if (Parse(text, &frame) && frame.isObject() && frame.isMember("seq") && AnswerSeq(frame, &seq)) {
    frame["seq"] = seq;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    text = Json::writeString(writer, frame);
  }
  NimTestDriver::Deliver(text);
  Fence();
  NimTestDriver::AdvanceClock(kPastAnswerTimeoutMs);
  Fence();
  return 0;
}
