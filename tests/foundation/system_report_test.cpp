/*
 * Tests the one-line system report, from its formatting to its sending as a log event, and the
 * reading of registry-style values from an INI file. The sending tests run ReportSystemInfo on a
 * second thread while the GUI thread handles events, and capture the event through a replaceable
 * sender. The sender, the screen size reader and the registry path are process-wide settings, so
 * the tests that set them put them back to null or empty.
 */
#include "foundation/system_report.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <atomic>
#include <regex>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

#include "foundation/client_log_event.h"
#include "foundation/sys_util.h"
#include "foundation/widgets/primary_screen_size.h"

namespace {

// Sends the report from a task thread while this (GUI) thread keeps its events
// flowing, and returns what was sent.
std::vector<ClientLogEvent> ReportFromTaskThread() {
  std::vector<ClientLogEvent> sent;
  SetClientLogEventSender([&sent](const ClientLogEvent& event) { sent.push_back(event); });
  std::atomic<bool> done{false};
  std::thread task([&done] {
    ReportSystemInfo();
    done = true;
  });
  const QDeadlineTimer deadline(10000);
  while (!done && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // After the join no other thread can touch the vector, so it is read without a lock.
  task.join();
  // The sender refers to the local vector and must be taken out before this function returns.
  SetClientLogEventSender(nullptr);
  return sent;
}

}  // namespace

TEST(SystemReportTest, LineFollowsTheReportFormat) {
  // The shift turns bytes into 8269232 KB, about 7.89 GB, which must be shown as 8GB and not be
  // cut down to 7GB.
  EXPECT_EQ(FormatSystemReport(1920, 1080, "Linux6.1", 64, 8467693568ULL >> 10),
            "resolution: 1920x1080, OS: Linux6.1, systemBit: 64Bit, memory: 8GB");
  EXPECT_EQ(FormatSystemReport(0, 0, "", 32, 0),
            "resolution: 0x0, OS: , systemBit: 32Bit, memory: 0GB");
}

TEST(SystemReportTest, OsTextCarriesNameAndVersion) {
  const struct {
    int number;
    const char* text;
  } kCases[] = {{601, "Linux6.1"}, {510, "Linux5.10"}, {1000, "Linux10.0"}, {0, "Linux"}};
  for (const auto& c : kCases) {
    EXPECT_EQ(FormatOsText("Linux", c.number), c.text) << c.number;
  }
}

TEST(SystemReportTest, MachineFiguresArePlausible) {
  const int bits = GetSystemBits();
  EXPECT_TRUE(bits == 32 || bits == 64);
  EXPECT_GT(GetTotalPhysicalMemoryKB(), 0u);
}

TEST(SystemReportTest, EventIsSentFromATaskThread) {
  SetScreenSizeReader(&PrimaryScreenSize);
  const std::vector<ClientLogEvent> sent = ReportFromTaskThread();
  SetScreenSizeReader(nullptr);

  ASSERT_EQ(sent.size(), 1u);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const std::string prefix = "resolution: " + std::to_string(screen.width()) + "x" +
                             std::to_string(screen.height()) + ", OS: ";
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(sent[0].content.rfind(prefix, 0), 0u) << sent[0].content;
  // The running kernel's name and version, as the User-Agent carries them.
  const std::string os = FormatOsText(GetOsVersionName(), GetOsVersionNumber());
  EXPECT_TRUE(std::regex_match(os, std::regex("Linux[0-9]+\\.[0-9]+"))) << os;
  EXPECT_NE(sent[0].content.find(", OS: " + os + ", systemBit: "), std::string::npos)
      << sent[0].content;
  EXPECT_EQ(sent[0].type, "pc_resolution");
  EXPECT_EQ(sent[0].source, "Server");
  EXPECT_EQ(sent[0].bizId, "0");
  EXPECT_TRUE(sent[0].courseId.empty());
  EXPECT_TRUE(sent[0].logUrls.empty());
}

TEST(SystemReportTest, WithoutAScreenReaderTheSizeIsZero) {
  SetScreenSizeReader(nullptr);
  const std::vector<ClientLogEvent> sent = ReportFromTaskThread();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].content.rfind("resolution: 0x0, OS: ", 0), 0u) << sent[0].content;
}

