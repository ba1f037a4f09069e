/*
 * Exercises the sending side of the log process link. The fixture writes a small Python recorder
 * into a temporary folder, points the client at it, and the tests compare the recorded bytes with
 * text built by the same message functions. Messages sent before Start have to be held and must
 * come out ahead of command 0, which marks the connection, so the tests send, start, wait for
 * IsConnected and then poll the recording. Two tests use PipeClient directly against a bare
 * listening socket owned by the test process, and one checks the dump date rule without any
 * process.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>

#include "diagnostics/log/log_facade.h"
#include "diagnostics/log/log_process_client_controller.h"
#include "diagnostics/log/log_process_message.h"
#include "foundation/styled_json.h"
#include "foundation/app_config.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_settings.h"
#include "tests/support/wait_until.h"

namespace {

// A stand-in log process: serves the channel name it is given and keeps every
// byte it reads in <folder>/received.bin; it never outlives a quiet channel long.
constexpr char kRecorder[] = R"(#!/usr/bin/python3
import os, socket, sys, tempfile
name, folder = sys.argv[1], sys.argv[2]
path = os.path.join(tempfile.gettempdir(), name)
server = socket.socket(socket.AF_UNIX)
server.bind(path)
os.chmod(path, 0o600)
server.listen(1)
server.settimeout(20)
peer, _ = server.accept()
os.unlink(path)
peer.settimeout(20)
with open(os.path.join(folder, "received.bin"), "ab", buffering=0) as out:
    try:
        while True:
            data = peer.recv(65536)
            if not data:
                break
            out.write(data)
    except OSError:
        pass
)";

// A listener that never accepts nor reads: its queue fills up.
int ListenAt(const std::string& path) {
  // Gives the listening descriptor, which the caller closes, or -1 when binding or listening
  // fails.
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The extra byte copies the terminating zero, so the path and its zero together must fit in
  // sun_path.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(server, 1) != 0) {
    ::close(server);
    return -1;
  }
  return server;
}

// Builds the text of one message with the functions from log_process_message.h. Comparisons here
// therefore check which messages arrive and in what order, while the exact JSON text is pinned by
// the message tests.
std::string Message(int command, const std::string& ext) {
  return StyledJsonText(MakeLogProcessMessage(command, ext));
}

// Lets the client go and waits until its connect attempts ended too: they hold it
// and log each failure, which would land in a later test's log.
bool ReleaseOnceAttemptsEnd(std::shared_ptr<LogProcessClientController>* client) {
  // The weak pointer has to be taken before the reset: it does not keep the client alive, yet it
  // still tells when the last holder has let go.
  std::weak_ptr<LogProcessClientController> left = *client;
  client->reset();
  return WaitUntil([&left] { return left.expired(); });
}

class LogProcessClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QFile script(dir_.filePath("recorder.py"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kRecorder);
    // The script must be complete on disk and executable by its owner before a test calls Start,
    // since it is run as a program through its first line.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    client_ = std::make_shared<LogProcessClientController>();
    client_->SetProgramPath(dir_.filePath("recorder.py").toStdU16String());
    client_->SetConnectPause(std::chrono::milliseconds(100));
  }
  void TearDown() override { EXPECT_TRUE(ReleaseOnceAttemptsEnd(&client_)); }

  // Gives an empty string while the recorder has not created its file, so it can be polled from
  // the start. The recorder writes unbuffered, which makes each chunk visible as soon as it was
  // read.
  std::string Received() {
    QFile file(dir_.filePath("received.bin"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }

  QTemporaryDir dir_;
  std::shared_ptr<LogProcessClientController> client_;
};

}  // namespace

// Commands 9, 10, 11 and 1 are sent before Start and must arrive in that order, then command 0
// with an empty ext, then what was sent once connected.
TEST_F(LogProcessClientTest, SettingsThenQueuedThenConnectedThenDirect) {
  ApiSettings::port = 443;
  AppConfig::SetApiHost("https://api.example");
  client_->SendApiSetting();
  client_->SendUploadSetting(LogReportConfig{"/log/client-logs", 1});
  client_->SendUploadApiSetting(
      LogUploadConfig{"/file-upload/token", 1, "filename", {{"type", "course-note"}}});
  // At 1025 characters this ext is one over the limit, so the message is dropped and has no
  // counterpart in the expected text.
  client_->Send(kLogCmdClassLogFile, std::string(1025, 'x'));
  client_->SendUploadFile(u"/home/t/crash_files/a.dmp");
  client_->Start(dir_.path().toStdU16String(), 77);
  ASSERT_TRUE(WaitUntil([this]() { return client_->IsConnected(); }));
  // State 2 arrives as command 4 and its text is not passed on. State 9 has no command, so it must
  // leave no bytes at all.
  client_->SendClassState(2, "ignored");
  client_->SendClassState(9, "nothing");

  LogProcessApiSetting api;
  api.port = 443;
  api.signKey = ApiSettings::sign_key;
  api.context = ApiSettings::context;
  api.innerVersion = ApiSettings::inner_version;
  api.version = ApiSettings::version;
  api.serverVersion = ApiSettings::server_version;
  api.apiHost = "https://api.example";
  const std::string expected =
      Message(9, ExtOfApiSetting(api)) + Message(10, ExtOfReportSetting("/log/client-logs", 1)) +
      Message(11, ExtOfUploadApiSetting("/file-upload/token", 1, "filename",
                                        {{"type", "course-note"}})) +
      Message(1, ExtOfUploadFile("/home/t/crash_files/a.dmp")) + Message(0, "") + Message(4, "");
  // Waiting for the length rather than for equality lets wrong content fail in the comparison
  // below, which prints both texts, instead of as a bare timeout.
  EXPECT_TRUE(WaitUntil([&]() { return Received().size() >= expected.size(); }));
  EXPECT_EQ(Received(), expected);
}

// The limit is inclusive: an ext of exactly kLogProcessExtLimit characters is written as command
// 3, and one more character makes the next message vanish. The message sent after connecting shows
// that the dropped one does not stall the channel.
TEST_F(LogProcessClientTest, ExtOfExactlyLimitIsWritten) {
  std::string ext(kLogProcessExtLimit, 'a');
  client_->Send(kLogCmdClassLogFile, ext);
  client_->Send(kLogCmdClassLogFile, ext + "b");
  client_->Start(dir_.path().toStdU16String(), 1);
  ASSERT_TRUE(WaitUntil([this]() { return client_->IsConnected(); }));
  client_->Send(kLogCmdVendorZego, "");
  const std::string expected = Message(3, ext) + Message(0, "") + Message(6, "");
  EXPECT_TRUE(WaitUntil([&]() { return Received().size() >= expected.size(); }));
  EXPECT_EQ(Received(), expected);
}

TEST_F(LogProcessClientTest, MissingOrDyingProcessNeverBlocksSenders) {
  // The first program cannot be started at all, the second exits at once without opening a
  // channel. Each gets a client of its own, and the fixture's client is never started here.
  for (const QString& program : {dir_.filePath("no_such_program"), QString("/bin/true")}) {
    auto client = std::make_shared<LogProcessClientController>();
    client->SetProgramPath(program.toStdU16String());
    client->SetConnectPause(std::chrono::milliseconds(1));
    const auto begin = std::chrono::steady_clock::now();
    client->Start(dir_.path().toStdU16String(), 1);
    // A thousand sends with nobody to receive them must return within two seconds, so a send may
    // not wait for a connection or for the process.
    for (int i = 0; i < 1000; ++i) {
      client->SendClassState(3, "");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    EXPECT_FALSE(client->IsConnected());
    EXPECT_TRUE(ReleaseOnceAttemptsEnd(&client)) << program.toStdString();
  }
}

TEST(PipeClient, FullSocketDropsMessagesWithoutWaiting) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("full").toStdString();
  const int server = ListenAt(path);
  ASSERT_GE(server, 0);

  PipeClient pipe;
  // Connect succeeds although nobody accepts, because the kernel keeps the connection in the
  // listen queue. The expected peer is this very process, as it owns the listening socket.
  ASSERT_TRUE(pipe.Connect(QString::fromStdString(path).toStdU16String(), ::getpid()));
  const std::string message = Message(3, std::string(1000, 'z'));
  int refused = 0;
  const auto begin = std::chrono::steady_clock::now();
  // 5000 messages of over 1000 characters come to more than 5 MB, far beyond a usual socket
  // buffer, so a Write has to be refused on the way. The loop ends at the first refusal, hence the
  // exact count of 1.
  for (int i = 0; i < 5000 && refused == 0; ++i) {
    refused += pipe.Write(message) ? 0 : 1;
  }
  EXPECT_EQ(refused, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
  ::close(server);
}

TEST(PipeClient, RefusesPeerOtherThanExpectedProcess) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("other").toStdString();
  const int server = ListenAt(path);
  ASSERT_GE(server, 0);
  PipeClient pipe;
  // The listener belongs to this process, so any other expected process id must make Connect fail.
  // The Write after it must fail too, as no usable connection may remain.
  EXPECT_FALSE(pipe.Connect(QString::fromStdString(path).toStdU16String(), ::getpid() + 100000));
  EXPECT_FALSE(pipe.Write("x"));
  ::close(server);
}

namespace {

// A dump name for the local day `days` from today.
QString DumpNameDaysFromNow(int days, const char* time) {
  // With today as 2026-12-14, days -1 and time "100000" give "2026-12-13-100000.dmp".
  return QDateTime::currentDateTime().addDays(days).toString("yyyy-MM-dd-") + time + ".dmp";
}

}  // namespace

TEST_F(LogProcessClientTest, NewestRecentDumpsAreHandedOverAndTheRestRenamed) {
  QDir dumps(dir_.filePath("crash_files"));
  ASSERT_TRUE(dumps.mkpath("."));
  // The names are built from today's date because UploadCrashDumps is given no time to compare
  // with.
  const QStringList recent{DumpNameDaysFromNow(-1, "100000"), DumpNameDaysFromNow(-2, "100000"),
                           DumpNameDaysFromNow(-3, "100000"), DumpNameDaysFromNow(-4, "100000")};
  // Indexes used below: 0 to 3 are the recent dumps, 4 lies 31 days back and is too old, 5 lies 29
  // days ahead and still counts as recent, 6 has no date and 7 is not a dump.
  const QStringList names =
      recent + QStringList{DumpNameDaysFromNow(-31, "100000"), DumpNameDaysFromNow(29, "100000"),
                           "crash.dmp", "notes.txt"};
  for (const QString& name : names) {
    QFile file(dumps.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The folder carries its closing slash, since the expected paths are made by plain joining of
  // folder and name.
  const std::u16string folder = dumps.path().toStdU16String() + u"/";
  client_->UploadCrashDumps(folder);
  client_->Start(dir_.path().toStdU16String(), 1);
  ASSERT_TRUE(WaitUntil([this]() { return client_->IsConnected(); }));

  // The day 29 ahead sorts first; of the rest the two newest follow.
  std::string expected;
  // At most three dumps are handed over, in descending name order, so the dumps from three and
  // four days ago miss out although they are recent.
  for (const QString& name : {names[5], recent[0], recent[1]}) {
    expected += Message(1, ExtOfUploadFile(UTF16ToUTF8(folder + name.toStdU16String())));
  }
  expected += Message(0, "");
  EXPECT_TRUE(WaitUntil([&]() { return Received().size() >= expected.size(); }));
  EXPECT_EQ(Received(), expected);
  QStringList left = dumps.entryList(QDir::Files, QDir::Name);
  QStringList kept{names[5], recent[0], recent[1], "notes.txt"};
  // A dump that is not handed over keeps its name but for the last letter: "crash.dmp" becomes
  // "crash.dmn" and no longer matches as a dump. The text file is left as it was.
  for (const QString& renamed : {recent[2], recent[3], names[4], QString("crash.dmp")}) {
    kept << renamed.left(renamed.size() - 1) + "n";
  }
  // The directory listing comes sorted by name, so the expected list needs the same order.
  kept.sort();
  EXPECT_EQ(left, kept);
}

TEST(CrashDumpNames, RecentByTheDayInTheirName) {
  // Built as local noon, in the same local time as the days in the names, so the cases hold in
  // whatever time zone the test runs.
  const int64_t now = QDateTime(QDate(2026, 12, 14), QTime(12, 0)).toSecsSinceEpoch();
  struct Case {
    std::u16string path;
    bool recent;
  };
  // The day counts from its midnight and the time in the name is left out: 15 November is 29.5
  // days before noon on 14 December and passes, 14 November is 30.5 days and fails despite its
  // 235959. The same span applies to days ahead. A name needs a time part after the day, but its
  // digits may overflow any integer, and letters around the year are ignored. Month 13 is no date.
  const Case cases[] = {
      {u"/d/crash_files/2026-12-14-101010.dmp", true},
      {u"2026-11-15-000000.dmp", true},
      {u"/d/2026-11-14-235959.dmp", false},
      {u"/d/2027-01-12-000000.dmp", true},
      {u"/d/2027-01-14-000000.dmp", false},
      {u"/d/2026-12-14.dmp", false},
      {u"/d/x2026y-12-14-1.dmp", true},
      {u"/d/2026-13-01-000000.dmp", false},
      {u"/d/2026-12-14-999999999999999999999999.dmp", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRecentCrashDump(c.path, now), c.recent) << UTF16ToUTF8(c.path);
  }
}

TEST_F(LogProcessClientTest, LogLinesReachTheLogProcessOnlyWhileReportingIsOn) {
  LogReportInfo info{"/logger/external/", "/v3/common/ts", 5000000000LL, "agent", "teacher"};
  client_->InitLogReport(info);
  // Of the three lines only the warning logged while reporting is on may arrive; the debug line is
  // below the level that is reported.
  LOG_LINE(LV_WAR, u"silent while off");
  client_->SetLogReportEnabled(true);
  LOG_LINE(LV_DBG, u"level zero stays home");
  LOG_LINE(LV_WAR, u"reported line");
  client_->SetLogReportEnabled(false);
  // The facade is a singleton that outlives this test, so its sink is cleared before the client
  // goes away.
  LogFacade::GetInstance().SetLogSink(nullptr);
  client_->Start(dir_.path().toStdU16String(), 1);
  ASSERT_TRUE(WaitUntil([this]() { return client_->IsConnected(); }));
  // Command 0 follows the held messages, so once it is in the recording they are there too and the
  // absence checks below mean something.
  ASSERT_TRUE(WaitUntil([&]() { return Received().find("\"command\" : 0") != std::string::npos; }));
  const std::string received = Received();
  EXPECT_EQ(received.find("silent while off"), std::string::npos);
  EXPECT_EQ(received.find("level zero"), std::string::npos);
  const size_t at = received.find("reported line");
  ASSERT_NE(at, std::string::npos);
  // Searching backwards from the line, the nearest command of any number must also be the nearest
  // command 13, which proves the line travelled in such a message.
  EXPECT_EQ(received.rfind("\"command\"", at), received.rfind("\"command\" : 13", at));
  // The number is beyond 32 bits and must arrive uncut.
  EXPECT_NE(received.find("5000000000"), std::string::npos);
  EXPECT_NE(received.find("secret_key"), std::string::npos);
}
