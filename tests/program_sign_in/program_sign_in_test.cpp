#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace {

// A start of the whole program under the sanitizers on two busy cores, up to its login window.
constexpr std::chrono::seconds kStartDeadline(120);
constexpr std::chrono::seconds kSignInDeadline(60);
constexpr char kLoginTitle[] = "^登录$";
constexpr char kMainTitle[] = "^维克萨乐$";
constexpr char kCallTitle[] = "^通话$";
constexpr char kLessonTitle[] = "^一对一辅导$";
constexpr char kStudentCall[] = "/_control/calls/students/s_lin_xiaoyu/call";

// One xdotool command; output receives its standard output.
bool XdoTool(const QStringList& arguments, QString* output = nullptr) {
  QProcess tool;
  tool.start("xdotool", arguments);
  const bool done = tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
                    tool.exitCode() == 0;
  if (output != nullptr) {
    *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  }
  return done;
}

// Where the login window's rows lie, as fractions of its size: the window has a
// fixed layout (see ui_gallery's login_window.png, 736 x 432).
constexpr QPointF kMobileRow(600.0 / 736, 166.0 / 432);
constexpr QPointF kPasswordRow(560.0 / 736, 212.0 / 432);
// The accept button of a ringing call (ui_gallery's call_window_incoming.png, 316 x 481).
constexpr QPointF kAcceptButton(230.0 / 316, 380.0 / 481);

// The window's place and size from "xdotool getwindowgeometry --shell" output.
QRect WindowRect(const QString& geometry) {
  QRect rect;
  for (const QString& line : geometry.split('\n')) {
    const int value = line.section('=', 1).toInt();
    if (line.startsWith("X=")) {
      rect.moveLeft(value);
    } else if (line.startsWith("Y=")) {
      rect.moveTop(value);
    } else if (line.startsWith("WIDTH=")) {
      rect.setWidth(value);
    } else if (line.startsWith("HEIGHT=")) {
      rect.setHeight(value);
    }
  }
  return rect;
}

// The point in a window of the given "xdotool getwindowgeometry --shell" output.
QPoint RowPoint(const QString& geometry, const QPointF& row) {
  const QRect rect = WindowRect(geometry);
  return QPoint(qRound(row.x() * rect.width()), qRound(row.y() * rect.height()));
}

QRect GeometryOf(const QString& window) {
  QString geometry;
  return XdoTool({"getwindowgeometry", "--shell", window}, &geometry) ? WindowRect(geometry)
                                                                      : QRect();
}

// Keys go to the window that has the X input focus; no window manager gives it.
bool PressKey(const QString& window, const char* key) {
  return XdoTool({"windowfocus", "--sync", window}) && XdoTool({"key", key});
}

// The visible windows whose title matches. A search that meets a window destroyed
// meanwhile stops at the X error and finds nothing, so only a search that ended
// cleanly counts; xdotool exits with 1 both then and when no window matched.
QStringList WindowsNamed(const char* title) {
  QStringList windows;
  WaitUntil(
      [&windows, title] {
        QProcess tool;
        tool.start("xdotool", {"search", "--onlyvisible", "--name", title});
        if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit ||
            tool.exitCode() > 1 || !tool.readAllStandardError().isEmpty()) {
          return false;
        }
        windows = QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return true;
      },
      kSignInDeadline);
  return windows;
}

// Whether a visible window with the title is on the screen.
bool IsShown(const char* title) { return !WindowsNamed(title).isEmpty(); }

// Clicks into the row at point (window coordinates) and types text there.
bool TypeInto(const QString& window, const QPoint& point, const QString& text) {
  return XdoTool({"mousemove", "--sync", "--window", window, QString::number(point.x()),
                  QString::number(point.y()), "click", "1"}) &&
         XdoTool({"type", "--delay", "50", text});
}

// The first visible window whose title matches, within the deadline; empty when none came.
QString FindWindow(const char* title, std::chrono::milliseconds deadline) {
  QString window;
  WaitUntil(
      [&window, title] {
        window = WindowsNamed(title).value(0);
        return !window.isEmpty();
      },
      deadline);
  return window;
}

