/*
 * Checks SetPulseSinkVolumes against a real pulseaudio process instead of a fake. The fixture
 * starts the server in a temporary home, waits for its socket and points this process at it
 * through PULSE_SERVER; the test then sets volumes and reads them back with pactl, so the result
 * is seen from outside the code under test. Stopping the server midway shows that a call without
 * one fails quickly.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "settings/pulse_sink_volume.h"
#include "tests/support/wait_until.h"

namespace {

// A private sound server with one null sink, on a socket of its own.
class PulseServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QString program = QStandardPaths::findExecutable("pulseaudio");
    ASSERT_FALSE(program.isEmpty()) << "scripts/install-deps installs pulseaudio";
    socket_ = folder_.filePath("native");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", folder_.path());
    environment.insert("XDG_RUNTIME_DIR", folder_.path());
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // -n skips the default startup script, so just the modules listed here load, and an idle time
    // of -1 keeps the server alive while no client is connected.
    server_.start(program, {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                            "--load=module-null-sink sink_name=vexa_null",
                            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_});
    ASSERT_TRUE(WaitUntil([this] { return QFile::exists(socket_); }));
    // The code under test runs in this process, so the variable is set here and not only in the
    // server's environment.
    qputenv("PULSE_SERVER", ("unix:" + socket_).toUtf8());
  }
  void TearDown() override {
    qunsetenv("PULSE_SERVER");
    server_.terminate();
    server_.waitForFinished();
  }

  // The null sink's volume as the server's own tool reports it, e.g. "40%".
  QString SinkVolume() {
    QProcess tool;
    tool.start("pactl", {"--server", "unix:" + socket_, "get-sink-volume", "vexa_null"});
    tool.waitForFinished();
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    const int percent = text.indexOf('%');
    // Cuts from after the last space before the first percent sign up to and including the sign:
    // with the space at 30 and the sign at 33, mid(31, 3) gives "40%".
    return percent < 0 ? text : text.mid(text.lastIndexOf(' ', percent) + 1, percent - text.lastIndexOf(' ', percent));
  }

  QTemporaryDir folder_;
  QString socket_;
  QProcess server_;
};

TEST_F(PulseServerTest, EverySinkTakesTheVolumeAndWithoutAServerNothingWaits) {
  EXPECT_TRUE(SetPulseSinkVolumes(0.4));
  EXPECT_EQ(SinkVolume(), "40%");
  // A fraction above 1 is held at full volume: 1.7 reads back as 100%.
  EXPECT_TRUE(SetPulseSinkVolumes(1.7));
  EXPECT_EQ(SinkVolume(), "100%");

  server_.terminate();
  server_.waitForFinished();
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_FALSE(SetPulseSinkVolumes(0.5, 500));
  EXPECT_LT(elapsed.elapsed(), 2000);
}

}  // namespace
