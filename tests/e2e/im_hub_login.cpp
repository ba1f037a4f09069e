/*
 * Gives each test its own login to the hub as the teacher and a logout afterwards. SetUp clears
 * the message centre, starts the SDK with the service's address and CA file, then logs in and
 * waits for code 200. TearDown logs out, waits for the logout reason and stops the SDK.
 */
#include "im_hub_login.h"

#include "e2e_environment.h"
#include "im/model/im_model_start_up.h"
#include "im/model/message_moduler.h"
#include "im/service/manager/login_manager.h"
#include "login/login_account_info.h"
#include "shell/main_window/main_window_services.h"
#include "tests/im_service/im_sdk_test_start.h"

std::string ImHubLoginTest::HubToken(const std::string& account) {
  return Control().HubToken(account);
}

void ImHubLoginTest::SetUp() {
  // The message centre is process-wide: an earlier test's sessions, bubbles and
  // history anchors would hide what this login brings.
  MessageModuler::GetInstance()->Reset();
  nim::SDKConfig config;
  config.hub_address = "wss://localhost:" + std::to_string(Service().port()) + "/hub";
  config.ca_file = Service().caFile();
  ASSERT_TRUE(StartImSdkForTest(config));
  nim_comp::LoginManager* login = nim_comp::LoginManager::GetInstance();
  Awaited<int> result;
  // Registered before DoLogin so that the result cannot be missed, and removed before the
  // assertions, since a failing ASSERT returns from SetUp at once.
  ObserverRemover remove =
      login->RegLoginObserver([result](const int& code) { result.Set(code); });
  login->SetAppKey(kTestAppKey);
  login->DoLogin(kTeacher, HubToken(kTeacher));
  const std::optional<int> code = result.Wait();
  remove();
  ASSERT_TRUE(code.has_value());
  ASSERT_EQ(*code, 200);
  ASSERT_TRUE(login->IsLogin());
}

void ImHubLoginTest::TearDown() {
  nim_comp::LoginManager* login = nim_comp::LoginManager::GetInstance();
  Awaited<int> reason;
  ObserverRemover remove =
      login->RegLogoutObserver([reason](const int& value) { reason.Set(value); });
  login->DoLogout(false, 1);
  // A wait that runs out gives no value, which compares unequal to the reason and fails the check.
  EXPECT_EQ(reason.Wait(), nim_comp::kLogoutReasonLogout);
  remove();
  StopImSdkForTest();
}

std::vector<Json::Value> HubReceivedBy(const std::string& student) {
  const Json::Value state = Control().GetJson("/_control/hub/state");
  std::vector<Json::Value> frames;
  for (const Json::Value& entry : state["students"]) {
    if (entry["accid"].asString() == student) {
      for (const Json::Value& frame : entry["received"]) {
        frames.push_back(frame);
      }
    }
  }
  return frames;
}

// The ASSERT returns only from this function; a caller that must not go on after a failure has to
// check for it itself.
void ImHubLoginTest::StartImControllersAsTeacher() {
  LoginAccountInfo::VendorAccounts accounts;
  accounts.accid = kTeacher;
  GetLoginAccountInfo().SetVendorAccounts(accounts);
  StartImModel();
  ASSERT_TRUE(GetMainWindowServices().init_im_controller.Run());
}
