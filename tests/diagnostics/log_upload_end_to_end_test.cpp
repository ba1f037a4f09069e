/*
 * Follows logs through the whole upload against the test service: a file gets a token, goes to
 * storage, and a report with its URL is posted. The tests then read the stored object and the
 * received reports back from the service. They cover a plain file, the program log, lesson logs
 * with their start and end states, and a dump uploaded by the separate log process. Uploads finish
 * in the background, so each test waits for a callback, a report or the end of the running flag
 * before it checks results.
 */
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <regex>

#include "diagnostics/log/log_facade.h"
#include "diagnostics/log/log_facade_impl.h"
#include "diagnostics/log/log_process_client_controller.h"
#include "diagnostics/log/log_process_message.h"
#include "diagnostics/log/log_upload_service.h"
#include "foundation/class_online_log_line.h"
#include "foundation/log_class_online.h"
#include "foundation/log_common.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_settings.h"
#include "service_fixture.h"
#include "tests/support/wait_until.h"

namespace {

class LogUploadEndToEnd : public DiagnosticsServiceTest {
protected:
  void SetUp() override {
    // The base fixture comes first, as it sets up the service the tests talk to.
    DiagnosticsServiceTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.path().toStdU16String() + u"/";
  }
  void TearDown() override {
    // Both loggers are singletons that outlive the test. Clearing their paths keeps later lines
    // from going into the temporary folder, which is removed with the fixture.
    LogCommon::GetInstance().Impl().SetFilePath(u"");
    LogClassOnline::GetInstance().Impl().SetFilePath(u"");
  }

  static std::string StoredObject(const std::string& url) {
    // The object key is what follows the last slash, such as "PCLOG_normal_1_42.log". It is
    // encoded as URL-safe Base64 so that it can stand as one segment of the control path.
    const std::string key = url.substr(url.rfind('/') + 1);
    const QByteArray encoded =
        QByteArray::fromStdString(key).toBase64(QByteArray::Base64UrlEncoding);
    return Control().Get("/_control/qiniu/object/" + encoded.toStdString());
  }
  QStringList Files(const QString& sub = QString()) const {
    // Folders are not listed, and a folder that does not exist gives an empty list.
    return QDir(dir_.filePath(sub)).entryList(QDir::Files);
  }

  QTemporaryDir dir_;
  std::u16string folder_;
};

}  // namespace

TEST_F(LogUploadEndToEnd, FileIsStoredAndReported) {
  QFile file(dir_.filePath("PCLOG_normal_1_42.log"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[2026-12-14 10:00:00 main.cpp:1 LV_INF] started\n");
  file.close();

  std::mutex lock;
  std::atomic<int> uploads{0};
  std::string url;
  UploadLogFile(dir_.filePath("PCLOG_normal_1_42.log").toStdU16String(),
                [&](bool ok, const std::string& text) {
                  std::lock_guard<std::mutex> hold(lock);
                  // A failure text is stored in place of the URL, so the comparison below shows
                  // the reason. The counter goes up last, which means the URL is complete once the
                  // wait sees 1.
                  url = ok ? text : "failed: " + text;
                  ++uploads;
                });
  ASSERT_TRUE(WaitUntil([&]() { return uploads == 1; }));
  EXPECT_EQ(url, Origin() + "/qiniu-objects/PCLOG_normal_1_42.log");
  EXPECT_EQ(StoredObject(url), "[2026-12-14 10:00:00 main.cpp:1 LV_INF] started\n");

  // -2 stands for no answer yet. Any other code ends the wait, so an error fails in the comparison
  // with 0 and not as a timeout.
  std::atomic<int> reportCode{-2};
  ClientLogEvent event;
  event.type = "log";
  event.content = "stored and reported";
  event.logUrls = url;
  PostUploadLog(ClientLogEventToParams(event),
                [&](const ApiResult& result) { reportCode = result.code; });
  ASSERT_TRUE(WaitUntil([&]() { return reportCode != -2; }));
  EXPECT_EQ(reportCode, 0);
  const auto reports = ReportsWhere("content", "stored and reported");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["log_urls"].asString(), url);
}

TEST_F(LogUploadEndToEnd, FailedTokenOrStorageIsTold) {
  QFile file(dir_.filePath("failing.log"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  // The token request fails in the first round, the storage in the second. To reach storage the
  // second round must get a token again, so the fault on the token path may not last beyond its
  // round.
  for (const std::string path : {"/api/file-upload/token", "/qiniu"}) {
    Control().Post("/_control/misbehave", R"({"path": ")" + path + R"(", "mode": "status"})");
    std::mutex lock;
    std::vector<std::pair<bool, std::string>> results;
    UploadLogFile(dir_.filePath("failing.log").toStdU16String(),
                  [&](bool ok, const std::string& text) {
                    std::lock_guard<std::mutex> hold(lock);
                    results.emplace_back(ok, text);
                  });
    // The callback writes to variables of this loop round, so the round may not end before it has
    // run.
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> hold(lock);
      return !results.empty();
    }));
    std::lock_guard<std::mutex> hold(lock);
    // Comparing the whole list also shows that the callback had run just once, with the message
    // that belongs to the failing step.
    EXPECT_EQ(results,
              (std::vector<std::pair<bool, std::string>>{
                  {false, path == "/qiniu" ? "upload error" : "get upload token failed!"}}));
  }
}

