// The speaker test and the microphone meter on a real sound server: a private
// PulseAudio server with one null sink, started before Qt Multimedia first looks
// for one, so this executable's outputs and inputs are the sink and its monitor.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/agora_rtc/rtc_event_thread.h"
#include "platform/agora_rtc/rtc_microphone_meter.h"
#include "settings/test_music_player.h"
#include "tests/support/test_set_up.h"
#include "tests/support/wait_until.h"

namespace {

constexpr char kSinkName[] = "vexa_null";

QTemporaryDir& ServerFolder() {
  static QTemporaryDir folder;
  return folder;
}

QProcess*& Server() {
  static QProcess* server = nullptr;
  return server;
}

QString SocketPath() { return ServerFolder().filePath("native"); }

// Stops the server once the tests have run.
class SoundServerEnvironment : public ::testing::Environment {
public:
  void TearDown() override {
    if (Server() != nullptr) {
      Server()->terminate();
      Server()->waitForFinished();
      delete Server();
      Server() = nullptr;
    }
  }
};

const bool kServerStarted = RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] {
  ::testing::AddGlobalTestEnvironment(new SoundServerEnvironment);
  const QString program = QStandardPaths::findExecutable("pulseaudio");
  if (program.isEmpty()) {
    return;
  }
  auto* server = new QProcess();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", ServerFolder().path());
  environment.insert("XDG_RUNTIME_DIR", ServerFolder().path());
  server->setProcessEnvironment(environment);
  server->setProcessChannelMode(QProcess::MergedChannels);
  server->start(program, {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                          QString("--load=module-null-sink sink_name=") + kSinkName,
                          "--load=module-native-protocol-unix auth-anonymous=1 socket=" +
                              SocketPath()});
  Server() = server;
  WaitUntil([] { return QFile::exists(SocketPath()); });
  qputenv("PULSE_SERVER", ("unix:" + SocketPath()).toUtf8());
});

// Streams playing into the sink right now, as the server's tool lists them.
int SinkInputs() {
  QProcess tool;
  tool.start("pactl", {"--server", "unix:" + SocketPath(), "list", "short", "sink-inputs"});
  tool.waitForFinished();
  return tool.readAllStandardOutput().count('\n');
}

// Hears the volume indications of the meter.
class VolumeHandler : public agora::rtc::IRtcEngineEventHandler {
public:
  void onAudioVolumeIndication(const agora::rtc::AudioVolumeInfo* /*speakers*/,
                               unsigned int /*count*/, int total) override {
    loudest = std::max(loudest.load(), total);
    ++reports;
  }

  std::atomic<int> loudest{0};
  std::atomic<int> reports{0};
};

class SoundServerTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(QFile::exists(SocketPath())) << "no private sound server"; }
};

TEST_F(SoundServerTest, TheTestSoundPlaysOnTheNamedOutputAndStops) {
  TestMusicPlayer& player = TestMusicPlayer::GetInstance();
  player.SetSoundPath(
      QDir(QCoreApplication::applicationDirPath()).filePath("res/audio/soundTest.wav"));
  ASSERT_TRUE(player.Play(0, u"vexa_null"));
  EXPECT_TRUE(WaitUntil([] { return SinkInputs() == 1; }));
  player.Stop();
  EXPECT_TRUE(WaitUntil([] { return SinkInputs() == 0; }));
  // A name no output has plays on the default output, the same sink here.
  ASSERT_TRUE(player.Play(0, u"No such speaker"));
  EXPECT_TRUE(WaitUntil([] { return SinkInputs() == 1; }));
  player.Stop();
}

TEST_F(SoundServerTest, TheMicrophoneMeterHearsTheTestSoundThroughTheSinksMonitor) {
  VolumeHandler handler;
  agora::rtc::RtcEventThread::SetHandler(&handler);
  agora::rtc::RtcMicrophoneMeter::GetInstance().Start(std::string(kSinkName) + ".monitor", 100);
  EXPECT_TRUE(WaitUntil([&handler] { return handler.reports > 2; }));
  EXPECT_LT(handler.loudest, 5);
  TestMusicPlayer& player = TestMusicPlayer::GetInstance();
  player.SetSoundPath(
      QDir(QCoreApplication::applicationDirPath()).filePath("res/audio/soundTest.wav"));
  ASSERT_TRUE(player.Play(0, u"vexa_null"));
  EXPECT_TRUE(WaitUntil([&handler] { return handler.loudest > 50; }));
  player.Stop();
  agora::rtc::RtcMicrophoneMeter::GetInstance().Stop();
  agora::rtc::RtcEventThread::SetHandler(nullptr);
}

}  // namespace
