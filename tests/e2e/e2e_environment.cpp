/*
 * Brings the development service, its control client and the task threads up once for the whole
 * test run and takes them down after it. SetUp points the program's API settings, host names and
 * CA file at the service, so that the program's own client code talks to it. Service and Control
 * dereference globals that exist only between SetUp and TearDown.
 */
#include "e2e_environment.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/app_config.h"
#include "foundation/app_config_file.h"
#include "foundation/base_thread_manager.h"
#include "service/api_settings.h"
#include "service/https_client.h"
#include "tests/support/test_set_up.h"

namespace {

std::unique_ptr<DevServiceProcess> g_service;
std::unique_ptr<DevServiceControl> g_control;

class E2eEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    g_service = std::make_unique<DevServiceProcess>();
    ASSERT_TRUE(g_service->started()) << "the development service did not start";
    g_control = std::make_unique<DevServiceControl>(*g_service);
    // Keys as start-up reads them; hosts moved to the development service.
    AppConfigFile config;
    ASSERT_EQ(config.Load(QString::fromStdString(DevServiceProcess::ClientConfigPath())),
              AppConfigFile::Status::kOk)
        << config.Error();
    config.ApplyToAppConfig();
    ApiSettings::port = g_service->port();
    ApiSettings::sign_key = config.GetValues().sign_key;
    ApiSettings::context = DevServiceProcess::Settings()["context"].asString();
    ApiSettings::inner_version = "30";
    ApiSettings::version = "4.1.4.0";
    ApiSettings::server_version = "3.5.0";
    AppConfig::SetApiHost("https://localhost");
    for (const auto& name : AppConfig::GetHostNames()) {
      AppConfig::SetHost(name, g_service->origin());
    }
    CHttpClient::SetCaFile(g_service->caFile());
    threads_.StartThreads(0xff);
  }
  void TearDown() override {
    // The threads stop before the client and the service that their tasks may be using; g_control
    // was built from *g_service and so goes before it.
    threads_.Stop();
    CHttpClient::GetInstance().Stop();
    g_control.reset();
    g_service.reset();
  }

private:
  BaseThreadManager threads_;
};

// Initialising this constant is what hands the set-up over; googletest then owns the environment
// and deletes it.
const bool kRegistered = RegisterTestSetUp(
    TestSetUpPhase::kBeforeTests, [] { ::testing::AddGlobalTestEnvironment(new E2eEnvironment); });

}  // namespace

DevServiceProcess& Service() { return *g_service; }
DevServiceControl& Control() { return *g_control; }

bool UseDemoSessionOnResetData() {
  const Json::Value settings = DevServiceProcess::Settings();
  ApiSettings::SetToken(settings["demo_token"].asString());
  ApiSettings::SetAuth(settings["demo_auth"].asString());
  // Starting from 0, a status that is left unset counts as a failed reset.
  long status = 0;
  Control().Post("/_control/reset", "{}", &status);
  return status == 200;
}
