/*
 * Starts the whole program, kills it with SIGSEGV and checks what follows: a dump and a restart
 * with crash arguments, or a final end at the restart limit. The tests watch from outside, through
 * the log, the dump folder and /proc. The fixture makes itself subreaper before Start, so that the
 * program and its successors appear in Children and can be waited for by ReapAll. Data and
 * configuration lie in a temporary folder of each test.
 */
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/wait_until.h"

namespace {

constexpr char kClosedOrigin[] = "https://127.0.0.1:1";
// A start of the whole program under the sanitizers on two busy cores.
constexpr std::chrono::seconds kStartDeadline(60);

QString BinDir() { return QCoreApplication::applicationDirPath(); }

// The shipped configuration with every host pointed at a closed local port.
bool WriteOfflineConfig(const QString& path) {
  QFile base(BinDir() + "/res/config/app_config.json");
  if (!base.open(QIODevice::ReadOnly)) {
    return false;
  }
  QJsonObject config = QJsonDocument::fromJson(base.readAll()).object();
  config["api_host"] = kClosedOrigin;
  config["api_cdn_host"] = kClosedOrigin;
  config["upload_host"] = QString(kClosedOrigin) + "/qiniu";
  config.remove("ca_file");
  QJsonObject hosts = config["hosts"].toObject();
  for (const QString& key : hosts.keys()) {
    // An address starting with "ws", so wss too, becomes the wss one; the rest become https.
    hosts[key] = hosts[key].toString().startsWith("ws") ? "wss://127.0.0.1:1" : kClosedOrigin;
  }
  // toObject() gave a copy, so the changed hosts have to be put back.
  config["hosts"] = hosts;
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(config).toJson()) > 0;
}

// Every process the program starts, restarts included, becomes our child, so
// the test can find the restarted program and see every process end.
class CrashRestartProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    config_ = data_.filePath("app_config.json");
    ASSERT_TRUE(WriteOfflineConfig(config_));
  }

  void TearDown() override {
    for (qint64 pid : Children()) {
      kill(static_cast<pid_t>(pid), SIGKILL);
    }
    // Reaping comes before the subreaper flag is dropped, since processes orphaned by the kills
    // reach this process only while it is set.
    ReapAll();
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }

  qint64 Start(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", data_.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProgram(BinDir() + "/vexa-tea");
    process.setArguments(arguments + QStringList{"--config", config_});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    // startDetached() orphans the program, which hands it to this process as subreaper; 0 stands
    // for a failed start.
    return process.startDetached(&pid) ? pid : 0;
  }

  // Has to agree with the XDG_DATA_HOME that Start sets.
  QString Folder(const QString& name) const { return data_.path() + "/vexa-tea/Vexalore/" + name; }

  QString Log() const {
    QFile file(Folder("NIM/log.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  bool LogHas(const QString& text, int times = 1) const { return Log().count(text) >= times; }

  // The kernel lists children per thread, so the lists of all threads are joined. Ended children
  // stay listed until they are reaped.
  static QList<qint64> Children() {
    QList<qint64> pids;
    for (const QString& task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile children("/proc/self/task/" + task + "/children");
      if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray& pid : children.readAll().split(' ')) {
          if (pid.toLongLong() > 0) {
            pids << pid.toLongLong();
          }
        }
      }
    }
    return pids;
  }

  static QStringList CommandLine(qint64 pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    QStringList parts;
    for (std::string part; std::getline(file, part, '\0');) {
      parts << QString::fromStdString(part);
    }
    return parts;
  }

  // An ended child not yet reaped has an empty command line and is passed over, so the crashed
  // first program does not count once it has ended.
  qint64 RunningProgram() const {
    for (qint64 pid : Children()) {
      const QStringList command = CommandLine(pid);
      if (!command.isEmpty() && command[0].endsWith("/vexa-tea")) {
        return pid;
      }
    }
    return 0;
  }

  // Waits, within the deadline, until every descendant has ended.
  static bool ReapAll() {
    return WaitUntil([] {
      int status = 0;
      pid_t ended = 0;
      while ((ended = waitpid(-1, &status, WNOHANG)) > 0) {
      }
      // -1 with ECHILD means no child is left; 0 means some still run, so the wait goes on.
      return ended < 0 && errno == ECHILD;
    });
  }

  QTemporaryDir data_;
  QString config_;
};

TEST_F(CrashRestartProgramTest, CrashedProgramLeavesItsDumpAndRestartsIntoTheCrashReport) {
  const qint64 first = Start({});
  ASSERT_NE(first, 0);
  ASSERT_TRUE(WaitUntil([this] { return LogHas("client started"); }, kStartDeadline));
  kill(static_cast<pid_t>(first), SIGSEGV);

  ASSERT_TRUE(WaitUntil([this] { return LogHas("started after a crash"); }, kStartDeadline));
  const QStringList dumps = QDir(Folder("crash_files")).entryList({"*.dmp"}, QDir::Files);
  ASSERT_EQ(dumps.size(), 1);
  const QString dump = Folder("crash_files/") + dumps[0];
  EXPECT_TRUE(LogHas("started after a crash, dump " + dump + ", restart 0"));

  qint64 restarted = 0;
  ASSERT_TRUE(WaitUntil([this, &restarted] { return (restarted = RunningProgram()) != 0; })) << [] {
    QString all;
    for (qint64 pid : Children()) {
      all += QString::number(pid) + ": " + CommandLine(pid).join(' ') + "\n";
    }
    return all.toStdString();
  }();
  const QStringList command = CommandLine(restarted);
  // Index 0 is the program, 1 and 2 are AppCrash and the dump, 5 and 6 the error code, 9 to 12 the
  // retry count and the configuration; 3, 4, 7 and 8 are not compared.
  ASSERT_EQ(command.size(), 13) << command.join(' ').toStdString();
  EXPECT_EQ(command.mid(1, 2), (QStringList{"AppCrash", dump}));
  EXPECT_EQ(command.mid(5, 2), (QStringList{"ErrCode", "b"}));
  EXPECT_EQ(command.mid(9), (QStringList{"RetryTime", "0", "--config", config_}));

  kill(static_cast<pid_t>(restarted), SIGTERM);
  EXPECT_TRUE(ReapAll());
}

TEST_F(CrashRestartProgramTest, CrashAtTheRestartLimitEndsTheProgramForGood) {
  // Starts as though restarted before, with a count of 2, so the next crash must not restart it.
  const qint64 last = Start({"AppCrash", data_.filePath("old.dmp"), "RetryTime", "2"});
  ASSERT_NE(last, 0);
  ASSERT_TRUE(WaitUntil([this] { return LogHas("client started"); }, kStartDeadline));
  kill(static_cast<pid_t>(last), SIGSEGV);

  EXPECT_TRUE(ReapAll());
  EXPECT_EQ(QDir(Folder("crash_files")).entryList({"*.dmp"}, QDir::Files).size(), 1);
  // Once ReapAll has seen the last process end, no later start can add to the log.
  EXPECT_FALSE(LogHas("client started", 2));
}

}  // namespace
