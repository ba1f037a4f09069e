#include <gtest/gtest.h>

#include "tests/support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <thread>

#include "platform/player/player_api.h"
#include "player_notifications.h"

namespace {

constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(20);

bool Has(const std::vector<uint32_t>& codes, uint32_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// One second of test picture, 30 frames of H.264 in MP4, made by GStreamer.
QString MakeVideo(const QTemporaryDir& dir, QString* why) {
  const QString gst = QStandardPaths::findExecutable("gst-launch-1.0");
  if (gst.isEmpty()) {
    *why = "gst-launch-1.0 is not installed (gstreamer1.0-tools)";
    return QString();
  }
  const QString path = dir.filePath("clip.mp4");
  QProcess process;
  process.start(gst, {"-q", "videotestsrc", "num-buffers=30", "!",
                      "video/x-raw,framerate=30/1,width=160,height=120", "!", "x264enc", "!",
                      "mp4mux", "!", "filesink", "location=" + path});
  if (!process.waitForFinished(30000) || process.exitCode() != 0 || QFileInfo(path).size() == 0) {
    *why =
        "gst-launch-1.0 could not make an H.264 video (x264enc from gstreamer1.0-plugins-ugly): " +
        QString::fromLocal8Bit(process.readAllStandardError());
    return QString();
  }
  return path;
}

TEST(PlayerSmokeTest, RealPlayerOpensPlaysToTheEndAndRefusesBadFiles) {
  QTemporaryDir dir;
  QString why;
  const QString video = MakeVideo(dir, &why);
  if (video.isEmpty()) {
    GTEST_SKIP() << why.toStdString();
  }
  NotifiedWindow window;
  window.resize(160, 120);
  PlayerHandle handle = player_open(video.toUtf8().constData(), window.winId(), nullptr);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !window.codes.empty(); }, kDeadline)) << "no notification";
  ASSERT_EQ(window.codes.front(), PlayerNotifyEvent::kOpen);
  int64_t duration = 0;
  player_getparam(handle, kPlayerParamDuration, &duration);
  EXPECT_GE(duration, 900);
  EXPECT_LE(duration, 1100);
  player_setrect(handle, 0, 0, 0, 160, 120);
  player_play(handle);
  auto position_elsewhere = [handle] {
    int64_t position = 0;
    std::thread([&] { player_getparam(handle, kPlayerParamPosition, &position); }).join();
    return position;
  };
  EXPECT_TRUE(WaitUntil([&] { return position_elsewhere() > 0; }, kDeadline))
      << "the position stays 0 off the GUI thread";
  EXPECT_TRUE(WaitUntil([&] { return Has(window.codes, PlayerNotifyEvent::kEnd); }, kDeadline))
      << "playback did not end";
  player_close(handle);

  const QString broken = dir.filePath("broken.mp4");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a video at all");
  file.close();
  NotifiedWindow other;
  handle = player_open(broken.toUtf8().constData(), other.winId(), nullptr);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !other.codes.empty(); }, kDeadline));
  EXPECT_EQ(other.codes.front(), PlayerNotifyEvent::kFail);
  player_close(handle);
}

}  // namespace
