/*
 * Runs the IM SDK against NimTestDriver, which records the frames the SDK sends and feeds it the
 * frames a test delivers as the hub. The driver is attached before the SDK starts and detached
 * after it stops, and one login serves the suite unless a test ends it. A test usually triggers a
 * request, picks it up with WaitSent, replies with Answer and calls Fence before checking what
 * observers heard.
 */
#include "im_driver_fixture.h"

#include <atomic>
#include <memory>

#include "im/service/manager/login_manager.h"
#include "im/service/manager/session_manager.h"
#include "im_sdk_test_start.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/sdk/nim_test_driver.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kFrameWaitMs = 15000;
constexpr char kFenceAccount[] = "fence_account";

Json::Value Parse(const std::string& text) { return nim::ReadJsonObject(text); }

}  // namespace

void ImDriverTest::SetUpTestSuite() {
  NimTestDriver::Attach();
  NimTestDriver::SetAutoAnswerLogin(200);
  ASSERT_TRUE(StartImSdkForTest(nim::SDKConfig()));
  nim_comp::LoginManager::GetInstance()->SetAppKey(kTestAppKey);
  LogIn();
}

void ImDriverTest::TearDownTestSuite() {
  StopImSdkForTest();
  // The SDK is gone, and with it the login.
  nim_comp::LoginManager::GetInstance()->SetLoginStatus(nim_comp::kLoginStatusNone);
  NimTestDriver::Detach();
}

void ImDriverTest::SetUp() {
  // An earlier test may have logged out. The frames of a new login are then dropped by ClearSent,
  // so the test starts with none recorded.
  if (!nim_comp::LoginManager::GetInstance()->IsLogin()) {
    LogIn();
  }
  ClearSent();
}

void ImDriverTest::LogIn(int code) {
  // Zero means that nothing was heard yet, so code must not be 0. The observer shares ownership,
  // so a call that comes after the wait gave up still writes to live memory.
  auto heard = std::make_shared<std::atomic<int>>(0);
  ObserverRemover remove = nim_comp::LoginManager::GetInstance()->RegLoginObserver(
      [heard](const int& result) { *heard = result; });
  NimTestDriver::SetAutoAnswerLogin(code);
  nim_comp::LoginManager::GetInstance()->DoLogin(kTeacher, "token-1");
  EXPECT_TRUE(WaitUntil([heard] { return heard->load() != 0; }));
  EXPECT_EQ(heard->load(), code);
  // Later logins, such as the one in SetUp, expect success again.
  NimTestDriver::SetAutoAnswerLogin(200);
  remove();
}

void ImDriverTest::LogOut() {
  auto heard = std::make_shared<std::atomic<bool>>(false);
  ObserverRemover remove = nim_comp::LoginManager::GetInstance()->RegLogoutObserver(
      [heard](const int& reason) { *heard = reason == nim_comp::kLogoutReasonLogout; });
  nim_comp::LoginManager::GetInstance()->DoLogout(false, 1);
  EXPECT_TRUE(WaitUntil([heard] { return heard->load(); }));
  remove();
}

Json::Value ImDriverTest::WaitSent(const std::string& type) {
  std::string frame;
  if (!NimTestDriver::WaitForSentFrame(type, &frame, kFrameWaitMs)) {
    ADD_FAILURE() << "no " << type << " frame";
    // The test goes on with a null value, whose members read as null.
    return Json::Value();
  }
  return Parse(frame);
}

void ImDriverTest::ClearSent() { NimTestDriver::TakeSentFrames(); }

std::vector<Json::Value> ImDriverTest::SentOfType(const std::string& type) {
  std::vector<Json::Value> frames;
  // Taking the frames empties the driver's record, so those of other types are gone afterwards
  // too.
  for (const std::string& text : NimTestDriver::TakeSentFrames()) {
    Json::Value frame = Parse(text);
    if (frame["type"].asString() == type) {
      frames.push_back(frame);
    }
  }
  return frames;
}

void ImDriverTest::Deliver(Json::Value frame) {
  frame["v"] = 1;
  NimTestDriver::Deliver(nim::WriteJson(frame));
}

void ImDriverTest::Answer(const Json::Value& request, const std::string& type, Json::Value fields) {
  fields["type"] = type;
  // The sequence number ties the answer to its request.
  fields["seq"] = request["seq"];
  Deliver(fields);
}

void ImDriverTest::Fence() {
  static std::atomic<int> fence_number{0};
  // The number makes each body unique, so a message left from an earlier fence cannot satisfy this
  // one.
  const std::string body = "fence " + std::to_string(++fence_number);
  auto arrived = std::make_shared<std::atomic<bool>>(false);
  // Registered before the delivery, or the message could pass unheard.
  ObserverRemover remove = nim_comp::SessionManager::GetInstance()->RegReceiveMsgCb(
      [arrived, body](const nim::IMMessage& message) {
        if (message.msg_body == body) {
          *arrived = true;
        }
      });
  Json::Value frame;
  frame["type"] = "msg";
  frame["feature"] = 0;
  frame["msg"]["from_id"] = kFenceAccount;
  frame["msg"]["to_accid"] = kTeacher;
  frame["msg"]["to_type"] = 0;
  frame["msg"]["talk_id"] = kFenceAccount;
  frame["msg"]["client_msg_id"] = body;
  frame["msg"]["msg_type"] = 0;
  frame["msg"]["msg_body"] = body;
  frame["msg"]["time"] = Json::Int64(1);
  frame["msg"]["msg_id_server"] = Json::Int64(fence_number);
  Deliver(frame);
  EXPECT_TRUE(WaitUntil([arrived] { return arrived->load(); }));
  // Comes after the arrival, when callbacks of earlier frames may still be queued on the UI-helper
  // thread.
  EXPECT_TRUE(WaitForUiHelper());
  remove();
}
