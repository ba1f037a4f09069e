/*
 * Checks the helpers that gather log files into one text and cut them down to their last bytes.
 * The fixture writes files into a temporary folder and reads them back raw. Some tests point the
 * shared LogCommon or LogClassOnline instance at such a file and have to clear the path again,
 * because the instance outlives the folder.
 */
#include "foundation/log_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "foundation/log_class_online.h"
#include "foundation/log_common.h"

namespace {

class LogFilesTest : public ::testing::Test {
protected:
  std::u16string PathOf(const char* name) { return dir_.filePath(name).toStdU16String(); }

  std::u16string Write(const char* name, const std::string& contents) {
    QFile file(dir_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents.data(), static_cast<qint64>(contents.size()));
    return PathOf(name);
  }

  std::string Read(const char* name) {
    QFile file(dir_.filePath(name));
    // The marker keeps a file that cannot be opened apart from an empty one, which trimming to 0
    // must leave behind.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
  }

  // Steps of 7 through 26 letters give a, h, o, v, c and so on, repeating only after 26, so a tail
  // cut a few bytes off does not match.
  static std::string Pattern(size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
      text.push_back(static_cast<char>('a' + (i * 7) % 26));
    }
    return text;
  }

  QTemporaryDir dir_;
};

TEST_F(LogFilesTest, AppendFileWithBannerAddsNameAndRawBytes) {
  // The 6 bytes include a carriage return and a null, which must come through unchanged.
  const std::string raw("a\r\nb\0c", 6);
  std::string out = "before";
  AppendFileWithBanner(Write("nim.log", raw), out);
  const std::string expected = "before\n=======nim.log========\n" + raw;
  EXPECT_EQ(out, expected);

  // A missing file adds nothing, not even its banner.
  AppendFileWithBanner(PathOf("missing.log"), out);
  EXPECT_EQ(out, expected);
}

TEST_F(LogFilesTest, CollectLogFramesTheFileInBanners) {
  LogSingletonImpl& common = LogCommon::GetInstance().Impl();
  common.SetFilePath(Write("log.txt", "common\n"));
  std::string out;
  EXPECT_EQ(&LogCommon::GetInstance().CollectLog(out, u""), &out);
  EXPECT_EQ(out,
            "\n================ common log begin ================\n"
            "\n=======log.txt========\ncommon\n"
            "\n================ common log end ==================\n");

  // A given path is collected instead of the log's own file.
  out.clear();
  LogCommon::GetInstance().CollectLog(out, Write("other.txt", "other\n"));
  EXPECT_NE(out.find("=======other.txt========\nother\n"), std::string::npos);
  // With the line feed this matches only the contents of log.txt, since the banners have "common
  // log" instead.
  EXPECT_EQ(out.find("common\n"), std::string::npos);
  common.SetFilePath(u"");

  out.clear();
  // Without a readable file the begin and end banners still appear.
  LogClassOnline::GetInstance().CollectLog(out, PathOf("missing.log"));
  EXPECT_EQ(out,
            "\n================ class-online log begin ================\n"
            "\n================ class-online log end ==================\n");
}

TEST_F(LogFilesTest, TrimKeepsTheTail) {
  const std::string contents = Pattern(100000);
  const struct {
    int limit;
    std::string expected;
  } cases[] = {
      {50000, contents.substr(50000)},
      {0x3000, contents.substr(100000 - 0x3000)},
      {1, contents.substr(99999)},
      {0, ""},
      {100000, contents},
      {200000, contents},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const std::u16string path = Write("trim.log", contents);
    TrimFileToTail(path, c.limit);
    // Comparing inside EXPECT_TRUE keeps a failure from printing up to 100000 characters.
    EXPECT_TRUE(Read("trim.log") == c.expected);
    // Trimming works through a copy with .old added to the name, which must be gone afterwards.
    EXPECT_FALSE(QFile::exists(dir_.filePath("trim.log.old")));
  }
}

TEST_F(LogFilesTest, TrimLeavesUntouchedWhatItCannotCopy) {
  TrimFileToTail(PathOf("missing.log"), 10);
  EXPECT_FALSE(QFile::exists(dir_.filePath("missing.log")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("missing.log.old")));

  // The copy cannot be created where a folder of its name stands.
  const std::u16string path = Write("busy.log", Pattern(1000));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("busy.log.old"));
  TrimFileToTail(path, 10);
  EXPECT_EQ(Read("busy.log"), Pattern(1000));
}

TEST_F(LogFilesTest, TrimToTailUsesTheLogsOwnFile) {
  LogSingletonImpl& impl = LogClassOnline::GetInstance().Impl();
  impl.SetFilePath(Write("lesson.log", "0123456789"));
  impl.TrimToTail(4);
  impl.SetFilePath(u"");
  EXPECT_EQ(Read("lesson.log"), "6789");
}

}  // namespace