// The names of the visible windows, for a failure's message.
QString VisibleWindows() {
  QString names;
  for (const QString& id : WindowsNamed(".")) {
    QString name;
    XdoTool({"getwindowname", id}, &name);
    names += id + " \"" + name + "\"\n";
  }
  return "visible windows:\n" + names;
}

// The real program, its output kept in a file. Like the run command it is started
// from another folder than its own, with the configuration named relative to it.
class ProgramProcess {
public:
  ProgramProcess(const QString& folder, const QString& config, const QString& output) {
    const std::string program =
        (QCoreApplication::applicationDirPath() + "/vexa-tea").toStdString();
    const std::string config_path = config.toStdString();
    const std::string output_path = output.toStdString();
    const char* argv[] = {program.c_str(), "--config", config_path.c_str(), nullptr};
    const std::string folder_path = folder.toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder_path.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // A group of its own holds the program and the processes it starts.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&pid_, argv[0], &actions, &attributes, const_cast<char* const*>(argv),
                    environ) != 0) {
      pid_ = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }

  ~ProgramProcess() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      while (waitpid(-pid_, nullptr, 0) > 0) {
      }
    }
  }

  bool started() const { return pid_ > 0; }

  // Sends signal_number to the program and waits, within the deadline, for it and
  // then every process it started (the test reaps orphans) to end.
  bool End(int signal_number) {
    kill(pid_, signal_number);
    return WaitUntil([this] { return waitpid(pid_, &status_, WNOHANG) == pid_; },
                     kSignInDeadline) &&
           WaitUntil(
               [this] {
                 pid_t reaped = 0;
                 while ((reaped = waitpid(-pid_, nullptr, WNOHANG)) > 0) {
                 }
                 return reaped < 0 && errno == ECHILD;
               },
               kSignInDeadline);
  }
  int status() const { return status_; }

private:
  pid_t pid_ = -1;
  int status_ = 0;
};

class ProgramSignInTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      GTEST_SKIP() << "no X display: run under xvfb-run";
    }
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) {
      GTEST_SKIP() << "xdotool is not installed (scripts/install-deps)";
    }
    ASSERT_TRUE(data_.isValid());
    ASSERT_TRUE(service_.started());
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The program keeps its per-user folder in the test's own.
    qputenv("XDG_DATA_HOME", data_.path().toUtf8());
  }

  void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

  // The client configuration the run command writes, from the service's address line.
  bool WriteClientConfig(const QString& path) const {
    const QJsonObject line{{"address", QString::fromStdString(service_.origin())},
                           {"hub_address", QString("wss://localhost:%1/hub").arg(service_.port())},
                           {"ca_file", QString::fromStdString(service_.caFile())}};
    QProcess writer;
    writer.start("/usr/bin/python3",
                 {qEnvironmentVariable("VEXA_SOURCE_DIR") + "/devservice/client_config.py",
                  QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)),
                  QString::fromStdString(DevServiceProcess::ClientConfigPath()), path});
    return writer.waitForFinished(30000) && writer.exitStatus() == QProcess::NormalExit &&
           writer.exitCode() == 0;
  }

  QJsonObject ControlJson(const std::string& path) const {
    return QJsonDocument::fromJson(QByteArray::fromStdString(control_.Get(path))).object();
  }

  QString Output() const {
    QFile file(data_.filePath("program.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // What the screen and every program started in the test wrote, for a failure's message:
  // a restarted program's output goes to the first one's, its log to its own file.
  QString Diagnosis() const {
    QString text = VisibleWindows() + Output();
    QDirIterator logs(data_.path(), {"log.txt"}, QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
      QFile file(logs.next());
      if (file.open(QIODevice::ReadOnly)) {
        text += "\n--- " + file.fileName() + "\n" + QString::fromUtf8(file.readAll().right(6000));
      }
    }
    return text;
  }

  // Starts the program against the service and signs in through its login window; the
  // main window then sends its start-up requests within the session.
  // No version newer than the program's own: the login window comes straight after the
  // splash. The configuration the run command writes.
  bool Prepare() {
    long status = 0;
    control_.Post("/_control/update", R"({"version": "4.1.4"})", &status);
    return status == 200 && WriteClientConfig(data_.filePath("app_config.json"));
  }

  bool StartAndSignIn(ProgramProcess& program) {
    EXPECT_TRUE(program.started());
    const QString window = FindWindow(kLoginTitle, kStartDeadline);
    EXPECT_FALSE(window.isEmpty()) << Diagnosis().toStdString();
    QString geometry;
    if (window.isEmpty() || !XdoTool({"getwindowgeometry", "--shell", window}, &geometry)) {
      return false;
    }
    const QPoint mobile = RowPoint(geometry, kMobileRow);
    const QPoint password = RowPoint(geometry, kPasswordRow);
    EXPECT_FALSE(mobile.isNull()) << geometry.toStdString();
    if (mobile.isNull() || !TypeInto(window, mobile, "13800138000") ||
        !TypeInto(window, password, "vexa-demo-1") || !XdoTool({"key", "Return"})) {
      return false;
    }
    const bool signed_in = WaitUntil(
        [this] {
          return ControlJson("/_control/login/state")["sessions"].toArray() ==
                     QJsonArray{"13800138000"} &&
                 ControlJson("/_control/hub/state")["online"].toObject().contains("t_wang_demos");
        },
        kSignInDeadline);
    EXPECT_TRUE(signed_in) << Diagnosis().toStdString();
    const bool requested = WaitUntil(
        [this] {
          const QJsonArray requests =
              QJsonDocument::fromJson(
                  QByteArray::fromStdString(control_.Get("/_control/main_window/requests")))
                  .array();
          return requests.size() >= 2 && requests[0].toObject()["name"] == "pop adverts" &&
                 requests[1].toObject()["name"] == "start-app" &&
                 requests[1].toObject()["signed_in"].toBool();
        },
        kSignInDeadline);
    EXPECT_TRUE(requested) << "the main window's requests, in order";
    return signed_in && requested;
  }

  void ExpectNoReport(std::initializer_list<const char*> reports = {
                          "ERROR: AddressSanitizer",
                          "runtime error:", "ERROR: LeakSanitizer"}) const {
    const QString output = Output();
    for (const char* report : reports) {
      EXPECT_FALSE(output.contains(report)) << output.toStdString();
    }
  }

  // A simulated student calls the teacher over the vendor; the call window rings.
  QString StudentCalls(const char* vendor) {
    long status = 0;
    control_.Post(kStudentCall,
                  QString(R"({"to": "t_wang_demos", "vendor": "%1"})").arg(vendor).toStdString(),
                  &status);
    EXPECT_EQ(status, 200) << vendor;
    return FindWindow(kCallTitle, kSignInDeadline);
  }

  // The teacher accepts a student's call over the vendor: it reaches the connected
  // state at the hub (connected tells when), and the call window hands over.
  void AcceptAndConnect(const char* vendor, const std::function<bool()>& connected) {
    const QString call = StudentCalls(vendor);
    ASSERT_FALSE(call.isEmpty()) << vendor << "\n" << Diagnosis().toStdString();
    QString geometry;
    ASSERT_TRUE(XdoTool({"getwindowgeometry", "--shell", call}, &geometry));
    const QPoint accept = RowPoint(geometry, kAcceptButton);
    ASSERT_TRUE(XdoTool({"mousemove", "--sync", "--window", call, QString::number(accept.x()),
                         QString::number(accept.y()), "click", "1"}));
    EXPECT_TRUE(WaitUntil(connected, kSignInDeadline))
        << vendor << "\n"
        << QJsonDocument(ControlJson("/_control/hub/state")).toJson().toStdString()
        << Diagnosis().toStdString();
    EXPECT_TRUE(WaitUntil([] { return !IsShown(kCallTitle); }, kSignInDeadline)) << vendor;
  }

  // Whether the simulated student was told that her real-time session connected.
  bool StudentSessionConnected() const {
    for (const QJsonValue& student : ControlJson("/_control/hub/state")["students"].toArray()) {
      for (const QJsonValue& frame : student.toObject()["received"].toArray()) {
        if (student.toObject()["accid"] == "s_lin_xiaoyu" &&
            frame.toObject()["type"] == "rts_connect_notify") {
          return true;
        }
      }
    }
    return false;
  }

  // Whether the account's media is in one of the hub's rooms.
  bool InHubRoom(const QString& account) const {
    const QJsonObject rooms = ControlJson("/_control/hub/room/state")["rooms"].toObject();
    for (const QJsonValue& members : rooms) {
      for (const QJsonValue& member : members.toArray()) {
        if (member.toObject()["account"] == account) {
          return true;
        }
      }
    }
    return false;
  }

  // Signs in, lets end_session end the session, answers the box that says so, and
  // finds the login window of the program that started again.
  void ExpectRestartAtLoginWindow(const std::function<void()>& end_session) {
    ASSERT_TRUE(Prepare());
    ProgramProcess program(data_.path(), "app_config.json", data_.filePath("program.log"));
    ASSERT_TRUE(StartAndSignIn(program));
    const QString main_window = FindWindow(kMainTitle, kSignInDeadline);
    ASSERT_FALSE(main_window.isEmpty()) << Diagnosis().toStdString();

    end_session();
    // The box takes the focus; Escape closes it like its close button, and any answer
    // ends the session.
    EXPECT_TRUE(WaitUntil(
        [&main_window] {
          XdoTool({"key", "Escape"});
          return !WindowsNamed(kMainTitle).contains(main_window);
        },
        kSignInDeadline))
        << Diagnosis().toStdString();
    const QString login = FindWindow(kLoginTitle, kStartDeadline);
    ASSERT_FALSE(login.isEmpty()) << "the program started again at its login window\n"
                                  << Diagnosis().toStdString();
    QString restarted;
    ASSERT_TRUE(XdoTool({"getwindowpid", login}, &restarted));
    EXPECT_NE(restarted.trimmed().toInt(), 0);
    // The first process ended by itself; the second ends with the test.
    kill(restarted.trimmed().toInt(), SIGTERM);
    EXPECT_TRUE(program.End(SIGTERM));
    EXPECT_TRUE(WIFEXITED(program.status())) << program.status();
    ExpectNoReport();
  }

  QTemporaryDir data_;
  DevServiceProcess service_;
  DevServiceControl control_{service_};
};

TEST_F(ProgramSignInTest, TeacherSignsInThroughTheLoginWindowAndTheProgramEndsWithoutReport) {
  ASSERT_TRUE(Prepare());
  ProgramProcess program(data_.path(), "app_config.json", data_.filePath("program.log"));
  ASSERT_TRUE(StartAndSignIn(program));
  // Page 0 comes first after sign-in: it asks for the demands and its banner adverts.
  EXPECT_TRUE(WaitUntil(
      [this] {
        const QJsonArray requests =
            QJsonDocument::fromJson(
                QByteArray::fromStdString(control_.Get("/_control/home/requests")))
                .array();
        bool demands = false;
        bool banners = false;
        for (const QJsonValue& request : requests) {
          const QString path = request.toObject()["path"].toString();
          demands = demands || path.endsWith("/v3/demand/list");
          banners = banners || path.endsWith("/adverts/banner/");
        }
        return demands && banners;
      },
      kSignInDeadline))
      << "the home page's requests";

  ASSERT_TRUE(program.End(SIGTERM));
  EXPECT_TRUE(WIFSIGNALED(program.status()) && WTERMSIG(program.status()) == SIGTERM)
      << program.status();
  ExpectNoReport();
}

TEST_F(ProgramSignInTest, KickOutShowsItsBoxAndTheLoginWindowComesBack) {
  ExpectRestartAtLoginWindow(
      [this] { control_.Post("/_control/hub/kick", R"({"account": "t_wang_demos"})"); });
}

// The session expired at the service: the hub closes the teacher's links, whose tokens
// ended with it, and the next request, for fresh tokens, answers "not signed in".
TEST_F(ProgramSignInTest, AnExpiredSessionEndsAtTheLoginWindowAfterTheNextRequest) {
  ExpectRestartAtLoginWindow(
      [this] { control_.Post("/_control/login/expire", R"({"mobile": "13800138000"})"); });
}

// A declined call uploads the call log with the teacher's own session, which the
// service accepts: she stays signed in.
TEST_F(ProgramSignInTest, ADeclinedCallLeavesTheTeacherSignedIn) {
  ASSERT_TRUE(Prepare());
  ProgramProcess program(data_.path(), "app_config.json", data_.filePath("program.log"));
  ASSERT_TRUE(StartAndSignIn(program));
  ASSERT_FALSE(FindWindow(kMainTitle, kSignInDeadline).isEmpty()) << Diagnosis().toStdString();

  const QString call = StudentCalls("agora");
  ASSERT_FALSE(call.isEmpty()) << Diagnosis().toStdString();
  EXPECT_TRUE(PressKey(call, "Escape"));
  EXPECT_TRUE(WaitUntil(
      [this] {
        const QJsonArray calls = ControlJson("/_control/calls/state")["calls"].toArray();
        return !calls.isEmpty() &&
               calls.last().toObject()["actions"].toArray().contains(
                   QJsonObject{{"action", "scholar_decline"}, {"flag", "false"}});
      },
      kSignInDeadline))
      << QJsonDocument(ControlJson("/_control/calls/state")).toJson().toStdString();
  EXPECT_TRUE(WaitUntil(
      [this] {
        const QJsonObject stats = ControlJson("/_control/transfers/stats");
        return stats["form"].toInt() + stats["mkfile"].toInt() > 0;
      },
      kSignInDeadline))
      << "the call log went up\n"
      << Diagnosis().toStdString();
  EXPECT_TRUE(IsShown(kMainTitle));
  EXPECT_FALSE(IsShown(kLoginTitle));
  ASSERT_TRUE(program.End(SIGTERM));
  ExpectNoReport();
}

TEST_F(ProgramSignInTest, WindowsFirstShowCentredAndAnAcceptedAgoraCallConnectsAtTheHub) {
  ASSERT_TRUE(Prepare());
  ProgramProcess program(data_.path(), "app_config.json", data_.filePath("program.log"));
  QString screen;
  ASSERT_TRUE(XdoTool({"getdisplaygeometry"}, &screen));
  const QPoint centre(screen.section(' ', 0, 0).toInt() / 2, screen.section(' ', 1, 1).toInt() / 2);
  const QString login = FindWindow(kLoginTitle, kStartDeadline);
  ASSERT_FALSE(login.isEmpty()) << Diagnosis().toStdString();
  EXPECT_LE((GeometryOf(login).center() - centre).manhattanLength(), 2) << "login window";
  ASSERT_TRUE(StartAndSignIn(program));
  const QString main_window = FindWindow(kMainTitle, kSignInDeadline);
  ASSERT_FALSE(main_window.isEmpty()) << Diagnosis().toStdString();
  EXPECT_LE((GeometryOf(main_window).center() - centre).manhattanLength(), 2) << "main window";

  AcceptAndConnect("agora", [this] { return InHubRoom("t_wang_demos"); });
  EXPECT_FALSE(FindWindow(kLessonTitle, kSignInDeadline).isEmpty()) << Diagnosis().toStdString();
  ASSERT_TRUE(program.End(SIGTERM));
  ExpectNoReport();
}

TEST_F(ProgramSignInTest, AnAcceptedNetEaseCallConnectsAtTheHub) {
  ASSERT_TRUE(Prepare());
  ProgramProcess program(data_.path(), "app_config.json", data_.filePath("program.log"));
  ASSERT_TRUE(StartAndSignIn(program));
  ASSERT_FALSE(FindWindow(kMainTitle, kSignInDeadline).isEmpty()) << Diagnosis().toStdString();
  // Its real-time session connects; the lesson window then joins the media room.
  AcceptAndConnect("netease", [this] { return StudentSessionConnected(); });
  ASSERT_TRUE(program.End(SIGTERM));
  ExpectNoReport();
}

}  // namespace
