/*
 * Follows log lines from the LOG_LINE and CLASS_ONLINE_LOG_LINE macros to their two destinations,
 * the log's file and its sinks. A line is built by a temporary LogLine, filled by chained Append
 * calls and sent when that object is destroyed. The fixture's sink collects lines under a mutex,
 * and tests take them out with TakeLines or OnlyText or read the file back. Both logs are shared
 * instances, so each test has to restore them.
 */
#include "foundation/log_line.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/class_online_log_line.h"
#include "foundation/log_class_online.h"
#include "foundation/log_common.h"
#include "foundation/string_util.h"

namespace {

// The sink level is a scale of its own, not the LV_ or CLT_ value: an LV_ERR line arrives with 3.
struct SinkLine {
  int sink_level;
  std::u16string line;
};

// Points both logs at fresh files and records what reaches their sinks.
class LogLineTest : public ::testing::Test {
protected:
  void SetUp() override {
    common_path_ = dir_.filePath("log.txt").toStdU16String();
    class_online_path_ = dir_.filePath("lesson.log").toStdU16String();
    for (LogSingletonImpl* impl : {&Common(), &ClassOnline()}) {
      impl->SetSink([this](int sink_level, std::u16string line) {
        // Sinks run on whichever thread logs, so the list needs the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back({sink_level, std::move(line)});
      });
    }
    Common().SetFilePath(common_path_);
    Common().SetLevel(LV_INF);
    ClassOnline().SetFilePath(class_online_path_);
  }

  // The sink captures this fixture, so it has to be removed before the fixture is destroyed;
  // otherwise a later log line would call into a dead object. Path and level go back to empty and
  // 0 for the next test.
  void TearDown() override {
    for (LogSingletonImpl* impl : {&Common(), &ClassOnline()}) {
      impl->SetSink(nullptr);
      impl->SetFilePath(u"");
      impl->SetLevel(0);
    }
  }

  static LogSingletonImpl& Common() { return LogCommon::GetInstance().Impl(); }
  static LogSingletonImpl& ClassOnline() { return LogClassOnline::GetInstance().Impl(); }

  std::vector<SinkLine> TakeLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Leaves an empty list behind, so the next call returns only lines logged since.
    return std::exchange(lines_, {});
  }

  // The message part of the only line that reached the sink.
  std::string OnlyText() {
    const std::vector<SinkLine> lines = TakeLines();
    EXPECT_EQ(lines.size(), 1u);
    if (lines.empty()) {
      return {};
    }
    const std::string line = UTF16ToUTF8(lines[0].line);
    // The first "] " ends the header of time, file, line number and level.
    const size_t start = line.find("] ");
    EXPECT_NE(start, std::string::npos);
    EXPECT_EQ(line.back(), '\n');
    // Skips the 2 characters of "] " and drops the line feed, 3 in all. For "[t] ab\n" the size is
    // 7 and start is 2, so 2 characters from offset 4 remain: "ab".
    return line.substr(start + 2, line.size() - start - 3);
  }