TEST(SystemReportTest, NoSenderDropsTheEvent) {
  // There is nothing to compare here; the test passes when the call returns with no sender set.
  SetClientLogEventSender(nullptr);
  ReportSystemInfo();
}

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override { SetRegistryFilePath(dir_.filePath(QStringLiteral("registry.ini"))); }
  void TearDown() override { SetRegistryFilePath(QString()); }

  void Store(const QString& key, const QVariant& value) {
    // The settings object is destroyed at the end of the call and writes its changes to the file
    // then, so a read that follows finds the value.
    QSettings settings(GetRegistryFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
  }

  QTemporaryDir dir_;
};

TEST_F(RegistryTest, InstallSourceIsReadAsText) {
  Store(QStringLiteral("SOFTWARE/VexaLore/app_source_tea"), QStringLiteral("官网-tea"));
  // Both separators must lead to the same key, since QSettings groups are parted by slashes while
  // registry paths use backslashes.
  EXPECT_EQ(ReadRegistryString(u"SOFTWARE\\VexaLore", u"app_source_tea"), u"官网-tea");
  EXPECT_EQ(ReadRegistryString(u"SOFTWARE/VexaLore", u"app_source_tea"), u"官网-tea");
}

TEST_F(RegistryTest, UnquotedTextWithCommasIsReadWhole) {
  // QSettings reads an unquoted value with commas as a string list, so the text has to be joined
  // again. The empty entry in "a,b,,c" must survive that, while the quoted value arrives as one
  // string.
  const struct {
    const char* line;
    std::u16string value;
  } kCases[] = {
      {"app_source_tea=baidu,tea", u"baidu,tea"},
      {"app_source_tea=a,b,,c", u"a,b,,c"},
      {"app_source_tea=\"quoted,text\"", u"quoted,text"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    QFile file(GetRegistryFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The line is written by hand because QSettings would quote the commas itself. In its INI
    // format a backslash inside a key parts subgroups, so this is
    // SOFTWARE/VexaLore/app_source_tea.
    file.write(QByteArray("[SOFTWARE]\n") + "VexaLore\\" + c.line + "\n");
    file.close();
    EXPECT_EQ(ReadRegistryString(u"SOFTWARE\\VexaLore", u"app_source_tea"), c.value);
  }
}

TEST_F(RegistryTest, MissingFileKeyOrValueGivesEmpty) {
  EXPECT_EQ(ReadRegistryString(u"SOFTWARE\\VexaLore", u"app_source_tea"), u"");
  Store(QStringLiteral("SOFTWARE/VexaLore/other"), QStringLiteral("x"));
  EXPECT_EQ(ReadRegistryString(u"SOFTWARE\\VexaLore", u"app_source_tea"), u"");
  EXPECT_EQ(ReadRegistryString(u"SOFTWARE\\Other", u"other"), u"");
}

TEST_F(RegistryTest, ValuesOfAnotherTypeGiveEmpty) {
  // QSettings stores byte arrays and sizes with a type mark and gives them back as those types, so
  // neither may pass for text.
  Store(QStringLiteral("SOFTWARE/VexaLore/app_source_tea"), QByteArray("\x01\x02", 2));
  EXPECT_EQ(ReadRegistryString(u"SOFTWARE\\VexaLore", u"app_source_tea"), u"");
  Store(QStringLiteral("SOFTWARE/VexaLore/app_source_tea"), QSize(3, 4));
  EXPECT_EQ(ReadRegistryString(u"SOFTWARE\\VexaLore", u"app_source_tea"), u"");
}
