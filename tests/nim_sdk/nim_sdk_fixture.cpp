/*
 * Runs the SDK inside a test, with the driver in place of the hub and a test clock in place of
 * real time. Operate passes the recorder as callback together with a named slot, and WaitFor later
 * takes the record from that slot, which turns the SDK's asynchronous answers into plain
 * sequential checks. The driver and clock must be in place before the SDK starts and stay until it
 * has ended.
 */
#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/nim_test_driver.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <utility>

namespace {

using Registration = void (*)(const char*, nim_json_cb, const void*);

// The names are the slots that tests pass to WaitFor, so renaming one here makes its tests wait in
// vain.
const std::pair<Registration, const char*> kRegistrations[] = {
    {nim_client_reg_auto_relogin_cb, "relogin"},
    {nim_client_reg_kickout_cb, "kickout"},
    {nim_client_reg_disconnect_cb, "disconnect"},
    {nim_client_reg_multispot_login_notify_cb, "multispot"},
    {nim_data_sync_reg_complete_cb, "data_sync"},
    {nim_talk_reg_ack_cb, "ack"},
    {nim_talk_reg_receive_cb, "receive"},
    {nim_talk_reg_receive_msgs_cb, "receive_msgs"},
    {nim_sysmsg_reg_custom_notification_ack_cb, "sysmsg_ack"},
    {nim_sysmsg_reg_sysmsg_cb, "sysmsg"},
    {nim_msglog_reg_status_changed_cb, "status"},
    {nim_session_reg_change_cb, "session_change"},
    {nim_user_reg_special_relationship_changed_cb, "relationship"},
    {nim_rts_set_start_notify_cb_func, "rts_start"},
    {nim_rts_set_connect_notify_cb_func, "rts_connect"},
    {nim_rts_set_hangup_notify_cb_func, "rts_hangup"},
    {nim_rts_set_rec_data_cb_func, "rts_data"},
};

}  // namespace

// A promise can be set only once, so a gate serves a single callback; a second call would throw on
// the SDK's thread.
void SdkThreadGate::Hold(int, const char*, const void* user_data) {
  auto* gate = static_cast<SdkThreadGate*>(const_cast<void*>(user_data));
  gate->entered.set_value();
  gate->opened.wait();
}

void NimSdkTest::SetUp() {
  NimTestDriver::UseTestClock(true);
  NimTestDriver::Attach();
  Start("{\"client_type\": 4}");
}

// Registers the callbacks after each init, so a restarted SDK reports to the same slots as before.
void NimSdkTest::Start(const std::string& config_json) {
  ASSERT_TRUE(nim_client_init("app-key", "Vexalore", "", config_json.c_str()));
  for (const auto& registration : kRegistrations) {
    registration.first("", &SdkRecorder::Callback, recorder_.Slot(registration.second));
  }
}

// The driver, the clock and the records already in recorder_ stay as they are; only the SDK begins
// anew.
void NimSdkTest::Restart(const std::string& config_json) {
  nim_client_cleanup("");
  Start(config_json);
}

void NimSdkTest::TearDown() {
  nim_client_cleanup("");
  NimTestDriver::Detach();
  NimTestDriver::UseTestClock(false);
}

// A login reports three steps, taken here in order. The fence and the dropping of sent frames then
// leave a clean start, so a test that expects no frames doesn't meet those of the login.
void NimSdkTest::LogIn(const char* account) {
  NimTestDriver::SetAutoAnswerLogin(200);
  Login(LoginParams("app-key", account, "token-1"), "login");
  for (int step = 1; step <= 3; ++step) {
    SdkRecorder::Record record = WaitFor("login");
    ASSERT_EQ(record.json["login_step"].asInt(), step);
  }
  Fence();
  NimTestDriver::TakeSentFrames();
}

// Uses a call whose answer comes by callback after the work queued before it. It sends no frame,
// so tests can still check for none afterwards.
void NimSdkTest::Fence() {
  Operate(nim_user_get_mute_blacklist, Json::Value(), "fence");
  WaitFor("fence");
}

void NimSdkTest::Deliver(const Json::Value& frame) { NimTestDriver::Deliver(Text(frame)); }

// Waits up to 15 seconds. A null result is no failure by itself, so callers have to check what
// they got.
Json::Value NimSdkTest::TakeSent(const std::string& type) {
  std::string frame;
  if (!NimTestDriver::WaitForSentFrame(type, &frame, 15000)) {
    return Json::Value();
  }
  return Parse(frame);
}

void NimSdkTest::Login(const Json::Value& params, const std::string& slot) {
  Operate(nim_client_login, params, slot);
}

void NimSdkTest::Operate(void (*operation)(const char*, const char*, nim_json_cb, const void*),
                         const Json::Value& params, const std::string& slot) {
  // Null parameters become an empty string. The text lives only until the operation returns, so
  // the pointer is good just for the call itself.
  std::string text = params.isNull() ? "" : Text(params);
  operation(text.c_str(), "", &SdkRecorder::Callback, recorder_.Slot(slot));
}

// A callback that doesn't come fails the test but doesn't stop it; the caller goes on with an
// empty record.
SdkRecorder::Record NimSdkTest::WaitFor(const std::string& name) {
  SdkRecorder::Record record;
  EXPECT_TRUE(recorder_.Wait(name, &record)) << "no callback " << name;
  return record;
}

Json::Value NimSdkTest::LoginParams(const char* app_key, const char* account, const char* token) {
  Json::Value params;
  params["app_key"] = app_key;
  params["account"] = account;
  params["token"] = token;
  return params;
}

// Parse errors are not reported, so bad text shows up only in the caller's own checks. The length
// is passed along, so a NUL doesn't cut the text short.
Json::Value NimSdkTest::Parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
  Json::Value value;
  std::string errors;
  parser->parse(text.data(), text.data() + text.size(), &value, &errors);
  return value;
}

// Without indentation the result is a single line. Object keys come out sorted, so equal objects
// give equal text whatever order they were filled in.
std::string NimSdkTest::Text(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

// Takes the fields by value and overwrites v and type, so a frame taken from the SDK can be handed
// back without altering the caller's copy.
Json::Value NimSdkTest::Frame(const std::string& type, Json::Value fields) {
  fields["v"] = 1;
  fields["type"] = type;
  return fields;
}

// The session is named after the sender, as in a chat between two. The time doubles as the server
// id, and the body is built from the client id, so tests can predict each from the arguments.
Json::Value NimSdkTest::MessageFrame(const std::string& from, const std::string& client_msg_id,
                                     int64_t time, int feature) {
  Json::Value msg;
  msg["to_accid"] = kAccount;
  msg["to_type"] = 0;
  msg["client_msg_id"] = client_msg_id;
  msg["msg_type"] = 0;
  msg["msg_body"] = "text " + client_msg_id;
  msg["msg_attach"] = "";
  msg["from_id"] = from;
  msg["from_client_type"] = 1;
  msg["from_nick"] = "Student";
  msg["time"] = static_cast<Json::Int64>(time);
  msg["msg_id_server"] = static_cast<Json::Int64>(time);
  msg["talk_id"] = from;
  Json::Value fields;
  fields["feature"] = feature;
  fields["msg"] = msg;
  return Frame("msg", fields);
}

void NimSdkTest::SendMsg(const char* params, const char* extension, nim_json_cb cb,
                         const void* user_data) {
  nim_talk_send_msg(params, extension, cb, user_data, nullptr, nullptr);
}
