#include <gtest/gtest.h>

#include "diagnostics/log/log_facade.h"
#include "diagnostics/log/log_upload_service.h"

TEST(LogFacade, SettingsReachTheUploadService) {
  LogFacade::GetInstance().SetReportApi(LogReportConfig{"/log/client-logs", 1});
  LogFacade::GetInstance().SetUploadTokenApi(LogUploadConfig{"/file-upload/token", 1, "filename", {}});
  EXPECT_EQ(GetReportApiSetting().api_path, "/log/client-logs");
  EXPECT_EQ(GetLogUploadConfig().file_field_name, "filename");
  // A method no one sends keeps the hook's report off the wire.
  SetReportApiSetting(LogReportConfig{"", 2});
  LogFacade::GetInstance().InstallClientLogEventSender();
  SendClientLogEvent(ClientLogEvent());
  SetClientLogEventSender(nullptr);
  SetReportApiSetting(LogReportConfig());
  SetLogUploadConfig(LogUploadConfig());
}
