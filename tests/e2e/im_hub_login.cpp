#include "im_hub_login.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

#include "e2e_environment.h"
#include "im/model/im_model_start_up.h"
#include "im/service/manager/login_manager.h"
#include "login/login_account_info.h"
#include "shell/main_window/main_window_services.h"
#include "tests/im_service/im_sdk_test_start.h"

std::string ImHubLoginTest::HubToken(const std::string& account) {
  Json::Value body;
  body["account"] = account;
  Json::Value reply;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  const std::string text = Control().Post("/_control/hub/token", Json::FastWriter().write(body));
  reader->parse(text.data(), text.data() + text.size(), &reply, nullptr);
  return reply["token"].asString();
}

void ImHubLoginTest::SetUp() {
  nim::SDKConfig config;
  config.hub_address = "wss://localhost:" + std::to_string(Service().port()) + "/hub";
  config.ca_file = Service().caFile();
  ASSERT_TRUE(StartImSdkForTest(config));
  nim_comp::LoginManager* login = nim_comp::LoginManager::GetInstance();
  Awaited<int> result;
  ObserverRemover remove =
      login->RegLoginObserver([&result](const int& code) { result.Set(code); });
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
      login->RegLogoutObserver([&reason](const int& value) { reason.Set(value); });
  login->DoLogout(false, 1);
  EXPECT_EQ(reason.Wait(), nim_comp::kLogoutReasonLogout);
  remove();
  StopImSdkForTest();
}

std::vector<Json::Value> HubReceivedBy(const std::string& student) {
  const std::string text = Control().Get("/_control/hub/state");
  Json::Value state;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  reader->parse(text.data(), text.data() + text.size(), &state, nullptr);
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

void ImHubLoginTest::StartImControllersAsTeacher() {
  LoginAccountInfo::VendorAccounts accounts;
  accounts.accid = kTeacher;
  GetLoginAccountInfo().SetVendorAccounts(accounts);
  StartImModel();
  ASSERT_TRUE(GetMainWindowServices().init_im_controller.Run());
}
