#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>

#include "diagnostics/log/log_upload_service.h"
#include "foundation/app_config.h"
#include "foundation/app_config_file.h"
#include "foundation/base_thread_manager.h"
#include "platform/qiniu/qiniu_http.h"
#include "service/api_settings.h"
#include "service/https_client.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_for.h"

// A log file travels through the token request, the storage upload and the report.
TEST(LogUploadEndToEnd, FileIsStoredAndReported) {
  DevServiceProcess service;
  ASSERT_TRUE(service.started());
  AppConfigFile config;
  ASSERT_EQ(config.Load(qEnvironmentVariable("VEXA_SOURCE_DIR") + "/res/config/app_config.json"),
            AppConfigFile::Status::kOk);
  const std::string origin = "https://localhost:" + std::to_string(service.port());
  ApiSettings::port = service.port();
  ApiSettings::sign_key = config.GetValues().sign_key;
  ApiSettings::context = "/api";
  ApiSettings::inner_version = "30";
  ApiSettings::version = "4.1.4.0";
  ApiSettings::server_version = "3.5.0";
  AppConfig::SetApiHost("https://localhost");
  CHttpClient::SetCaFile(service.caFile());
  QINIU_CA_FILE = service.caFile();
  QINIU_UP_HOST = origin + "/qiniu";
  BaseThreadManager threads;
  threads.StartThreads(0xff);

  SetLogUploadConfig(LogUploadConfig{"/file-upload/token", 1, "filename", {{"type", "course-note"}}});
  SetReportApiSetting(LogReportConfig{"/log/client-logs", 1});
  QTemporaryDir dir;
  QFile file(dir.filePath("PCLOG_normal_1_42.log"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[2026-12-14 10:00:00 main.cpp:1 LV_INF] started\n");
  file.close();

  std::mutex lock;
  std::atomic<int> uploads{0};
  std::string url;
  UploadLogFile(dir.filePath("PCLOG_normal_1_42.log").toStdU16String(), [&](bool ok, const std::string& text) {
    std::lock_guard<std::mutex> hold(lock);
    url = ok ? text : "failed: " + text;
    ++uploads;
  });
  ASSERT_TRUE(WaitFor([&]() { return uploads == 1; }));
  EXPECT_EQ(url, origin + "/qiniu-files/PCLOG_normal_1_42.log");

  std::atomic<int> reportCode{-2};
  ClientLogEvent event;
  event.type = "log";
  event.bizId = "42";
  event.logUrls = url;
  PostUploadLog(ClientLogEventToParams(event), [&](const ApiResult& result) { reportCode = result.code; });
  ASSERT_TRUE(WaitFor([&]() { return reportCode != -2; }));
  EXPECT_EQ(reportCode, 0);
  const std::string reports = DevServiceControl(service.port(), service.caFile()).Get("/_control/client-logs");
  EXPECT_NE(reports.find("PCLOG_normal_1_42.log"), std::string::npos) << reports;
  threads.Stop();
  CHttpClient::GetInstance().Stop();
  SetLogUploadConfig(LogUploadConfig());
  SetReportApiSetting(LogReportConfig());
}
