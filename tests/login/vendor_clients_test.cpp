/*
 * Tests the vendor clients against fake ports that record each request and keep the callbacks the
 * client registered. A test plays the vendor by calling those stored callbacks, then checks what
 * reached the login callbacks and the observers in a Listener. A table covers the translation from
 * vendor codes to shared codes on its own. The last test uses real threads to check that
 * destroying a client waits for an event that is still running.
 */
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/observer_list.h"
#include "login/agora_login.h"
#include "login/netease_login.h"
#include "login/third_party_logins.h"
#include "login/vendor_login_codes.h"
#include "login/zego_login.h"
#include "tests/support/thread_hold.h"

namespace {

const std::u16string kNetwork = u"当前网络不稳定，请检查您的网络设置";
const std::u16string kOtherDevice = u"您的账号在其他设备登录，请确认是本人操作";
const std::u16string kMismatch = u"账号与密码不匹配";
const std::u16string kTimedOut = u"请求超时，请稍后再试...";

// The start values -100 and -1 match no expected code or type, so a field that was never written
// cannot pass for a result.
struct Heard {
  int code = -100;
  std::u16string message;
  int type = -1;
  int calls = 0;
};

// Records what one client tells its callbacks and observers.
struct Listener {
  Heard success;
  Heard failure;
  Heard login_result;
  Heard logout;

  // The returned function refers to the Listener's own field, so the Listener must stay alive for
  // as long as the client may call it.
  LoginResultCallback Into(Heard& heard) {
    return [&heard](int code, const std::u16string& message) {
      // The temporary on the right is built before the assignment, so the old count is read and
      // then raised by one. The type stays -1 because this callback is given none.
      heard = {code, message, -1, heard.calls + 1};
    };
  }
  ThirdPartyLoginObserver Observe(Heard& heard) {
    return [&heard](int code, const std::u16string& message, ThirdPartyLoginType type) {
      heard = {code, message, type, heard.calls + 1};
    };
  }
  void Attach(BaseThirdPartyLogin& client) {
    client.SetLoginResultObserver(Observe(login_result));
    client.SetLogoutObserver(Observe(logout));
  }
};

// Records the client's requests and answers nothing by itself: login_result and logout_event let a
// test decide when the vendor replies and with which code.
class FakeAgoraPort : public AgoraLoginPort {
public:
  void Login(const std::string& app_id, const std::string& account, const std::string& token,
             uint32_t uid, const std::string& device_id) override {
    // Joined with bars so that one comparison checks every argument and its place. A uid of 0 and
    // an empty device id give "app-id|agora-user|signal-key|0|", with the last bar ending the
    // string.
    logins.push_back(app_id + "|" + account + "|" + token + "|" + std::to_string(uid) + "|" +
                     device_id);
  }
  void Logout() override { ++logouts; }
  bool IsOnline() override { return online; }
  std::function<void()> RegLoginCallback(std::function<void(uint32_t, int)> callback) override {
    login_result = std::move(callback);
    // Only counts the removal and leaves the stored callback in place, so a test can tell how many
    // of the two removers the client ran.
    return [this] { ++removed; };
  }
  std::function<void()> RegLogoutCallback(std::function<void(int)> callback) override {
    logout_event = std::move(callback);
    return [this] { ++removed; };
  }

