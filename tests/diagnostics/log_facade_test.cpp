/*
 * Tests the log facade: the settings it passes on, the two logs it gives their files, the trimming
 * of the program log and the upload of lesson logs. The logs and upload settings behind it are
 * shared by the whole process, so tests work in a temporary folder and put the shared state back
 * afterwards. Trimming runs on a real helper thread but by a test clock, so ten minutes pass at
 * once.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <vector>

#include "diagnostics/log/log_facade.h"
#include "diagnostics/log/log_facade_impl.h"
#include "diagnostics/log/log_upload_service.h"
#include "foundation/base_thread_manager.h"
#include "foundation/class_online_log_line.h"
#include "foundation/log_class_online.h"
#include "foundation/log_common.h"
#include "foundation/log_line.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "platform/nbase/test_clock.h"
#include "tests/support/wait_until.h"

namespace {

qint64 SizeOf(const std::u16string& path) { return QFile(QString::fromStdU16String(path)).size(); }

void Grow(const std::u16string& path, int bytes, char fill = 'x') {
  QFile file(QString::fromStdU16String(path));
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(QByteArray(bytes, fill));
}

// Gives -1 if the file cannot be opened, so a missing log is not taken for one without the byte.
int CountOf(const std::u16string& path, char byte) {
  QFile file(QString::fromStdU16String(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().count(byte) : -1;
}

class LogFacadeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The slash is needed because the facade puts file names straight after the folder text.
    folder_ = dir_.path().toStdU16String() + u"/";
  }
  void TearDown() override {
    // With empty paths the shared logs no longer point into the temporary folder, which is about
    // to be removed.
    LogCommon::GetInstance().Impl().SetFilePath(u"");
    LogClassOnline::GetInstance().Impl().SetFilePath(u"");
  }

  QTemporaryDir dir_;
  std::u16string folder_;
};

}  // namespace

TEST_F(LogFacadeTest, SettingsReachTheUploadService) {
  LogFacade::GetInstance().SetReportApi(LogReportConfig{"/log/client-logs", 1});
  LogFacade::GetInstance().SetUploadTokenApi(
      LogUploadConfig{"/file-upload/token", 1, "filename", {}});
  EXPECT_EQ(GetReportApiSetting().api_path, "/log/client-logs");
  EXPECT_EQ(GetLogUploadConfig().file_field_name, "filename");
  // A method no one sends keeps the hook's report off the wire.
  SetReportApiSetting(LogReportConfig{"", 2});
  LogFacade::GetInstance().InstallClientLogEventSender();
  SendClientLogEvent(ClientLogEvent());
  SetClientLogEventSender(nullptr);
  // Both settings outlive the test, so the defaults are put back.
  SetReportApiSetting(LogReportConfig());
  SetLogUploadConfig(LogUploadConfig());
}

TEST_F(LogFacadeTest, LogDirIsJoinedToTheFileNamesAsGiven) {
  const std::u16string plain = folder_ + u"nim";
  LogFacade facade;
  facade.SetLogDir(plain);
  // Without a closing slash the folder name runs into the file name, here "nimlog.txt", although a
  // folder "nim" is created too.
  EXPECT_EQ(LogCommon::GetInstance().Impl().GetFilePath(), plain + u"log.txt");
  EXPECT_EQ(LogCommon::GetInstance().Impl().GetLevel(), LV_INF);
  EXPECT_TRUE(QDir(QString::fromStdU16String(plain)).exists());
}

TEST_F(LogFacadeTest, ProgramLogIsCutToItsTailAtOnceAndEveryTenMinutes) {
  nbase::TestClock clock;
  nbase::SetClock(&clock);
  BaseThreadManager threads;
  // The threads to start are given as a bit mask, one bit for each thread id.
  threads.StartThreads(1 << kThreadMoreTaskHelper);
  // Other threads of the process may log meanwhile, so the log is judged by what is
  // left of the bytes written here rather than by its size.
  const std::u16string log = folder_ + u"log.txt";
  // Control bytes do not turn up in ordinary log text, so counting them counts only what this test
  // wrote.
  const char head = '\x01';
  const char body = '\x02';
  // A task posted behind the trim runs once the trim has posted its next round.
  const auto trimDone = [] {
    std::atomic<bool> ran{false};
    PostTask(kThreadMoreTaskHelper, [&ran] { ran = true; });
    return WaitUntil([&ran] { return ran.load(); });
  };
  Grow(log, 1000, head);
  // The file is now 1000 bytes longer than the tail that is kept, and those 1000 are exactly the
  // head bytes that must go.
  Grow(log, LogFacadeImpl::kLogTailBytes, body);
  {
    // The facade lives in an inner block so that it is gone before the threads stop and the test
    // clock is taken away.
    LogFacade facade;
    facade.SetLogDir(folder_);
    ASSERT_TRUE(trimDone());
    EXPECT_EQ(CountOf(log, head), 0);
    const int kept = CountOf(log, body);
    // Lines from other threads may have pushed out some body bytes, which is why up to 1000 may be
    // missing.
    EXPECT_GT(kept, LogFacadeImpl::kLogTailBytes - 1000);
    // Grown through the log itself, under its lock, as the program writes it.
    LogCommon::GetInstance().Impl().AppendToFile(std::string(5000, 'y'));
    // One microsecond short of the period nothing may be cut; the single step further on starts
    // the next round.
    clock.Advance(LogFacadeImpl::kTrimEveryUs - 1);
    ASSERT_TRUE(trimDone());
    EXPECT_EQ(CountOf(log, body), kept);
    clock.Advance(1);
    // The 5000 new bytes at the end push at least as many body bytes out of the kept tail.
    EXPECT_TRUE(WaitUntil([&] { return CountOf(log, body) <= kept - 5000; }));
  }
  // The threads end before the clock is reset, since their timed tasks go by it.
  threads.Stop();
  nbase::SetClock(nullptr);
}

TEST_F(LogFacadeTest, LessonLogFileGetsItsFolderAndTheSinkSeesBothLogs) {
  LogFacade facade;
  facade.SetLogDir(folder_);
  const std::u16string lesson = folder_ + u"class_online_log/1_Agora_tea_2_o2o.log";
  facade.SetClassOnlineLogFile(lesson);
  EXPECT_EQ(facade.GetClassOnlineLogFile(), lesson);
  EXPECT_TRUE(QDir(dir_.filePath("class_online_log")).exists());

  std::mutex lock;
  std::vector<std::u16string> seen;
  facade.SetLogSink([&](int, const std::u16string& line) {
    std::lock_guard<std::mutex> hold(lock);
    // Only the marked lines are collected, as other lines of the process may reach the sink as
    // well; the lock is there because they can come from other threads.
    for (const char16_t* mark : {u"program line", u"lesson line", u"after the sink"}) {
      if (line.find(mark) != std::u16string::npos) {
        seen.push_back(mark);
      }
    }
  });
  LOG_LINE(LV_WAR, u"program line");
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"lesson line");
  // The sink refers to local variables, so it is removed before they go; the line after it must
  // not be seen.
  facade.SetLogSink(nullptr);
  LOG_LINE(LV_WAR, u"after the sink");
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"program line", u"lesson line"}));
  EXPECT_TRUE(QFile::exists(QString::fromStdU16String(lesson)));
}

TEST_F(LogFacadeTest, AgoraLogIsDeletedOnlyOnceItHasAPath) {
  LogFacade facade;
  // No log folder has been set yet, so this call has no path to delete and must simply return.
  facade.DeleteAgoraLog();
  facade.SetLogDir(folder_);
  Grow(folder_ + u"AgoraSignalling.log", 10);
  facade.DeleteAgoraLog();
  EXPECT_FALSE(QFile::exists(dir_.filePath("AgoraSignalling.log")));
}

// The ending of the file name selects the type: o2o, banke or call. The upload stays in the same
// folder and is named after type, role, first number, time and second number; for banke the two
// numbers after the ending are put in as well, or 0 and 0 if absent.
TEST(LessonLogUpload, NameOfTheLessonLogNamesTheUpload) {
  TimeFields at;
  at.year = 2026;
  at.month = 12;
  at.day_of_month = 13;
  at.hour = 14;
  // Single digits are padded in the name: 14, 5 and 9 become 140509.
  at.minute = 5;
  at.second = 9;
  struct Case {
    std::u16string path;
    std::string type, content, bizId, param1;
    std::u16string upload;
  };
  const Case cases[] = {
      {u"/d/class_online_log/123_Agora_tea_456_o2o.log", "online-course", "online-course-log-tea",
       "", "", u"/d/class_online_log/online_course_log_tea_pc_123_20261213_140509_456.log"},
      {u"/d/logs/77_Nim_tea_456_banke.log", "series-course", "series-course-log-tea", "0", "0",
       u"/d/logs/series_course_log_tea_pc_77_0_0_20261213_140509_456.log"},
      {u"/d/logs/77_Nim_tea_456_banke_8_9.log", "series-course", "series-course-log-tea", "8", "9",
       u"/d/logs/series_course_log_tea_pc_77_8_9_20261213_140509_456.log"},
      {u"/d/logs/5_Agora_stu_6_call.log", "online-call", "online-call-log-stu", "", "",
       u"/d/logs/online_call_log_stu_pc_5_20261213_140509_6.log"},
      // The folder alone makes the role.
      {u"/home/tea/5_Agora_x_6_o2o.log", "online-course", "online-course-log-tea", "", "",
       u"/home/tea/online_course_log_tea_pc_5_20261213_140509_6.log"},
  };
  for (const Case& c : cases) {
    ClientLogEvent record;
    ASSERT_TRUE(LogFacadeImpl::PrepareClassOnlineLogUpload(record, c.path, at));
    EXPECT_EQ(record.type, c.type);
    EXPECT_EQ(record.content, c.content);
    EXPECT_EQ(record.bizId, c.bizId);
    EXPECT_EQ(record.param1, c.param1);
    EXPECT_EQ(record.uploadFile, c.upload);
    EXPECT_EQ(record.sourceFile, c.path);
    EXPECT_EQ(record.source, "PC");
    EXPECT_FALSE(record.useSourceFile);
  }
  ClientLogEvent record;
  EXPECT_EQ(record.courseId, "");
  // The names fail in turn for an ending in capitals, no ending, an empty path and an unknown
  // ending. The record must stay empty after each.
  for (const std::u16string bad :
       {u"/d/1_Agora_tea_2_O2O.log", u"/d/1_Agora_tea_2.log", u"", u"/d/1_a_b_c_talk.log"}) {
    EXPECT_FALSE(LogFacadeImpl::PrepareClassOnlineLogUpload(record, bad, at));
    EXPECT_TRUE(record.sourceFile.empty() && record.uploadFile.empty() && record.type.empty());
  }
}

TEST_F(LogFacadeTest, UnwritableUploadCopyEndsTheLessonUpload) {
  LogFacade facade;
  const QString lessons = dir_.filePath("gone");
  facade.SetClassOnlineLogFile(lessons.toStdU16String() + u"/1_Agora_tea_2_o2o.log");
  // Setting the log file created this folder; with it gone, the copy for the upload cannot be
  // written.
  ASSERT_TRUE(QDir(lessons).removeRecursively());
  facade.UploadClassOnlineLogAsync();
  // The failure must still clear the running flag, or the upload would seem to go on for ever. The
  // lesson log's path is empty afterwards.
  EXPECT_TRUE(WaitUntil([&] { return !facade.Impl().IsClassOnlineUploadRunning(); }));
  EXPECT_EQ(facade.GetClassOnlineLogFile(), u"");
}
