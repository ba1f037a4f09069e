#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

#include <gtest/gtest.h>

#include "e2e_environment.h"
#include "foundation/json_parse.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "login/login_manager.h"
#include "login/netease_login.h"
#include "login/nim_login_port_adapter.h"
#include "login/saved_account.h"
#include "login/service_login_requests.h"
#include "login/third_party_logins.h"
#include "service/api_caller.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"
#include "shell/main_window/poster.h"
#include "shell/navigation/transfer_station.h"
#include "shell/startup/meta_type_list.h"
#include "shell/startup/transfer_start_up.h"
#include "tests/foundation/scoped_data_home.h"
#include "tests/im_service/im_sdk_test_start.h"
#include "tests/login/fake_vendor.h"
#include "tests/login/memory_secret_store.h"
#include "tests/support/answers_on_gui.h"
#include "ui_kit/cef_data_cache.h"
#include "ui_kit/msg_box.h"
#include "tests/support/demo_data.h"

namespace {

constexpr char kTeacherAccid[] = "t_wang_demos";
// The hub keeps this many of an account's newest tokens; older ones end.
constexpr int kHubTokensKept = 8;

Json::Value ControlJson(const std::string& path) {
  Json::Value value;
  ParseJson(Control().Get(path), &value);
  return value;
}

bool HubHasOnline(const std::string& account) {
  return ControlJson("/_control/hub/state")["online"].isMember(account);
}

// Clicks OK on every message box that comes up and keeps its text.
class BoxAnswerer {
public:
  BoxAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<MsgBox*>(QApplication::activeModalWidget());
      if (box != nullptr && box->isVisible()) {
        texts.push_back(box->TextLabel()->text());
        box->OkButton()->click();
      }
    });
    timer_.start(20);
  }
  std::vector<QString> texts;

private:
  QTimer timer_;
};

// The signed-in teacher's main window against the development service: NetEase
// over the IM SDK at the hub, the other vendors played by the test.
class MainWindowE2eTest : public ::testing::Test {
protected:
  MainWindowE2eTest() {
    cache_->SetDataDir(cache_dir_.path().toStdU16String() + u"/");
    cache_->SetSecretStore(store_);
    SetSavedAccountSecretStore(store_);
    Control().Post("/_control/reset", "{}");
    Control().Post("/_control/login/force", R"({"text": "[\"netease\"]"})");
    nim::SDKConfig config;
    config.hub_address = "wss://localhost:" + std::to_string(Service().port()) + "/hub";
    config.ca_file = Service().caFile();
    started_ = StartImSdkForTest(config);
    InstallThirdPartyLogin(kLoginAgora, &agora_);
    InstallThirdPartyLogin(kLoginNetease, &im_);
    InstallThirdPartyLogin(kLoginZego, &zego_);
    manager_.SetApiPaths({{"api_login", "/member/external/teacher/signin"},
                          {"api_logout", "/scholar/logout"},
                          {"api_client_config", "/client-config/common"},
                          {"api_get_token", "/v3/common/ext-login-tokens"}});
    manager_.SetThirdPartyAppKey(kLoginNetease, kTestAppKey);
    manager_.SetFailureReporter([](ThirdPartyLoginType, int) {});
    StartTransfers(Service().caFile(), "");
    // The window's own signals carry these records across threads, as in the program.
    RegisterMetaTypes();
    FillServices();
  }