TEST_F(LogUploadEndToEnd, ReportMethodChoosesGetPostOrNothing) {
  std::mutex lock;
  std::vector<std::u16string> lines;
  // Collects the program's log lines, to show below that no post was logged for either event.
  LogCommon::GetInstance().Impl().SetSink([&](int, const std::u16string& line) {
    std::lock_guard<std::mutex> hold(lock);
    lines.push_back(line);
  });
  const LogReportConfig kept = GetReportApiSetting();
  ClientLogEvent event;
  event.content = "method two";
  // Method 2 is neither GET nor POST and must send nothing. Its event goes first, so by the time
  // the second one has arrived it has had longer to turn up.
  SetReportApiSetting(LogReportConfig{"/log/client-logs", 2});
  ReportClientLogEventNow(event);
  event.content = "method zero";
  SetReportApiSetting(LogReportConfig{"/log/client-logs", LogReportConfig::kGet});
  ReportClientLogEventNow(event);
  SetReportApiSetting(kept);
  EXPECT_TRUE(WaitUntil([&] { return !ReportsWhere("content", "method zero").empty(); }));
  EXPECT_TRUE(ReportsWhere("content", "method two").empty());
  // The sink refers to the local lock and list, so it is removed before they go.
  LogCommon::GetInstance().Impl().SetSink(nullptr);
  for (const std::u16string& line : lines) {
    EXPECT_EQ(line.find(u"Post Upload Log"), std::u16string::npos);
  }
}

TEST_F(LogUploadEndToEnd, ProgramLogCopyIsUploadedReportedAndRemoved) {
  LogFacade facade;
  facade.SetLogDir(folder_);
  LOG_LINE(LV_INF, u"a line worth reading");
  // The number comes back as biz_id and at the end of the object name, the text as the report's
  // content.
  facade.UploadProgramLog(42, "pc_crash_log");
  ASSERT_TRUE(WaitUntil([&] { return !ReportsWhere("content", "pc_crash_log").empty(); }));
  const Json::Value report = ReportsWhere("content", "pc_crash_log")[0];
  EXPECT_EQ(report["biz_id"].asString(), "42");
  EXPECT_EQ(report["source"].asString(), "PC");
  EXPECT_EQ(report["type"].asString(), "");
  EXPECT_EQ(report["course_id"].asString(), "");
  EXPECT_EQ(report["param1"].asString(), "");
  const std::string url = report["log_urls"].asString();
  EXPECT_TRUE(std::regex_match(url, std::regex(".*/qiniu-objects/PCLOG_normal_[0-9]{13}_42\\.log")))
      << url;
  EXPECT_NE(StoredObject(url).find("a line worth reading"), std::string::npos);
  // The upload works on a copy, which must be gone afterwards, while the program's own log.txt
  // stays.
  EXPECT_EQ(Files(), QStringList{"log.txt"});
}

TEST_F(LogUploadEndToEnd, LessonLogIsUploadedOnceAndLeavesNothingBehind) {
  LogFacade facade;
  const std::u16string lessons = folder_ + u"class_online_log/";
  // The parts of the name steer the report: 123 becomes the course_id, "tea" goes into the content
  // and the object name, 456 ends the object name, and "o2o" gives the type "online-course".
  facade.SetClassOnlineLogFile(lessons + u"123_Agora_tea_456_o2o.log");
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"lesson began");
  facade.UploadClassOnlineLogAsync();
  // The second request comes right after the first and must not lead to a second report.
  facade.UploadClassOnlineLogAsync();
  ASSERT_TRUE(WaitUntil([&] { return !facade.Impl().IsClassOnlineUploadRunning(); }));
  const auto reports = ReportsWhere("course_id", "123");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["type"].asString(), "online-course");
  EXPECT_EQ(reports[0]["content"].asString(), "online-course-log-tea");
  EXPECT_EQ(reports[0]["biz_id"].asString(), "");
  const std::string url = reports[0]["log_urls"].asString();
  EXPECT_TRUE(std::regex_match(
      url, std::regex(".*/online_course_log_tea_pc_123_[0-9]{8}_[0-9]{6}_456\\.log")))
      << url;
  EXPECT_NE(StoredObject(url).find("lesson began"), std::string::npos);
  // After a successful report the lesson log and its upload copy are both gone, and the facade no
  // longer names a lesson log.
  EXPECT_TRUE(Files("class_online_log").isEmpty());
  EXPECT_EQ(facade.GetClassOnlineLogFile(), u"");

  // The next lesson's log goes up as well.
  facade.SetClassOnlineLogFile(lessons + u"124_Nim_tea_456_call.log");
  CLASS_ONLINE_LOG_LINE(CLT_CALL, u"call began");
  // Shows that the first upload leaves no state behind that would block another. The ending "call"
  // changes the type to "online-call".
  facade.UploadClassOnlineLogAsync();
  ASSERT_TRUE(WaitUntil([&] { return !facade.Impl().IsClassOnlineUploadRunning(); }));
  const auto calls = ReportsWhere("course_id", "124");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["type"].asString(), "online-call");
}