  std::vector<std::string> logins;
  int logouts = 0;
  int removed = 0;
  bool online = false;
  std::function<void(uint32_t, int)> login_result;
  std::function<void(int)> logout_event;
};

// All requests go into the single list calls, so a test checks their order as well as their
// values.
class FakeImPort : public ImLoginPort {
public:
  void SetAccount(const std::string& account) override { calls.push_back("account " + account); }
  void SetPassword(const std::string& password) override {
    calls.push_back("password " + password);
  }
  void SetAppKey(const std::string& key) override { calls.push_back("key " + key); }
  void DoLogin(const std::string& account, const std::string& password) override {
    // Moves the status on as the request is made, so a client that asks for it afterwards sees a
    // log-in under way.
    status = kStatusLoggingIn;
    calls.push_back("login " + account + " " + password);
  }
  void DoLogout(bool over, int type) override {
    status = kStatusLoggedOut;
    calls.push_back("logout " + std::to_string(over) + " " + std::to_string(type));
  }
  int GetLoginStatus() override { return status; }
  void SetLoginStatus(int value) override { status = value; }
  std::function<void()> RegLoginObserver(std::function<void(int)> observer) override {
    login_result = std::move(observer);
    return [this] { ++removed; };
  }
  std::function<void()> RegLogoutObserver(std::function<void(int)> observer) override {
    logout_event = std::move(observer);
    return [this] { ++removed; };
  }

  std::vector<std::string> calls;
  int status = 0;
  int removed = 0;
  std::function<void(int)> login_result;
  std::function<void(int)> logout_event;
};

class FakeZegoPort : public ZegoLoginPort {
public:
  void Login(const std::string& user_name, const std::string& user_id) override {
    logins.push_back(user_name + "|" + user_id);
  }
  std::vector<std::string> logins;
};

TEST(VendorLoginCodesTest, EveryVendorCodeMapsToTheSharedScheme) {
  struct Case {
    const char* what;
    // A plain function pointer lets the login and logout translations of both vendors share one
    // table.
    VendorOutcome (*map)(int);
    int vendor_code;
    VendorOutcome expected;
  };
  // Recognised codes fold into a few shared ones: Agora's 201 and the IM layer's 415 both become 6
  // with the network text. An unrecognised login code is kept and added to the message, so 555
  // gives code 555 and a text ending in 555. An unrecognised IM logout code is kept too, but with
  // an empty message.
  const Case cases[] = {
      {"agora login network", &VendorLoginCodes::FromAgoraLogin, 201, {6, kNetwork}},
      {"agora login other device", &VendorLoginCodes::FromAgoraLogin, 207, {5, kOtherDevice}},
      {"agora login other",
       &VendorLoginCodes::FromAgoraLogin,
       555,
       {555, u"遇到了一个小问题，请稍候再试555"}},
      {"agora logout kicked", &VendorLoginCodes::FromAgoraLogout, 103, {5, kOtherDevice}},
      {"agora logout ordinary", &VendorLoginCodes::FromAgoraLogout, 0, {0, u"登出成功"}},
      {"agora logout other", &VendorLoginCodes::FromAgoraLogout, 102, {6, kNetwork}},
      {"im success", &VendorLoginCodes::FromImLogin, 200, {0, u""}},
      {"im mismatch", &VendorLoginCodes::FromImLogin, 302, {1, kMismatch}},
      {"im timeout", &VendorLoginCodes::FromImLogin, 408, {4, kTimedOut}},
      {"im network", &VendorLoginCodes::FromImLogin, 415, {6, kNetwork}},
      {"im other device", &VendorLoginCodes::FromImLogin, 417, {5, kOtherDevice}},
      {"im other", &VendorLoginCodes::FromImLogin, 500, {500, u"遇到了一个小问题，请稍候再试500"}},
      {"im logout network", &VendorLoginCodes::FromImLogout, 1, {6, kNetwork}},
      {"im logout kicked", &VendorLoginCodes::FromImLogout, 2, {5, kOtherDevice}},
      {"im logout own", &VendorLoginCodes::FromImLogout, 0, {0, u""}},
      {"im logout other", &VendorLoginCodes::FromImLogout, 9, {9, u""}},
  };
  for (const Case& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the label tells which row failed.
    EXPECT_EQ(c.map(c.vendor_code), c.expected) << c.what;
  }
}

class AgoraLoginTest : public ::testing::Test {
protected:
  AgoraLoginTest() {
    client_.SetAppKey("app-id");
    client_.SetLoginInfo("agora-user", "signal-key");
    listener_.Attach(client_);
  }

