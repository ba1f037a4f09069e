/*
 * Takes the SDK through login, kickout, a lost connection, re-login, logout and clean-up, checking
 * what the callbacks report and which frames are sent. NimTestDriver plays the hub and moves the
 * clock, so time-outs and waits are tested without real delay. Reports land in recorder_ under
 * names such as login or relogin, and WaitFor takes the next one. Sent frames pile up until taken,
 * so tests drain them before checking that no new one was sent.
 */
#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/nim_test_driver.h"

#include <atomic>
#include <thread>

namespace {

TEST_F(NimSdkTest, LoginReportsEachStepAndSendsTheLoginFrame) {
  struct Case {
    int hub_code;
    std::vector<int> steps;
  };
  // Each report but the last carries 200, and the last carries the hub's code: a refusal with 302
  // gives step 1 with 200, step 2 with 200, then step 2 again with 302.
  for (const Case& c : {Case{200, {1, 2, 3}}, Case{302, {1, 2, 2}}}) {
    SCOPED_TRACE(c.hub_code);
    NimTestDriver::SetAutoAnswerLogin(c.hub_code);
    // The account is given as T_Wang and must appear in lower case in the reports and in the
    // frame.
    Login(LoginParams("app-key", "T_Wang", "token-1"), "login");
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SdkRecorder::Record record = WaitFor("login");
      EXPECT_EQ(record.json["login_step"].asInt(), c.steps[i]);
      EXPECT_EQ(record.json["account"].asString(), "t_wang");
      EXPECT_EQ(record.code, i + 1 < c.steps.size() ? 200 : c.hub_code);
      EXPECT_NE(record.thread, std::this_thread::get_id());
    }
    Json::Value login = TakeSent("login");
    EXPECT_EQ(login["account"].asString(), "t_wang");
    EXPECT_EQ(login["token"].asString(), "token-1");
    EXPECT_EQ(login["client_type"].asInt(), 4);
    EXPECT_EQ(login["v"].asInt(), 1);
    EXPECT_TRUE(login["seq"].isIntegral());
    Fence();
    EXPECT_TRUE(recorder_.Take("login").empty());
    Operate(nim_client_logout, Json::Value(), "logout");
    WaitFor("logout");
    NimTestDriver::TakeSentFrames();
  }
}

// The caller hears of the refusal as of any failed login, and nothing reaches the hub.
TEST_F(NimSdkTest, LoginWithoutAppKeyAccountOrTokenFailsThroughItsCallback) {
  // The hub would answer 200, so a 414 can only be the SDK's own refusal.
  NimTestDriver::SetAutoAnswerLogin(200);
  for (const Json::Value& params :
       {LoginParams("", "t_wang", "token"), LoginParams("app-key", "", "token"),
        LoginParams("app-key", "t_wang", ""), Json::Value(Json::objectValue)}) {
    SCOPED_TRACE(Text(params));
    Login(params, "login");
    SdkRecorder::Record refused = WaitFor("login");
    EXPECT_EQ(refused.code, 414);
    EXPECT_EQ(refused.json["login_step"].asInt(), 1);
  }
  Fence();
  EXPECT_TRUE(recorder_.Take("login").empty());
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
}

TEST_F(NimSdkTest, LoginWithoutAnswerFailsWith408AfterItsTimeOut) {
  Login(LoginParams("app-key", "t_wang", "token-1"), "login");
  ASSERT_FALSE(TakeSent("login").isNull());
  // At 9999 only the two early reports are there; taking them leaves the 408, which one more unit,
  // 10000 in all, brings as the next record.
  NimTestDriver::AdvanceClock(9999);
  Fence();
  EXPECT_EQ(recorder_.Take("login").size(), 2u);
  NimTestDriver::AdvanceClock(1);
  SdkRecorder::Record failed = WaitFor("login");
  EXPECT_EQ(failed.code, 408);
  EXPECT_EQ(failed.json["login_step"].asInt(), 2);
}

TEST_F(NimSdkTest, KickoutReachesItsCallbackAndNoReloginFollows) {
  LogIn();
  Json::Value kickout;
  kickout["client_type"] = 4;
  kickout["reason"] = 1;
  Deliver(Frame("kickout", kickout));
  SdkRecorder::Record record = WaitFor("kickout");
  EXPECT_EQ(record.json, kickout);
  // A lost link would otherwise start the re-login waits; 60000 is twice the longest of them, so a
  // planned attempt would have shown by then.
  NimTestDriver::DropConnection();
  NimTestDriver::AdvanceClock(60000);
  Fence();
  EXPECT_TRUE(recorder_.Take("disconnect").empty());
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
  Json::Value text;
  text["msg"]["to_accid"] = "s_li";
  text["msg"]["client_msg_id"] = "after-kickout";
  Operate(SendMsg, text, "send");
  EXPECT_EQ(WaitFor("send").code, 408);
}

TEST_F(NimSdkTest, MultispotReachesItsCallbackWithTheHubsFields) {
  LogIn();
  Json::Value multispot;
  multispot["notify_type"] = 2;
  multispot["clients"].append(Json::Value());
  multispot["clients"][0]["client_type"] = 1;
  Deliver(Frame("multispot", multispot));
  EXPECT_EQ(WaitFor("multispot").json, multispot);
}