TEST_F(LogUploadEndToEnd, LessonLogWhoseReportFailedStaysInItsFolder) {
  // Token and storage still work; just the final report is made to fail.
  Control().Post("/_control/misbehave", R"({"path": "/api/log/client-logs", "mode": "status"})");
  LogFacade facade;
  facade.SetClassOnlineLogFile(folder_ + u"125_Agora_tea_456_o2o.log");
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"kept");
  facade.UploadClassOnlineLogAsync();
  ASSERT_TRUE(WaitUntil([&] { return !facade.Impl().IsClassOnlineUploadRunning(); }));
  // The upload copy is removed but the lesson log stays on disk, since it was never reported. The
  // facade lets go of its name all the same.
  EXPECT_EQ(Files(), QStringList{"125_Agora_tea_456_o2o.log"});
  EXPECT_EQ(facade.GetClassOnlineLogFile(), u"");
}

TEST_F(LogUploadEndToEnd, LessonStartedDuringAnUploadKeepsItsLog) {
  // The slow token answer holds the upload open long enough for the next lesson to begin while it
  // runs.
  Control().Post("/_control/misbehave",
                 R"({"path": "/api/file-upload/token", "mode": "delay", "delay_ms": 300})");
  LogFacade facade;
  facade.SetClassOnlineLogFile(folder_ + u"126_Agora_tea_456_o2o.log");
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"first lesson");
  facade.UploadClassOnlineLogAsync();
  // The upload copy is written once the uploader has taken the lesson log's name.
  ASSERT_TRUE(WaitUntil([&] { return Files().size() == 2; }));
  const std::u16string next = folder_ + u"127_Agora_tea_456_o2o.log";
  facade.SetClassOnlineLogFile(next);
  ASSERT_TRUE(WaitUntil([&] { return !facade.Impl().IsClassOnlineUploadRunning(); }));
  // The ending upload may clear the log name only if it is still the one it took; here a newer
  // name is set and must survive.
  EXPECT_EQ(facade.GetClassOnlineLogFile(), next);
}

// The log process itself takes a handed-over file, uploads it with the
// settings and login the program sent, reports it and removes it.
TEST_F(LogUploadEndToEnd, LogProcessUploadsAHandedOverDump) {
  const QString dump = dir_.filePath("2026-12-14-101010.dmp");
  QFile file(dump);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("dump bytes");
  file.close();

  auto client = std::make_shared<LogProcessClientController>();
  client->SetConfigFile(UTF8ToUTF16(WriteClientConfig(dir_.path().toStdString())));
  // Settings and login are sent ahead of the file, because the log process runs separately and
  // knows just what these messages and its config file tell it when it takes the dump.
  client->SendApiSetting();
  client->SendUploadSetting(GetReportApiSetting());
  client->SendUploadApiSetting(GetLogUploadConfig());
  client->Send(kLogCmdLoginInfo,
               ExtOfLoginInfo(ApiSettings::GetAuth(), ApiSettings::GetToken(), 42));
  client->SendUploadFile(dump.toStdU16String());
  client->Start(folder_, static_cast<int>(::getpid()));
  // The longer wait covers starting the process and connecting as well as the upload itself.
  ASSERT_TRUE(WaitUntil([&] { return !ReportsWhere("content", "2026-12-14-101010.dmp").empty(); },
                        std::chrono::seconds(20)));
  const Json::Value report = ReportsWhere("content", "2026-12-14-101010.dmp")[0];
  // The report carries the file name as content and the 42 from the login message as biz_id.
  EXPECT_EQ(report["type"].asString(), "crash");
  EXPECT_EQ(report["biz_id"].asString(), "42");
  EXPECT_EQ(StoredObject(report["log_urls"].asString()), "dump bytes");
  // The file is removed after the report has gone out, so its absence needs a wait of its own.
  EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(dump); }));
}
