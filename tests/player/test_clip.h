#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <chrono>

#include "platform/player/player_api.h"
#include "player_notifications.h"
#include "tests/support/wait_until.h"

// One second of test picture, 30 frames of H.264 in MP4, made by GStreamer.
inline QString MakeVideo(const QTemporaryDir& dir, QString* why) {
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

// Opens path in a 160 x 120 window and waits for the player's first notification.
// Null when the player refused it; the window's codes stay empty when none came.
inline PlayerHandle OpenInWindow(const QString& path, NotifiedWindow* window) {
  window->resize(160, 120);
  PlayerHandle handle = player_open(path.toUtf8().constData(), window->winId(), nullptr);
  if (handle != nullptr) {
    WaitUntil([window] { return !window->codes.empty(); }, std::chrono::seconds(20));
  }
  return handle;
}

// A test with a clip made for it; skips itself where GStreamer cannot make one.
class ClipTest : public ::testing::Test {
protected:
  void SetUp() override {
    QString why;
    video_ = MakeVideo(dir_, &why);
    if (video_.isEmpty()) {
      GTEST_SKIP() << why.toStdString();
    }
  }

  QTemporaryDir dir_;
  QString video_;
};