  ~MainWindowE2eTest() override {
    EXPECT_EQ(boxes_.texts.size(), expected_boxes_) << "message boxes that came up";
    if (window_) {
      window_->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    GetMainWindowServices() = MainWindowServices();
    manager_.LogoutAllClients();
    StopTransfers();
    StopImSdkForTest();
    for (int type = 0; type < kThirdPartyLoginTypeCount; ++type) {
      InstallThirdPartyLogin(static_cast<ThirdPartyLoginType>(type), nullptr);
    }
    SetSavedAccountSecretStore(nullptr);
  }

  void FillServices() {
    MainWindowServices& services = GetMainWindowServices();
    auto registration = [this](auto method) {
      return [this, method](AccountObserver observer) {
        return (manager_.*method)(
            [observer](int code, const std::u16string& message, ThirdPartyLoginType type) {
              observer(code, message, static_cast<int>(type));
            });
      };
    };
    services.register_login_result = registration(&LoginManager::RegisterLoginResultCallback);
    services.register_logout = registration(&LoginManager::RegisterLogoutCallback);
    services.logout_all_clients.Set([this] {
      Note("logout all");
      manager_.LogoutAllClients();
    });
    services.restart_program.Set([this](const QStringList&) { Note("restart"); });
    services.quit_program.Set([this] { Note("quit"); });
  }

  void Note(const std::string& step) {
    std::lock_guard<std::mutex> hold(lock_);
    steps_.push_back(step);
  }
  std::vector<std::string> Steps() {
    std::lock_guard<std::mutex> hold(lock_);
    return steps_;
  }

  bool SignIn() {
    std::mutex lock;
    int outcome = -1;
    auto done = [&](int code, const std::u16string&) {
      std::lock_guard<std::mutex> hold(lock);
      outcome = code;
    };
    manager_.LoginByPasswd(kDemoTeacherMobile, kDemoTeacherPassword, done, done, "1");
    return WaitUntil([&] {
             std::lock_guard<std::mutex> hold(lock);
             return outcome != -1;
           }) &&
           outcome == 0;
  }

  // before_create sees the window before its requests go out.
  MainWindow* Open(const std::function<void(MainWindow*)>& before_create = {}) {
    window_ = new MainWindow(nullptr);
    if (before_create) {
      before_create(window_);
    }
    window_->Create();
    window_->show();
    return window_;
  }

  // Signed in, with the window open without adverts and the IM online at the hub;
  // null when any of it failed.
  MainWindow* OpenOnline() {
    if (!started_ || !SignIn()) {
      ADD_FAILURE() << "the IM SDK library did not load, or the sign-in failed";
      return nullptr;
    }
    Control().Post("/_control/adverts", R"({"mode": "none"})");
    MainWindow* window = Open();
    return WaitUntil([] { return HubHasOnline(kTeacherAccid); }) ? window : nullptr;
  }

  std::vector<std::string> RequestNames() {
    std::vector<std::string> names;
    for (const Json::Value& request : ControlJson("/_control/main_window/requests")) {
      names.push_back(request["name"].asString() +
                      (request["signed_in"].asBool() ? "" : " (not signed in)"));
    }
    return names;
  }

  std::shared_ptr<MemorySecretStore> store_ = std::make_shared<MemorySecretStore>();
  QTemporaryDir cache_dir_;
  CefDataCache* cache_ = CefDataCache::GetInstance();
  ScopedDataHome home_;
  FakeVendor agora_{kLoginAgora};
  FakeVendor zego_{kLoginZego};
  NeteaseLogin im_{std::make_shared<NimLoginPortAdapter>()};
  LoginManager manager_{std::make_shared<ServiceLoginRequests>()};
  bool started_ = false;
  // A box is modal: unanswered, it would hold the test in its event loop for ever.
  BoxAnswerer boxes_;
  size_t expected_boxes_ = 0;
  QPointer<MainWindow> window_;
  std::mutex lock_;
  std::vector<std::string> steps_;
};

TEST_F(MainWindowE2eTest, OpensWithItsRequestsAndThePoster) {
  ASSERT_TRUE(started_) << "the IM SDK library did not load";
  ASSERT_TRUE(SignIn());
  const EmittedOnGui adverts_heard = std::make_shared<std::vector<bool>>();
  MainWindow* window = Open(
      [&](MainWindow* made) { WatchEmissions(made, &MainWindow::SignalGetAppCPM, adverts_heard); });
  const std::vector<std::string> expected{"pop adverts", "start-app"};
  EXPECT_TRUE(WaitUntil([&] { return RequestNames() == expected; }))
      << "requests in order, within the session";
  QPointer<Poster> poster = window->GetPoster();
  EXPECT_TRUE(WaitUntil([&] { return poster && poster->isVisible(); })) << "the adverts show";
  // The answer comes on a task thread; the window, deleted at sign-out, hears it on its own.
  EXPECT_EQ(*adverts_heard, std::vector<bool>{true});
  EXPECT_TRUE(window->Cover()->isVisible());
}

TEST_F(MainWindowE2eTest, AdvertsThatFailLeaveTheWindowUsable) {
  ASSERT_TRUE(started_);
  ASSERT_TRUE(SignIn());
  for (const char* mode : {"broken", "missing", "fail", "none"}) {
    SCOPED_TRACE(mode);
    Control().Post("/_control/adverts", std::string(R"({"mode": ")") + mode + "\"}");
    const size_t before = RequestNames().size();
    MainWindow* window = Open();
    EXPECT_TRUE(WaitUntil([&] { return RequestNames().size() >= before + 2; }));
    QPointer<Poster> poster = window->GetPoster();
    // A picture that fails closes the poster; nothing else is waited for.
    EXPECT_TRUE(WaitUntil([&] {
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return poster.isNull() || !poster->isVisible();
    }));
    EXPECT_FALSE(window->Cover()->isVisible());
    EXPECT_TRUE(Steps().empty());
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    steps_.clear();
  }
}

TEST_F(MainWindowE2eTest, KickOutFromTheHubShowsTheBoxAndRestarts) {
  MainWindow* window = OpenOnline();
  ASSERT_NE(window, nullptr);
  expected_boxes_ = 1;
  Control().Post("/_control/hub/kick", R"({"account": "t_wang_demos"})");
  ASSERT_TRUE(WaitUntil([this] { return !Steps().empty(); }));
  ASSERT_EQ(boxes_.texts.size(), 1u);
  EXPECT_EQ(boxes_.texts[0], QObject::tr("MAIN_WINDOW_SHOWMSGBOX_MSG"));
  EXPECT_EQ(Steps(), (std::vector<std::string>{"logout all", "restart", "quit"}));
  EXPECT_EQ(GetMainWindow(), nullptr);
}

TEST_F(MainWindowE2eTest, ExpiredSessionShowsTheServicesMessageAndRestarts) {
  ASSERT_TRUE(started_);
  ASSERT_TRUE(SignIn());
  Control().Post("/_control/adverts", R"({"mode": "none"})");
  Open();
  ASSERT_TRUE(WaitUntil([this] { return RequestNames().size() >= 2; }));
  expected_boxes_ = 1;
  Control().Post("/_control/login/expire", R"({"mobile": "13800138000"})");
  ApiParams none;
  ApiCaller().AsyncPost("/app/start-app", none, {}, true);
  ASSERT_TRUE(WaitUntil([this] { return !Steps().empty(); }));
  ASSERT_EQ(boxes_.texts.size(), 1u);
  EXPECT_EQ(boxes_.texts[0], QString("账号未登录，请重新登录"));
  EXPECT_EQ(Steps(), (std::vector<std::string>{"logout all", "restart", "quit"}));
}

TEST_F(MainWindowE2eTest, LostImConnectionShowsTheOutagePageUntilTheImIsBack) {
  MainWindow* window = OpenOnline();
  ASSERT_NE(window, nullptr);
  emit TransferStation::GetInstance()->SignalSwitchWidget(kPageBill, 0, nullptr);
  Control().Post("/_control/hub/drop", R"({"account": "t_wang_demos"})");
  EXPECT_TRUE(
      WaitUntil([window] { return window->PageOnScreen() == window->Page(kPageNetOutage); }));
  // The login manager brings the IM back; the bill page returns with it.
  EXPECT_TRUE(WaitUntil([window] { return window->PageOnScreen() == window->Page(kPageBill); }));
  EXPECT_FALSE(window->IsSessionEnded());
  EXPECT_TRUE(Steps().empty());
}

// Newer tokens for the account end the one the IM connection logged in with, as a day
// past its issue would; when the link then drops, the IM layer's re-login is refused.
// A fresh token from the service brings the teacher back.
TEST_F(MainWindowE2eTest, ARefusedImReloginComesBackWithAFreshToken) {
  MainWindow* window = OpenOnline();
  ASSERT_NE(window, nullptr);
  emit TransferStation::GetInstance()->SignalSwitchWidget(kPageBill, 0, nullptr);
  const std::string first_token = im_.GetToken();
  for (int i = 0; i < kHubTokensKept; ++i) {
    Control().HubToken(kTeacherAccid);
  }
  Control().Post("/_control/hub/drop", R"({"account": "t_wang_demos"})");
  EXPECT_TRUE(WaitUntil([this, &first_token] {
    return im_.GetToken() != first_token && im_.IsLogin() && HubHasOnline(kTeacherAccid);
  }));
  EXPECT_TRUE(WaitUntil([window] { return window->PageOnScreen() == window->Page(kPageBill); }));
  EXPECT_FALSE(window->IsSessionEnded());
  EXPECT_TRUE(Steps().empty());
}

// The same refusal after the sign-in itself has ended: no token comes, and the teacher
// is led back to the login window.
TEST_F(MainWindowE2eTest, ARefusedImReloginAfterTheSignInEndedLeadsBackToTheLogin) {
  ASSERT_NE(OpenOnline(), nullptr);
  expected_boxes_ = 1;
  Control().Post("/_control/login/expire", R"({"mobile": "13800138000"})");
  Control().Post("/_control/hub/drop", R"({"account": "t_wang_demos"})");
  ASSERT_TRUE(WaitUntil([this] { return !Steps().empty(); }));
  ASSERT_EQ(boxes_.texts.size(), 1u);
  EXPECT_EQ(boxes_.texts[0], QString("账号未登录，请重新登录"));
  EXPECT_EQ(Steps(), (std::vector<std::string>{"logout all", "restart", "quit"}));
}

// Closing while the vendors are already being signed out still ends cleanly: one
// exit, everyone offline, nothing waited for.
TEST_F(MainWindowE2eTest, ExitDuringASignOutClosesCleanly) {
  MainWindow* window = OpenOnline();
  ASSERT_NE(window, nullptr);
  manager_.LogoutCurrentLogAccount();
  window->close();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"logout all", "quit"}));
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_TRUE(WaitUntil([] { return !HubHasOnline(kTeacherAccid); }));
}

}  // namespace