  static std::string ReadAll(const std::u16string& path) {
    QFile file(QString::fromStdU16String(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }

  QTemporaryDir dir_;
  std::u16string common_path_;
  std::u16string class_online_path_;
  std::mutex mutex_;
  std::vector<SinkLine> lines_;
};

TEST_F(LogLineTest, PlaceholdersAreFilledInOrder) {
  // Value n replaces the first {n} in the pattern, or goes to the end if there is none: "x {0} y"
  // with a and b gives "x a yb". A placeholder inside a value stays as text, so "{0} and {1}" with
  // "{1}" and b gives "{1} and b".
  const struct {
    const char16_t* pattern;
    std::vector<std::string> values;
    const char* text;
  } cases[] = {
      {u"", {"a", "b"}, "ab"},
      {u"x {0} y", {"a", "b"}, "x a yb"},
      {u"{0} {0}", {"a"}, "a {0}"},
      {u"{1} {0}", {"a"}, "{1} a"},
      {u"{0} and {1}", {"{1}", "b"}, "{1} and b"},
      {u"no values {0}", {}, "no values {0}"},
      // A value that lands behind the pattern is not searched either.
      {u"", {"{0}", "b"}, "{0}b"},
      {u"x", {"{0}", "b"}, "x{0}b"},
      {u"{0}{1}{2}", {"a", "b", "c", "d"}, "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF16ToUTF8(c.pattern));
    {
      // The line is sent when this object goes out of scope, so the block must close before
      // OnlyText looks at the sink.
      LogLine line(__FILE__, __LINE__);
      line.Pattern(c.pattern);
      for (const std::string& value : c.values) {
        line.AppendString(value);
      }
    }
    EXPECT_EQ(OnlyText(), c.text);
  }
}

TEST_F(LogLineTest, EveryAppendFormChains) {
  // The smallest 64-bit integer is written as a subtraction because 9223372036854775808 does not
  // fit a signed literal.
  LOG_LINE(LV_WAR, u"{0}|{1}|{2}|{3}")
      .Append(u"宽")
      .AppendString("窄")
      .AppendText("c")
      .AppendInt64(-9223372036854775807LL - 1);
  EXPECT_EQ(OnlyText(), "宽|窄|c|-9223372036854775808");
  CLASS_ONLINE_LOG_LINE(CLT_CALL, u"{0}|{1}|{2}|{3}")
      .Append(u"a")
      .AppendText("b")
      .AppendCString(nullptr)
      .AppendInt64(42);
  // The null C string adds no text but still uses up {2}, so 42 lands in {3}.
  EXPECT_EQ(OnlyText(), "a|b||42");
}

TEST_F(LogLineTest, LineCarriesTimeFileLineAndLevel) {
  const QDateTime before = QDateTime::currentDateTime();
  // The LOG_LINE call must stay on the very next line, since __LINE__ + 1 is the number its output
  // is compared with.
  const int line_number = __LINE__ + 1;
  LOG_LINE(LV_ERR, u"hello");
  const QDateTime after = QDateTime::currentDateTime();

  const std::vector<SinkLine> lines = TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string line = UTF16ToUTF8(lines[0].line);
  std::smatch match;
  // The groups catch the time, the file name, the line number and the level name.
  ASSERT_TRUE(std::regex_match(
      line, match,
      std::regex(R"(\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) ([^ ]+):(\d+) ([A-Z_]+)\] hello\n)")))
      << line;
  const QDateTime stamp =
      QDateTime::fromString(QString::fromStdString(match[1]), "yyyy-MM-dd HH:mm:ss");
  // The stamp has whole seconds only. A line logged at 12:00:00.700 carries 12:00:00, which would
  // seem earlier than the start if milliseconds were compared.
  EXPECT_GE(stamp.toSecsSinceEpoch(), before.toSecsSinceEpoch());
  EXPECT_LE(stamp.toSecsSinceEpoch(), after.toSecsSinceEpoch());
  EXPECT_EQ(match[2], "log_line_test.cpp");
  EXPECT_EQ(match[3], std::to_string(line_number));
  EXPECT_EQ(match[4], "LV_ERR");
}

TEST_F(LogLineTest, OnlyTheSourceFileNameIsPrinted) {
  const struct {
    const char* source;
    const char* printed;
  } cases[] = {
      {"plain.cpp", " plain.cpp:7 "},
      {"/src/vexa/foundation/app.cpp", " app.cpp:7 "},
      {"C:\\src\\vexa\\app.cpp", " app.cpp:7 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // The temporary is destroyed at the semicolon, so the line has reached the sink before
    // TakeLines runs.
    LogLine(c.source, 7).Pattern(u"x");
    const std::vector<SinkLine> lines = TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(UTF16ToUTF8(lines[0].line).find(c.printed), std::string::npos)
        << UTF16ToUTF8(lines[0].line);
  }
}

TEST_F(LogLineTest, ThresholdFiltersTheFileButNotTheSink) {
  // SetUp sets the threshold to LV_INF, so the first three levels stay out of the file yet still
  // reach the sink. The unknown level 7 prints as LV_NONE and passes the threshold.
  const struct {
    int level;
    const char* name;
    bool in_file;
    int sink_level;
  } cases[] = {
      {LV_DBG, "LV_DBG", false, 0},     {LV_ERR_N, "LV_ERR_N", false, 0},
      {LV_INF_N, "LV_INF_N", false, 0}, {LV_INF, "LV_INF", true, 1},
      {LV_MSG, "LV_MSG", true, 0},      {LV_WAR, "LV_WAR", true, 2},
      {LV_ERR, "LV_ERR", true, 3},      {LV_FTL, "LV_FTL", true, 4},
      {7, "LV_NONE", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LOG_LINE(c.level, u"{0}").AppendText(c.name);
    const std::vector<SinkLine> lines = TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].sink_level, c.sink_level);
    const std::string tag = std::string(c.name) + "] " + c.name + "\n";
    EXPECT_NE(UTF16ToUTF8(lines[0].line).find(tag), std::string::npos);
    // The file keeps the lines of earlier cases too, so the search is for this level's own tag,
    // such as "LV_INF] LV_INF".
    EXPECT_EQ(ReadAll(common_path_).find(tag) != std::string::npos, c.in_file);
  }
}

TEST_F(LogLineTest, ClassOnlineWritesEveryKindWithItsSinkLevel) {
  // No kind is filtered out here. The unknown kind 7 prints as CLT_NONE, and only CLT_O2M arrives
  // with sink level 0.
  const struct {
    int kind;
    const char* name;
    int sink_level;
  } cases[] = {
      {CLT_NONE, "CLT_NONE", 1}, {CLT_BANKE, "CLT_BANKE", 1}, {CLT_O2M, "CLT_O2M", 0},
      {CLT_O2O, "CLT_O2O", 1},   {CLT_CALL, "CLT_CALL", 1},   {7, "CLT_NONE", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CLASS_ONLINE_LOG_LINE(c.kind, u"kind {0}").AppendInt64(c.kind);
    const std::vector<SinkLine> lines = TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].sink_level, c.sink_level);
    // The number in the message tells the line for kind 7 from the real CLT_NONE line.
    const std::string tag = std::string(c.name) + "] kind " + std::to_string(c.kind) + "\n";
    EXPECT_NE(ReadAll(class_online_path_).find(tag), std::string::npos);
  }
  // Class-online lines must not spill into the common log.
  EXPECT_EQ(ReadAll(common_path_), "");
}

TEST_F(LogLineTest, FileGetsUtf8LinesEndingInLineFeedOnly) {
  LOG_LINE(LV_INF, u"第一 {0}").AppendString("课");
  LOG_LINE(LV_INF, u"second");
  const std::string contents = ReadAll(common_path_);
  // The bracket after the line feed shows that the second line starts directly behind the first,
  // with no blank line between.
  EXPECT_NE(contents.find("LV_INF] 第一 课\n["), std::string::npos) << contents;
  EXPECT_EQ(contents.find('\r'), std::string::npos);
  EXPECT_EQ(contents.back(), '\n');
}

TEST_F(LogLineTest, LinesWithoutAWritableFileStillReachTheSink) {
  // An empty path, a folder, and a file in a folder that does not exist; logging must not create
  // that folder.
  for (const std::u16string& path : {std::u16string(), dir_.path().toStdU16String(),
                                     dir_.filePath("missing/log.txt").toStdU16String()}) {
    Common().SetFilePath(path);
    LOG_LINE(LV_FTL, u"lost");
    EXPECT_EQ(TakeLines().size(), 1u);
  }
  EXPECT_FALSE(QDir(dir_.filePath("missing")).exists());
}

// A sink added beside the set one hears every line until removed; setting a sink
// replaces only the one set before.
TEST_F(LogLineTest, AddedSinksStayWhenTheSetSinkIsReplaced) {
  std::atomic<int> added{0};
  std::atomic<int> replacement{0};
  ObserverRemover remove_added = Common().AddSink([&added](int, std::u16string) { ++added; });
  LOG_LINE(LV_INF, u"heard by both");
  Common().SetSink([&replacement](int, std::u16string) { ++replacement; });
  LOG_LINE(LV_INF, u"heard by the added and the replacement");
  remove_added();
  LOG_LINE(LV_INF, u"heard by the replacement");
  // The sink from SetUp heard just the first line before it was replaced. The added sink heard
  // lines one and two, the replacement two and three.
  EXPECT_EQ(TakeLines().size(), 1u);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(replacement, 2);
}

TEST_F(LogLineTest, ConcurrentLinesNeverInterleaveAndTheSinkCanBeReplaced) {
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        LOG_LINE(LV_INF, u"writer {0} line {1} {2}")
            .AppendInt64(t)
            .AppendInt64(i)
            .AppendString(std::string(100, 'x'));
      }
    });
  }
  for (int i = 0; i < 100; ++i) {
    // Alternates between an empty sink and one that does nothing while the writers are logging.
    // The fixture's own sink is gone from the first round on, so the result is judged by the file.
    Common().SetSink(i % 2 ? LogSink() : LogSink([](int, std::u16string) {}));
  }
  for (std::thread& writer : writers) {
    writer.join();
  }
  const std::string contents = ReadAll(common_path_);
  const std::regex line(R"(\[[^\]]* LV_INF\] writer \d line \d+ x{100}\n)");
  const auto count = std::distance(std::sregex_iterator(contents.begin(), contents.end(), line),
                                   std::sregex_iterator());
  // All 4 * 200 = 800 lines must match as a whole. The equal count of line feeds then rules out
  // further broken lines beside them.
  EXPECT_EQ(count, kThreads * kLines);
  EXPECT_EQ(std::count(contents.begin(), contents.end(), '\n'), kThreads * kLines);
}

}  // namespace