  // Declared before client_, because members are initialised in declaration order and client_ is
  // built from this pointer. The fixture keeps its own share so that it can play the vendor later.
  std::shared_ptr<FakeAgoraPort> port_ = std::make_shared<FakeAgoraPort>();
  AgoraLogin client_{port_};
  Listener listener_;
};

TEST_F(AgoraLoginTest, SuccessKeepsTheUidAndAnswersOnce) {
  client_.Login(listener_.Into(listener_.success), listener_.Into(listener_.failure));
  EXPECT_EQ(port_->logins, std::vector<std::string>{"app-id|agora-user|signal-key|0|"});
  port_->login_result(77, 0);
  // A second success with no new Login: the uid moves to 78 and the observer hears again, but the
  // success callback was used up by the first answer and stays at one call.
  port_->login_result(78, 0);
  EXPECT_EQ(client_.GetUid(), 78u);
  EXPECT_EQ(listener_.success.calls, 1);
  EXPECT_EQ(listener_.failure.calls, 0);
  EXPECT_EQ(listener_.login_result.calls, 2);
  EXPECT_EQ(listener_.login_result.type, kLoginAgora);
}

TEST_F(AgoraLoginTest, FailuresGoToTheLogoutObserverAndTheFailureCallback) {
  client_.Login(listener_.Into(listener_.success), listener_.Into(listener_.failure));
  // Login failures take another route than successes: 207 is translated to 5 and told to the
  // logout observer, while the login-result observer hears nothing.
  port_->login_result(0, 207);
  EXPECT_EQ(listener_.failure.code, 5);
  EXPECT_EQ(listener_.failure.message, kOtherDevice);
  EXPECT_EQ(listener_.logout.code, 5);
  EXPECT_EQ(listener_.logout.type, kLoginAgora);
  EXPECT_EQ(listener_.login_result.calls, 0);
  EXPECT_EQ(listener_.success.calls, 0);
}

TEST_F(AgoraLoginTest, RepeatLoginCompletesTheWaitingLogInWithoutNewUid) {
  // No Login is waiting yet, so this success only sets the uid to 5, which the repeat answer below
  // must not replace.
  port_->login_result(5, 0);
  client_.Login(listener_.Into(listener_.success), listener_.Into(listener_.failure));
  // The repeat code counts as success, reported as 0, yet the uid 9 that comes with it is ignored.
  port_->login_result(9, AgoraLogin::kRepeatLogin);
  EXPECT_EQ(listener_.success.calls, 1);
  EXPECT_EQ(listener_.login_result.code, 0);
  EXPECT_EQ(client_.GetUid(), 5u);
}

TEST_F(AgoraLoginTest, OnlineAccountAnswersAtOnceAndKeepsNothing) {
  port_->online = true;
  client_.Login(listener_.Into(listener_.success), listener_.Into(listener_.failure));
  EXPECT_EQ(listener_.success.calls, 1);
  EXPECT_TRUE(port_->logins.empty());
  // The account was already online, so the callbacks were answered inside Login and not stored.
  // This later failure therefore finds no failure callback to call.
  port_->login_result(0, 201);
  EXPECT_EQ(listener_.failure.calls, 0);
  EXPECT_EQ(listener_.login_result.calls, 0);
}

TEST_F(AgoraLoginTest, RequestedLogoutIsNotReportedButTheNextDropIs) {
  client_.Logout();
  // Logout makes the client expect one event, and this one uses that up in silence.
  port_->logout_event(0);
  EXPECT_EQ(listener_.logout.calls, 0);
  // The expectation covers a single event, so this drop is reported, with 102 translated to 6.
  port_->logout_event(102);
  EXPECT_EQ(listener_.logout.calls, 1);
  EXPECT_EQ(listener_.logout.code, 6);
  EXPECT_EQ(listener_.logout.message, kNetwork);
  EXPECT_EQ(port_->logouts, 1);
}

class NeteaseLoginTest : public ::testing::Test {
protected:
  NeteaseLoginTest() {
    client_.SetAppKey("nim-key");
    client_.SetLoginInfo("accid", "im-token");
    listener_.Attach(client_);
  }

