/*
 * Checks how an event becomes report parameters. A shared table of fields decides the key of each
 * value, and a separate key names the log URLs; the fixture saves both and restores them after
 * each test. The last test covers an upload whose configured method is unknown.
 */
#include <gtest/gtest.h>

#include "diagnostics/log/log_upload_service.h"

namespace {

// Start-up's renaming, undone after each test so the defaults stay visible.
class LogReportKeys : public ::testing::Test {
protected:
  void SetUp() override {
    // The getter returns a reference to the shared table, so this copy is what makes the later
    // restoring possible.
    saved_ = GetLogReportSetting();
    saved_key_ = GetLogUrlsKey();
  }
  void TearDown() override {
    GetLogReportSetting() = saved_;
    GetLogUrlsKey() = saved_key_;
  }
  LogReportFields saved_;
  std::string saved_key_;
};

}  // namespace

TEST_F(LogReportKeys, DefaultsSendEveryKey) {
  ClientLogEvent event;
  event.type = "im";
  event.content = "kicked";
  const LogReportParams params = ClientLogEventToParams(event);
  // Unset fields are sent as empty strings rather than left out, so seven keys are always
  // expected.
  const LogReportParams expected{{"bizId", ""},  {"content", "kicked"}, {"type", "im"},
                                 {"source", ""}, {"courseId", ""},      {"logUrls", ""},
                                 {"param1", ""}};
  EXPECT_EQ(params, expected);
  EXPECT_EQ(GetLogUrlsKey(), "logUrls");
}

TEST_F(LogReportKeys, RenamedKeysKeepSeventhName) {
  UseServiceReportKeys();
  ClientLogEvent event;
  event.bizId = "42";
  event.param1 = "p";
  LogReportParams params = ClientLogEventToParams(event);
  // The key must match the renamed table entry: the URL then replaces the empty "log_urls" value,
  // where a stale "logUrls" would add an eighth parameter.
  params[GetLogUrlsKey()] = "https://store/x.log";
  const LogReportParams expected{{"biz_id", "42"},  {"content", ""},
                                 {"type", ""},      {"source", ""},
                                 {"course_id", ""}, {"log_urls", "https://store/x.log"},
                                 {"param1", "p"}};
  EXPECT_EQ(params, expected);
}

TEST_F(LogReportKeys, LaterEntryWithSameKeyWins) {
  // Index 6 is the last of the seven entries. Its key now repeats "content", and as entries are
  // applied in order its fixed text replaces the event's value.
  GetLogReportSetting()[6] = LogReportField{"content", nullptr, "fixed"};
  ClientLogEvent event;
  event.content = "from event";
  EXPECT_EQ(ClientLogEventToParams(event).at("content"), "fixed");
}

TEST(LogUploadService, UnknownMethodSendsNothingAndDropsCompletion) {
  LogUploadConfig config;
  config.token_api_path = "/file-upload/token";
  config.option = 2;
  SetLogUploadConfig(config);
  bool called = false;
  // True is returned although nothing is sent, so callers cannot take it as a sign that the
  // completion will run.
  EXPECT_TRUE(UploadLogFile(u"/tmp/a.log", [&called](bool, const std::string&) { called = true; }));
  EXPECT_FALSE(called);
  // Puts the default settings back for the tests that follow.
  SetLogUploadConfig(LogUploadConfig());
}
