/*
 * Runs one development service for a whole suite and points the process-wide client settings at
 * it. The service object supplies the port and CA path that the other settings are built from, so
 * it starts first and is released last. Suite setup saves the report keys before renaming them,
 * and suite teardown writes them back and clears the session and routes. Before a test body runs,
 * the service is told to reset, so state from one test does not carry into the next.
 */
#include "service_fixture.h"

#include <QFile>

#include <fstream>
#include <sstream>

#include <json/writer.h>

#include "diagnostics/log/log_upload_service.h"
#include "foundation/app_config.h"
#include "foundation/app_config_file.h"
#include "foundation/json_parse.h"
#include "platform/nim/nim_http.h"
#include "platform/qiniu/qiniu_http.h"
#include "service/api_settings.h"
#include "service/https_client.h"

std::unique_ptr<DevServiceProcess> DiagnosticsServiceTest::service_;
std::unique_ptr<DevServiceControl> DiagnosticsServiceTest::control_;
std::unique_ptr<BaseThreadManager> DiagnosticsServiceTest::threads_;

namespace {

// The report keys as they were before the suite renamed them.
LogReportFields g_keptFields;
std::string g_keptUrlsKey;

}  // namespace

namespace {

std::string SourceDir() { return qEnvironmentVariable("VEXA_SOURCE_DIR").toStdString(); }

Json::Value ReadJsonFile(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  Json::Value value;
  ParseJson(text.str(), &value);
  return value;
}

}  // namespace

void DiagnosticsServiceTest::SetUpTestSuite() {
  service_ = std::make_unique<DevServiceProcess>();
  // A fatal assertion returns from this function at once, leaving control_ and threads_ null;
  // SetUp() and the teardown check for that.
  ASSERT_TRUE(service_->started());
  control_ = std::make_unique<DevServiceControl>(*service_);
  AppConfigFile config;
  ASSERT_EQ(config.Load(QString::fromStdString(SourceDir() + "/res/config/app_config.json")),
            AppConfigFile::Status::kOk);
  config.ApplyToAppConfig();
  const Json::Value demo = ReadJsonFile(SourceDir() + "/devservice/data/service.json");
  ApiSettings::port = service_->port();
  ApiSettings::sign_key = config.GetValues().sign_key;
  ApiSettings::context = "/api";
  ApiSettings::inner_version = "30";
  ApiSettings::version = "4.1.4.0";
  ApiSettings::server_version = "3.5.0";
  ApiSettings::SetToken(demo["demo_token"].asString());
  ApiSettings::SetAuth(demo["demo_auth"].asString());
  // The host is given without a port, which is passed separately through ApiSettings::port.
  AppConfig::SetApiHost("https://localhost");
  CHttpClient::SetCaFile(service_->caFile());
  QINIU_CA_FILE = service_->caFile();
  nim_http_init();
  nim_http_set_ca_file(service_->caFile().c_str());
  QINIU_UP_HOST = Origin() + "/qiniu";
  SetLogUploadConfig(
      LogUploadConfig{"/file-upload/token", 1, "filename", {{"type", "course-note"}}});
  SetReportApiSetting(LogReportConfig{"/log/client-logs", 1});
  // Both copies must be taken before UseServiceReportKeys() runs, or teardown would restore the
  // renamed keys.
  g_keptFields = GetLogReportSetting();
  g_keptUrlsKey = GetLogUrlsKey();
  UseServiceReportKeys();
  threads_ = std::make_unique<BaseThreadManager>();
  threads_->StartThreads(0xff);
}

void DiagnosticsServiceTest::TearDownTestSuite() {
  // Null when an assertion ended the suite setup early, since the threads are started last.
  if (threads_) {
    threads_->Stop();
  }
  // The HTTP client stops once, at exit: a later suite still sends through it.
  nim_http_uninit();
  SetLogUploadConfig(LogUploadConfig());
  SetReportApiSetting(LogReportConfig());
  GetLogReportSetting() = g_keptFields;
  GetLogUrlsKey() = g_keptUrlsKey;
  ApiSettings::SetToken("");
  ApiSettings::SetAuth("");
  threads_.reset();
  control_.reset();
  service_.reset();
}

void DiagnosticsServiceTest::SetUp() {
  // Fails the test here if the service did not start, before Control() dereferences a null
  // pointer.
  ASSERT_TRUE(control_ != nullptr);
  Control().Post("/_control/reset", "");
}

std::string DiagnosticsServiceTest::Origin() {
  return "https://localhost:" + std::to_string(service_->port());
}

// Filters the full report list on this side. A report without the key reads as an empty string, so
// an empty value also matches reports that lack it.
std::vector<Json::Value> DiagnosticsServiceTest::ReportsWhere(const std::string& key,
                                                              const std::string& value) {
  Json::Value reports;
  ParseJson(Control().Get("/_control/client-logs"), &reports);
  std::vector<Json::Value> found;
  for (const Json::Value& report : reports) {
    if (report[key].asString() == value) {
      found.push_back(report);
    }
  }
  return found;
}

std::string DiagnosticsServiceTest::WriteClientConfig(const std::string& folder) {
  Json::Value config = ReadJsonFile(SourceDir() + "/res/config/app_config.json");
  config["api_host"] = "https://localhost";
  config["ca_file"] = service_->caFile();
  config["upload_host"] = Origin() + "/qiniu";
  const std::string path = folder + "/client_config.json";
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before its path is returned.
  std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), config);
  return path;
}
