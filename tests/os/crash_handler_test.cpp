/*
 * Checks crash restarts at two levels: the argument and file name helpers directly, and the whole
 * handler by running the crash_child program. RunChain starts that program, reaps it and every
 * instance its handler restarts, and returns their wait statuses. The child leaves pages.txt,
 * restarts.txt and dumps in a temporary folder, and the tests compare those files with each other
 * and with the statuses.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/crash_arguments.h"
#include "platform/os/crash_handler.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace {

using crash_arguments::FindValue;
using crash_arguments::MayRestart;
using crash_arguments::NextRetryTime;

// The value is the argument right after the key. A key that comes last or is absent gives an empty
// string, and of two equal keys the first wins.
TEST(CrashArgumentsTest, ValuesAreReadByKey) {
  const struct {
    QStringList arguments;
    const char* key;
    QString value;
  } cases[] = {
      {{"vexa-tea", "AppCrash", "/tmp/a.dmp", "RetryTime", "2"}, "AppCrash", "/tmp/a.dmp"},
      {{"vexa-tea", "AppCrash", "/tmp/a.dmp", "RetryTime", "2"}, "RetryTime", "2"},
      {{"vexa-tea", "AppCrash"}, "AppCrash", ""},
      {{"vexa-tea", "UserId", "7", "UserId", "8"}, "UserId", "7"},
      {{"vexa-tea"}, "ErrCode", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindValue(c.arguments, c.key), c.value) << c.arguments.join(' ').toStdString();
  }
}

// The count matters only when AppCrash has a value: RetryTime 5 alone gives 0, and so does a bare
// AppCrash. With a dump path, 2 becomes 3, while a missing, unreadable or negative count starts
// over at 1.
TEST(CrashArgumentsTest, RestartCountGrowsOnlyAfterACrashAndStopsAtTheLimit) {
  const struct {
    QStringList arguments;
    int next;
  } cases[] = {
      {{"vexa-tea"}, 0},
      {{"vexa-tea", "RetryTime", "5"}, 0},
      {{"vexa-tea", "AppCrash"}, 0},
      {{"vexa-tea", "AppCrash", "/d.dmp", "RetryTime", "2"}, 3},
      {{"vexa-tea", "AppCrash", "/d.dmp"}, 1},
      {{"vexa-tea", "AppCrash", "/d.dmp", "RetryTime", "x"}, 1},
      {{"vexa-tea", "AppCrash", "/d.dmp", "RetryTime", "-9"}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextRetryTime(c.arguments), c.next) << c.arguments.join(' ').toStdString();
  }
  // The limit itself is already refused, so counts from 0 to kRestartLimit - 1 give exactly
  // kRestartLimit restarts.
  EXPECT_TRUE(MayRestart(crash_arguments::kRestartLimit - 1));
  EXPECT_FALSE(MayRestart(crash_arguments::kRestartLimit));
}

// The expected names hold where local time equals UTC: 1709474709 is 14:05:09 on 3 March 2024
// there. The other rows cover the epoch, a leap day and a time before the epoch.
TEST(CrashHandlerTest, DumpFilesAreNamedByTheLocalTimeOfTheCrash) {
  const struct {
    int64_t seconds;
    const char* name;
  } cases[] = {
      {1709474709, "2024-03-03-140509.dmp"},
      {0, "1970-01-01-000000.dmp"},
      {951782400, "2000-02-29-000000.dmp"},
      {-1, "1969-12-31-235959.dmp"},
  };
  for (const auto& c : cases) {
    char name[32];
    crash_handler::FormatDumpFileName(c.seconds, name, sizeof(name));
    EXPECT_STREQ(name, c.name) << c.seconds;
  }
}

// Every process crash_child starts becomes our child (subreaper), so the
// test sees each instance of a restart chain end.
class CrashChildTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // Without this, a restarted instance whose parent has died would go to another process, and
    // waitpid in RunChain would miss it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  // The setting belongs to the whole test process, so it is undone for the tests that follow.
  void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

  // Runs crash_child and waits until it and every restarted instance ended;
  // returns how each ended (wait statuses).
  std::vector<int> RunChain(const char* mode, const QString& dump_folder = QString(),
                            const char* where = "") {
    const std::string program =
        (QCoreApplication::applicationDirPath() + "/crash_child").toStdString();
    std::vector<std::string> env_text = {"CRASH_CHILD_FOLDER=" + folder_.path().toStdString(),
                                         std::string("CRASH_CHILD_MODE=") + mode};
    env_text.push_back(std::string("CRASH_CHILD_WHERE=") + where);
    // The sanitizer's own alternate stack would hide a handler without one.
    env_text.push_back("ASAN_OPTIONS=use_sigaltstack=0");
    if (!dump_folder.isEmpty()) {
      env_text.push_back("CRASH_CHILD_DUMP_FOLDER=" + dump_folder.toStdString());
    }
    // These are bare pointers into env_text. That vector must be complete by now, since a later
    // push_back could move its strings and leave the pointers dangling.
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
      env.push_back(*e);
    }
    for (std::string& text : env_text) {
      env.push_back(text.data());
    }
    // posix_spawn finds the end of the environment by this null pointer.
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()), 0);
    std::vector<int> statuses;
    // waitpid returns 0 while children still run and fails with ECHILD once none is left, which
    // ends the wait. It takes any child, so the test process must have no others. Statuses come in
    // the order of reaping, which need not be the order of starting.
    WaitUntil([&statuses] {
      int status = 0;
      pid_t ended = 0;
      while ((ended = waitpid(-1, &status, WNOHANG)) > 0) {
        statuses.push_back(status);
      }
      return ended < 0 && errno == ECHILD;
    });
    return statuses;
  }

  // A file that was never written reads as an empty list, the same as an empty file.
  QStringList Lines(const QString& name) const {
    QFile file(folder_.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
      return {};
    }
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  // Looks in the folder crash_child uses by itself, so it finds nothing for a run that was given a
  // dump_folder.
  QStringList Dumps() const {
    return QDir(folder_.filePath("crash_files")).entryList({"*.dmp"}, QDir::Files);
  }

  QTemporaryDir folder_;
};

TEST_F(CrashChildTest, CrashLeavesItsDumpAndRestartsIntoTheCrashReportPath) {
  const std::vector<int> statuses = RunChain("once");

  ASSERT_EQ(statuses.size(), 2u);
  // Either process may be reaped first, so the crashed one is found by its signal; with two
  // statuses the other index is 1 - crashed.
  const int crashed = WIFSIGNALED(statuses[0]) ? 0 : 1;
  ASSERT_TRUE(WIFSIGNALED(statuses[crashed]));
  EXPECT_EQ(WTERMSIG(statuses[crashed]), SIGSEGV);
  EXPECT_TRUE(WIFEXITED(statuses[1 - crashed]) && WEXITSTATUS(statuses[1 - crashed]) == 0);

  const QStringList dumps = Dumps();
  ASSERT_EQ(dumps.size(), 1);
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.dmp$").match(dumps[0]).hasMatch());
  const QString dump_path = folder_.filePath("crash_files/" + dumps[0]);
  // The fields are dump path, account, error code, user id, retry count and config path. The count
  // is 0 because the first instance was started without AppCrash.
  EXPECT_EQ(Lines("restarts.txt"),
            QStringList{dump_path + " teacher01 b 2147483650 0 /etc/vexa/app_config.json"});

  QFile dump(dump_path);
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(dump.readAll());
  // The child writes the page address in decimal before it touches the page, while the dump has it
  // in hex: 4096 would appear as 0x1000.
  const quint64 page = Lines("pages.txt").value(0).toULongLong();
  EXPECT_TRUE(text.startsWith("VEXA-DUMP 1\n"));
  EXPECT_TRUE(text.contains("\nsignal: 11\n"));
  EXPECT_TRUE(text.contains("\nfault_address: 0x" + QString::number(page, 16) + "\n"));
#if defined(__x86_64__)
  EXPECT_TRUE(text.contains("\nregister rip: 0x"));
#endif
  // The mangled name of WriteToReadOnlyPage(volatile char*), 19 being the length of the name. It
  // must be frame 0, so the stack has to begin at the faulting function and not in the handler.
  EXPECT_TRUE(
      text.contains(QRegularExpression("frame 0: ip 0x[0-9a-f]+ sp 0x[0-9a-f]+ "
                                       "_Z19WriteToReadOnlyPagePVc\\+0x")));
  // Finding main further up shows that the walk got through the callers too.
  EXPECT_TRUE(text.contains(QRegularExpression("frame \\d+: .* main\\+0x")));
  EXPECT_TRUE(text.contains("\nstack_memory: 0x"));
}

TEST_F(CrashChildTest, CrashOnAnotherThreadOrOfAnOverflowedStackDumpsAndRestarts) {
  const struct {
    const char* where;
    bool other_thread;
  } cases[] = {{"thread", true}, {"overflow", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // A folder for each case, so that each finds exactly one dump.
    const QString folder = folder_.filePath(c.where);
    const std::vector<int> statuses = RunChain("once", folder, c.where);

    EXPECT_EQ(statuses.size(), 2u);
    const QStringList dumps = QDir(folder).entryList({"*.dmp"}, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);
    QFile dump(QDir(folder).filePath(dumps[0]));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(dump.readAll());
    const auto ids = QRegularExpression("\\npid: (\\d+)\\nthread: (\\d+)\\n").match(text);
    ASSERT_TRUE(ids.hasMatch());
    // On Linux the main thread's id equals the process id. The two therefore differ for the
    // "thread" case and match for "overflow".
    EXPECT_EQ(ids.captured(1) != ids.captured(2), c.other_thread);
    EXPECT_TRUE(text.contains("\nsignal: 11\n"));
    EXPECT_TRUE(text.contains("\nframe 0: ip 0x"));
    EXPECT_EQ(Lines("restarts.txt").value(0).section(' ', 0, 0), QDir(folder).filePath(dumps[0]));
    // The child appends to this file, so without the removal the next case would read this one's
    // line first.
    QFile::remove(folder_.filePath("restarts.txt"));
  }
}

// The folder cannot be made: a plain file stands where it would go.
TEST_F(CrashChildTest, DumpThatCannotBeWrittenStillRestartsNamingTheMissingFile) {
  QFile blocker(folder_.filePath("not_a_folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString dump_folder = blocker.fileName() + "/crash_files";

  const std::vector<int> statuses = RunChain("once", dump_folder);

  EXPECT_EQ(statuses.size(), 2u);
  const QStringList restarts = Lines("restarts.txt");
  ASSERT_EQ(restarts.size(), 1);
  // The folder path is escaped because characters in it, such as a dot, would otherwise act as
  // pattern signs.
  EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(dump_folder) +
                                 "/\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.dmp teacher01 b ")
                  .match(restarts[0])
                  .hasMatch())
      << restarts[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(dump_folder));
}

TEST_F(CrashChildTest, RestartsStopAtTheLimitWhenEveryStartCrashes) {
  const std::vector<int> statuses = RunChain("always");

  // The first start plus kRestartLimit restarts, and in "always" mode each of them dies of
  // SIGSEGV.
  const int instances = crash_arguments::kRestartLimit + 1;
  ASSERT_EQ(static_cast<int>(statuses.size()), instances);
  for (int status : statuses) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
  }
  const QStringList restarts = Lines("restarts.txt");
  ASSERT_EQ(restarts.size(), crash_arguments::kRestartLimit);
  // Each restart appends its own count, so line i ends with i, from 0 up to kRestartLimit - 1.
  for (int i = 0; i < restarts.size(); ++i) {
    EXPECT_TRUE(restarts[i].endsWith(" " + QString::number(i) + " /etc/vexa/app_config.json"))
        << restarts[i].toStdString();
  }
}

}  // namespace
