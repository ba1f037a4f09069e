/*
 * Tests a settings store that keeps a JSON object in memory and saves it as Base64 text. Load
 * picks the folder and reads the file; after that, reads come from memory, and each change queues
 * a write on the UI helper thread. Tests therefore call Flush before they look at the file. Load
 * failures are reported only through the log, which the fixture captures line by line.
 */
#include "foundation/global_setting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "foundation/log_common.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/task_thread_ids.h"
#include "platform/nbase/base64.h"
#include "scoped_data_home.h"
#include "tests/support/test_task_threads.h"

namespace {

// Gives each test its own data home, a captured log and a running helper thread.
class GlobalSettingTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = QString::fromStdString(GetLocalAppDataDir()) + "Vexalore/";
    // The folder has to exist beforehand, because saving does not create it.
    ASSERT_TRUE(QDir().mkpath(folder_));
    LogCommon::GetInstance().Impl().SetSink(
        [this](int, std::u16string line) { log_lines_.push_back(UTF16ToUTF8(line)); });
    threads_.StartThreads(TaskThreadBit(kThreadUiHelper));
  }
  void TearDown() override {
    // The thread stops before the sink is removed, so no pending task can log while the sink
    // changes. The sink must go because it points into this fixture.
    threads_.Stop();
    LogCommon::GetInstance().Impl().SetSink(nullptr);
  }

  // Lets the writes queued so far land.
  static void Flush() { ASSERT_TRUE(FlushTaskThread(kThreadUiHelper)); }

  // True when exactly one error line ending with text was logged since the last call.
  bool LoggedError(const std::string& text) {
    // Takes the lines and empties the list, so the next call sees only newer ones.
    const std::vector<std::string> lines = std::exchange(log_lines_, {});
    const std::string tail = "LV_ERR] " + text + "\n";
    // Only the end of the line is compared, since what precedes the level is not fixed. The length
    // check comes first to keep the subtraction from wrapping.
    return lines.size() == 1 && lines[0].size() >= tail.size() &&
           lines[0].compare(lines[0].size() - tail.size(), tail.size(), tail) == 0;
  }

  QString FilePath() const { return folder_ + "_global_setting_.dat"; }
  QByteArray FileBytes() const {
    QFile file(FilePath());
    // A file that cannot be opened and an empty one look the same to the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void WriteFile(const QByteArray& bytes) {
    QFile file(FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  std::string DecodedFile() const {
    std::string json;
    EXPECT_TRUE(nbase::Base64Decode(FileBytes().toStdString(), &json));
    return json;
  }

  // Members are destroyed in reverse order, so the threads go first and the data home last.
  ScopedDataHome home_;
  QString folder_;
  std::vector<std::string> log_lines_;
  BaseThreadManager threads_;
};

TEST_F(GlobalSettingTest, FirstStartReadsEmptyAndFirstSetCreatesFile) {
  GlobalSetting setting;
  setting.Load(1);
  EXPECT_TRUE(LoggedError("read global setting file failed."));
  // Reading an unknown key gives empty text but also adds the key with a null value, which is why
  // it appears in the saved file below.
  EXPECT_EQ(setting.GetString("cache_maximum_size"), "");
  setting.SetString("classroom_video_guide", "true");
  Flush();
  EXPECT_EQ(DecodedFile(),
            "{\n"
            "   \"cache_maximum_size\" : null,\n"
            "   \"classroom_video_guide\" : \"true\"\n"
            "}\n");
  // None of these three bits may be set: other users can neither read nor write the file, and the
  // group cannot read it.
  EXPECT_EQ(QFileInfo(FilePath()).permissions() &
                (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
            0);
}

TEST_F(GlobalSettingTest, SavedFileReadsBackTheSameRoot) {
  {
    GlobalSetting setting;
    setting.Load(1);
    setting.SetCacheMaximumSizeText("3.000000");
    setting.SetCacheCleaningDateText("1765699200");
    setting.SetClassroomVideoGuide("true");
    setting.SetString("agora_mic_path", "麦克风 {\"id\": 1}\n\\");
    setting.GetString("never_written");
  }
  // The store is already destroyed at this point, so a queued write has to carry what it needs
  // with it.
  Flush();
  GlobalSetting reloaded;
  // Drops the error that the first Load logged when there was no file yet.
  log_lines_.clear();
  reloaded.Load(1);
  EXPECT_TRUE(log_lines_.empty());
  EXPECT_EQ(reloaded.GetCacheMaximumSizeText(), "3.000000");
  EXPECT_EQ(reloaded.GetCacheCleaningDateText(), "1765699200");
  EXPECT_EQ(reloaded.GetClassroomVideoGuide(), "true");
  EXPECT_EQ(reloaded.GetString("agora_mic_path"), "麦克风 {\"id\": 1}\n\\");
  EXPECT_NE(DecodedFile().find("\"麦克风"), std::string::npos)
      << "non-ASCII text is written as UTF-8";
  const QByteArray before = FileBytes();
  ASSERT_TRUE(QFile::remove(FilePath()));
  reloaded.Save();
  Flush();
  // Equal bytes show that the reload kept the whole root, including the null entry left by reading
  // never_written.
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(GlobalSettingTest, BadFilesReadAsEmpty) {
  const QByteArray kBadFiles[] = {
      "not base64 at all!",
      QByteArray::fromStdString("e30").append('\n'),
      "bm90IGpzb24=",          // "not json"
      "WyJhcnJheSJd",          // ["array"]
      "eyJhIjoiYiIsICJjIjo=",  // {"a":"b", "c":
      "",
  };
  for (const QByteArray& bad : kBadFiles) {
    WriteFile(bad);
    GlobalSetting setting;
    setting.Load(1);
    EXPECT_TRUE(LoggedError("parse global setting file error.")) << bad.toStdString();
    // The truncated object must not leave a half-read key behind, and the array must not remain as
    // the root.
    EXPECT_EQ(setting.GetString("c"), "") << bad.toStdString();
    EXPECT_EQ(setting.GetString("0"), "") << bad.toStdString();
    // The store stays usable after a bad file: the next change replaces it with one that loads.
    setting.SetString("mic_path", "m");
    Flush();
    GlobalSetting reloaded;
    reloaded.Load(1);
    EXPECT_EQ(reloaded.GetString("mic_path"), "m");
  }
}

TEST_F(GlobalSettingTest, ValuesThatAreNotTextReadAsText) {
  std::string encoded;
  // The comment after the object does not stop the parser. Numbers and booleans are turned into
  // text, while arrays and objects read as empty.
  nbase::Base64Encode("{\"n\": 7, \"b\": true, \"a\": [1], \"o\": {\"x\": 1}} // note\n", &encoded);
  WriteFile(QByteArray::fromStdString(encoded));
  GlobalSetting setting;
  setting.Load(1);
  EXPECT_EQ(setting.GetString("n"), "7");
  EXPECT_EQ(setting.GetString("b"), "true");
  EXPECT_EQ(setting.GetString("a"), "");
  EXPECT_EQ(setting.GetString("o"), "");
}

TEST_F(GlobalSettingTest, MissingFolderFailsButKeepsValue) {
  GlobalSetting setting;
  // Argument 0 selects a different folder from the one SetUp made, so the write fails while the
  // value stays in memory.
  setting.Load(0);
  setting.SetString("zego_mic_path", "z");
  Flush();
  EXPECT_EQ(setting.GetString("zego_mic_path"), "z");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(GetLocalAppDataDir()) + "Vexalore_stu"));
}

TEST_F(GlobalSettingTest, PathIsFixedOnFirstUse) {
  GlobalSetting setting;
  setting.Load(1);
  // Creates the other folder so that a write there could succeed; the file must still appear in
  // the first one.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(GetLocalAppDataDir()) + "Vexalore_stu"));
  setting.Load(0);
  setting.SetString("camera_path", "c");
  Flush();
  EXPECT_TRUE(QFileInfo::exists(FilePath()));
}

TEST_F(GlobalSettingTest, ChangesAreWrittenOnTheHelperThread) {
  GlobalSetting setting;
  setting.Load(1);
  // The helper thread is blocked while the lambda runs, so a file that exists by then can only
  // have been written by the calling thread. The new value is readable at once all the same.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    setting.SetString("mic_path", "m");
    EXPECT_EQ(setting.GetString("mic_path"), "m");
    EXPECT_FALSE(QFileInfo::exists(FilePath())) << "written on the GUI thread";
  }));
  Flush();
  EXPECT_EQ(DecodedFile(), "{\n   \"mic_path\" : \"m\"\n}\n");
}

TEST(GlobalSettingFileTextTest, StyledJsonInBase64) {
  Json::Value root(Json::objectValue);
  root["b"] = "2";
  root["a"] = "1";
  std::string json;
  ASSERT_TRUE(nbase::Base64Decode(GlobalSetting::EncodeFileText(root), &json));
  // The keys come out sorted, not in the order they were set, so equal content gives equal text.
  EXPECT_EQ(json, "{\n   \"a\" : \"1\",\n   \"b\" : \"2\"\n}\n");
  EXPECT_EQ(GlobalSetting::EncodeFileText(Json::Value(Json::objectValue)), "e30K");  // "{}\n"
  Json::Value back;
  EXPECT_TRUE(GlobalSetting::DecodeFileText(GlobalSetting::EncodeFileText(root), back));
  EXPECT_EQ(back, root);
}

}  // namespace