  // Comes before client_ for the same reason as in the Agora fixture: the client is constructed
  // from it.
  std::shared_ptr<FakeImPort> port_ = std::make_shared<FakeImPort>();
  NeteaseLogin client_{port_};
  Listener listener_;
};

TEST_F(NeteaseLoginTest, LoginHandsTheCredentialsOverAndSuccessMarksStatus) {
  client_.Login(listener_.Into(listener_.success), listener_.Into(listener_.failure));
  // The account, password and key must all be set before the login request, and the shared list
  // proves that order.
  EXPECT_EQ(port_->calls, (std::vector<std::string>{"account accid", "password im-token",
                                                    "key nim-key", "login accid im-token"}));
  // DoLogin in the fake has already set the logging-in status. Clearing it here means that the
  // check below can only pass if the client sets it again on success.
  port_->status = 0;
  port_->login_result(200);
  EXPECT_EQ(port_->status, ImLoginPort::kStatusLoggingIn);
  EXPECT_EQ(listener_.success.calls, 1);
  EXPECT_EQ(listener_.login_result.code, 0);
  EXPECT_EQ(listener_.login_result.type, kLoginNetease);
}

TEST_F(NeteaseLoginTest, FailureReachesObserverAndCallback) {
  client_.Login(listener_.Into(listener_.success), listener_.Into(listener_.failure));
  // Unlike the Agora client, this one tells failures to the login-result observer, with the same
  // translated code and text as the failure callback.
  port_->login_result(302);
  EXPECT_EQ(listener_.failure.code, 1);
  EXPECT_EQ(listener_.failure.message, kMismatch);
  EXPECT_EQ(listener_.login_result.code, 1);
  EXPECT_EQ(listener_.login_result.message, kMismatch);
}

TEST_F(NeteaseLoginTest, LoginUnderWayAnswersAtOnce) {
  // A log-in under way is enough for an immediate success, and none of the credentials are sent to
  // the port again.
  port_->status = ImLoginPort::kStatusLoggingIn;
  client_.Login(listener_.Into(listener_.success), listener_.Into(listener_.failure));
  EXPECT_EQ(listener_.success.calls, 1);
  EXPECT_TRUE(port_->calls.empty());
}

TEST_F(NeteaseLoginTest, LogoutsCarryTheirTypesAndEventsReachTheLogoutObserver) {
  client_.Logout();
  client_.LogoutForAccountChange();
  // The false flag prints as 0. The last number tells the two apart: 3 for an ordinary log-out, 1
  // for an account change.
  EXPECT_EQ(port_->calls, (std::vector<std::string>{"logout 0 3", "logout 0 1"}));
  // This client does not swallow the event after its own log-out: it arrives as code 0 with an
  // empty message.
  port_->logout_event(0);
  EXPECT_EQ(listener_.logout.code, 0);
  EXPECT_EQ(listener_.logout.message, u"");
  EXPECT_EQ(listener_.logout.type, kLoginNetease);
}

// A port's event may be on its way on another thread when a client goes: only
// removing the observers (which waits for a running call) keeps it off the freed client.
TEST(VendorClientLifetimeTest, AClientRemovesItsPortObserversWhenItGoes) {
  // The test holds its own shares of the ports, so the counts can still be read after both clients
  // are destroyed.
  auto im = std::make_shared<FakeImPort>();
  auto agora = std::make_shared<FakeAgoraPort>();
  {
    NeteaseLogin netease(im);
    AgoraLogin agora_client(agora);
    EXPECT_EQ(im->removed, 0);
    EXPECT_EQ(agora->removed, 0);
  }
  // Two for each client: one login observer and one logout observer.
  EXPECT_EQ(im->removed, 2) << "netease";
  EXPECT_EQ(agora->removed, 2) << "agora";
}

TEST(ZegoLoginTest, LoginSetsTheBridgeUpAndAnswersAtOnce) {
  auto port = std::make_shared<FakeZegoPort>();
  ZegoLogin client(port);
  // Holds before any Login call, unlike the other clients, whose state follows the vendor.
  EXPECT_TRUE(client.IsLogin());
  client.SetLoginInfo("zego-name", "zego-id");
  Listener listener;
  // The port offers no result callback, so the client answers success itself, before Login
  // returns.
  client.Login(listener.Into(listener.success), listener.Into(listener.failure));
  EXPECT_EQ(port->logins, std::vector<std::string>{"zego-name|zego-id"});
  EXPECT_EQ(listener.success.calls, 1);
  EXPECT_EQ(listener.failure.calls, 0);
}

TEST(ThirdPartyLoginsTest, OnlyInstalledTypesHaveClients) {
  ZegoLogin zego(std::make_shared<FakeZegoPort>());
  InstallThirdPartyLogin(kLoginZego, &zego);
  EXPECT_EQ(GetThirdPartyLogin(kLoginZego), &zego);
  // A type with nothing installed and a negative one both give null instead of reading outside the
  // table.
  EXPECT_EQ(GetThirdPartyLogin(3), nullptr);
  EXPECT_EQ(GetThirdPartyLogin(-1), nullptr);
  // The registry holds a plain pointer to a local object, so the entry is cleared before zego is
  // destroyed; otherwise later tests in this process could find a dangling client.
  InstallThirdPartyLogin(kLoginZego, nullptr);
  EXPECT_EQ(GetThirdPartyLogin(kLoginZego), nullptr);
}

// The IM layer reports on its own thread, so a client can go while one of its
// events runs: the client waits for it and is not called after.
TEST(VendorClientLifetimeTest, AClientGoingWaitsForItsRunningEventAndHearsNoMore) {
  // Replaces the counting remover with a real ObserverList, whose remover waits for a notification
  // in progress. Only the logout observer goes through it; login registration keeps the base
  // behaviour.
  struct Port : FakeImPort {
    std::function<void()> RegLogoutObserver(std::function<void(int)> observer) override {
      ObserverRemover remove = logout_events.Add(std::move(observer));
      return [this, remove] {
        remove();
        // Set after remove returns, so it is true only once the wait is over.
        removed = true;
      };
    }
    ObserverList<std::function<void(int)>> logout_events;
    // Hides the base's int of the same name, which the login observer's remover still counts in.
    // It is atomic because the client is destroyed on another thread.
    std::atomic<bool> removed{false};
  };
  auto port = std::make_shared<Port>();
  auto client = std::make_unique<NeteaseLogin>(port);
  ThreadHold hold;
  hold.Arm();
  std::atomic<bool> event_done{false};
  // Runs on the vendor thread. The hold stops it halfway, and event_done is set only after the
  // hold lets it go, so the flag marks the true end of the event.
  client->SetLogoutObserver([&](int, const std::u16string&, ThirdPartyLoginType) {
    hold.Pass();
    event_done = true;
  });
  std::thread vendor([&port] { port->logout_events.Notify(1); });
  std::thread going;
  ASSERT_TRUE(hold.ActWhileHeld([&] {
    // The reset is expected to block until the event ends, so it runs on a thread of its own; done
    // directly in this action, it would keep the held event from being let go.
    going = std::thread([&] {
      client.reset();
      // Once the reset has returned the event must be over; a client that did not wait could get
      // here with the flag still false.
      EXPECT_TRUE(event_done);
    });
  }));
  going.join();
  vendor.join();
  EXPECT_TRUE(port->removed);
  // No observer is left, so a later Notify would have nobody to call.
  EXPECT_TRUE(port->logout_events.Empty());
}

}  // namespace
