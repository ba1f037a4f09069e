/*
 * Runs the end-to-end tests against one development service that lives for the whole run. A global
 * environment starts the service, loads the client configuration, moves the hosts to the service
 * and starts the task threads before the first test. Tests reach the service through Service().
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "e2e_environment.h"
#include "foundation/app_config.h"
#include "foundation/app_config_file.h"
#include "foundation/base_thread_manager.h"
#include "service/api_settings.h"
#include "service/https_client.h"

namespace {

DevService* g_service = nullptr;

class E2eEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(service_.Start(error)) << error;
    g_service = &service_;
    // Keys as start-up reads them; hosts moved to the development service.
    AppConfigFile config;
    ASSERT_EQ(config.Load(QString::fromStdString(DevService::ClientConfigPath())),
              AppConfigFile::Status::kOk)
        << config.Error();
    config.ApplyToAppConfig();
    ApiSettings::port = service_.Port();
    ApiSettings::sign_key = config.GetValues().sign_key;
    ApiSettings::context = service_.Settings()["context"].asString();
    ApiSettings::inner_version = "30";
    ApiSettings::version = "4.1.4.0";
    ApiSettings::server_version = "3.5.0";
    AppConfig::SetApiHost("https://localhost");
    // Only names already in the store are moved, so this has to follow ApplyToAppConfig().
    for (const auto& name : AppConfig::GetHostNames()) {
      AppConfig::SetHost(name, service_.Origin());
    }
    CHttpClient::SetCaFile(service_.CaFile());
    threads_.StartThreads(0xff);
  }
  // Users go before what they use: the task threads, then the HTTP client, then the service.
  void TearDown() override {
    threads_.Stop();
    CHttpClient::GetInstance().Stop();
    service_.Stop();
    g_service = nullptr;
  }

private:
  DevService service_;
  BaseThreadManager threads_;
};

}  // namespace

// Usable only between SetUp and TearDown, as the pointer is null outside them.
DevService& Service() { return *g_service; }

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new E2eEnvironment);
  return RUN_ALL_TESTS();
}