// After a lost connection the SDK logs in again by itself, waiting longer after
// each failed attempt up to a bound; a success reaches the re-login callback.
TEST_F(NimSdkTest, LostConnectionLogsInAgainWithABoundedBackOff) {
  LogIn();
  // With 0, logins go unanswered, so each attempt ends as 408 after 10000, and the next wait runs
  // from there.
  NimTestDriver::SetAutoAnswerLogin(0);
  NimTestDriver::DropConnection();
  EXPECT_EQ(WaitFor("disconnect").json, Json::Value(Json::objectValue));
  // The wait doubles up to 16000; the next doubling, 32000, is cut to 30000 and stays there.
  for (int64_t delay : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
    SCOPED_TRACE(delay);
    NimTestDriver::AdvanceClock(delay - 1);
    Fence();
    ASSERT_TRUE(NimTestDriver::TakeSentFrames().empty());
    NimTestDriver::AdvanceClock(1);
    ASSERT_FALSE(TakeSent("login").isNull());
    NimTestDriver::AdvanceClock(10000);
    SdkRecorder::Record failed = WaitFor("relogin");
    EXPECT_EQ(failed.code, 408);
  }
  NimTestDriver::SetAutoAnswerLogin(200);
  NimTestDriver::AdvanceClock(30000);
  // A re-login reports only its end: the first record after the failures is already step 3, with
  // no steps 1 and 2 before it.
  SdkRecorder::Record done = WaitFor("relogin");
  EXPECT_EQ(done.code, 200);
  EXPECT_EQ(done.json["login_step"].asInt(), 3);
  EXPECT_EQ(done.json["account"].asString(), "t_wang");
  EXPECT_TRUE(recorder_.Take("login").empty());
}

// A link lost right after its login worked no better than a failed one: the wait
// keeps growing, and starts over only after a link stayed up a while.
TEST_F(NimSdkTest, ALinkLostSoonAfterItsLoginKeepsTheBackOffGrowing) {
  LogIn();
  // The re-logins succeed, but the link drops again with no time passing on the clock, so the
  // waits still double.
  for (int64_t delay : {1000, 2000, 4000}) {
    SCOPED_TRACE(delay);
    NimTestDriver::DropConnection();
    WaitFor("disconnect");
    NimTestDriver::AdvanceClock(delay - 1);
    Fence();
    ASSERT_TRUE(NimTestDriver::TakeSentFrames().empty());
    NimTestDriver::AdvanceClock(1);
    EXPECT_EQ(WaitFor("relogin").code, 200);
    Fence();
    NimTestDriver::TakeSentFrames();
  }
  // After 60000 on a live link the next wait is 1000 again, not 8000.
  NimTestDriver::AdvanceClock(60000);
  NimTestDriver::DropConnection();
  WaitFor("disconnect");
  NimTestDriver::AdvanceClock(1000);
  EXPECT_EQ(WaitFor("relogin").code, 200);
}

TEST_F(NimSdkTest, ReloginRefusedByTheHubIsNotTriedAgain) {
  LogIn();
  // A 302 from the hub ends the attempts, unlike the 408 of an unanswered login; the 120000 below
  // is four times the longest wait.
  NimTestDriver::SetAutoAnswerLogin(302);
  NimTestDriver::DropConnection();
  WaitFor("disconnect");
  NimTestDriver::AdvanceClock(1000);
  EXPECT_EQ(WaitFor("relogin").code, 302);
  NimTestDriver::TakeSentFrames();
  NimTestDriver::AdvanceClock(120000);
  Fence();
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
}

TEST_F(NimSdkTest, LogoutAnswersAndEndsTheReloginWait) {
  LogIn();
  NimTestDriver::DropConnection();
  WaitFor("disconnect");
  // The logout comes while the first wait of 1000 is running with no link, and must still be
  // answered with 200.
  Operate(nim_client_logout, Json::Value(), "logout");
  EXPECT_EQ(WaitFor("logout").code, 200);
  NimTestDriver::AdvanceClock(60000);
  Fence();
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
  EXPECT_TRUE(recorder_.Take("relogin").empty());
}

TEST_F(NimSdkTest, OperationsStillQueuedAtCleanUpAreAnsweredOnce) {
  constexpr int kCount = 500;
  Json::Value params;
  params["msg"]["to_accid"] = "s_li";
  params["msg"]["client_msg_id"] = "queued";
  for (int i = 0; i < kCount; ++i) {
    Operate(SendMsg, params, "send");
  }
  nim_client_cleanup("");
  // Taken without waiting, so each answer must have been given before nim_client_cleanup returned.
  std::vector<SdkRecorder::Record> answers = recorder_.Take("send");
  ASSERT_EQ(answers.size(), static_cast<size_t>(kCount));
  for (const SdkRecorder::Record& answer : answers) {
    EXPECT_EQ(answer.code, 408);
  }
}

// Cleans up on its first call; the SDK must not call it again after that.
std::atomic<bool> g_cleaned{false};

void CleanUpFromCallback(int code, const char* json, const void* user_data) {
  if (!g_cleaned.exchange(true)) {
    nim_client_cleanup("");
  }
  // Recorded after the clean-up has returned, so once the test sees this record it may call
  // nim_client_init again.
  SdkRecorder::Callback(code, json, user_data);
}

TEST_F(NimSdkTest, CleanUpCalledBackOnTheSdksThreadEndsTheSdkAndItStartsAgain) {
  g_cleaned = false;
  NimTestDriver::SetAutoAnswerLogin(200);
  nim_client_login(Text(LoginParams("app-key", kAccount, "token-1")).c_str(), "",
                   &CleanUpFromCallback, recorder_.Slot("login"));
  EXPECT_EQ(WaitFor("login").json["login_step"].asInt(), 1);
  NimTestDriver::TakeSentFrames();
  ASSERT_TRUE(nim_client_init("app-key", "Vexalore", "", "{}"));
  Login(LoginParams("app-key", kAccount, "token-1"), "again");
  for (int step = 1; step <= 3; ++step) {
    EXPECT_EQ(WaitFor("again").json["login_step"].asInt(), step);
  }
  // Steps 2 and 3 of the first login must not be reported after the clean-up.
  EXPECT_TRUE(recorder_.Take("login").empty());
}

}  // namespace
