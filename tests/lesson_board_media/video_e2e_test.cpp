/*
 * Plays a real video file through the view and the real player, with the clock running normally.
 * The video is fetched from the development service into a temporary folder, then the view opens
 * it and reports its states into a list that the tests wait on. A video the service cannot make
 * skips the test with the reason.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "lesson/board/ui/video_view_form_ex.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"

namespace {

// Far longer than the two-second video, because a real player needs time of its own to open and
// start.
constexpr std::chrono::milliseconds kPlayDeadline = std::chrono::seconds(30);

size_t Count(const std::vector<StateOfPlay>& events, StateOfPlay state) {
  return static_cast<size_t>(std::count(events.begin(), events.end(), state));
}

// The development service makes a two-second video with GStreamer; the view plays
// it to the end with the real player under the offscreen platform.
class VideoEndToEndTest : public ::testing::Test {
protected:
  VideoEndToEndTest() { threads_.StartThreads(TaskThreadBit(kThreadMoreTaskHelper)); }
  ~VideoEndToEndTest() override { threads_.Stop(); }

  // The service's video in a local file, or empty with the reason.
  std::string FetchVideo(std::string* why) {
    if (!service_.started()) {
      *why = "the development service did not start";
      return std::string();
    }
    long status = 0;
    // On failure the body holds the service's own explanation, which goes into the reason for the
    // skip.
    const std::string body = DevServiceControl(service_).Get("/media/lesson_clip.mp4", &status);
    if (status != 200) {
      *why = "the service made no video (" + std::to_string(status) + "): " + body;
      return std::string();
    }
    const QString path = dir_.filePath("lesson_clip.mp4");
    // The file is closed when this function returns, so the buffered bytes are on disk before a
    // caller opens the path.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(body.data(), static_cast<qint64>(body.size())) !=
            static_cast<qint64>(body.size())) {
      *why = "cannot write the video";
      return std::string();
    }
    return path.toStdString();
  }

  DevServiceProcess service_;
  QTemporaryDir dir_;
  BaseThreadManager threads_;
  std::vector<StateOfPlay> events_;
};

TEST_F(VideoEndToEndTest, TheServicesVideoPlaysToItsEndAndReopens) {
  std::string why;
  const std::string path = FetchVideo(&why);
  // A service that did not start is a failure here; only a missing video leads to the skip below.
  ASSERT_TRUE(service_.started());
  if (path.empty()) {
    GTEST_SKIP() << why;
  }
  VideoViewFormEx view([this](StateOfPlay state) { events_.push_back(state); }, nullptr);
  view.SetViewSize(320, 240);
  view.show();
  view.Open(path, 0);
  ASSERT_TRUE(WaitUntil([&] { return !events_.empty(); }, kPlayDeadline));
  ASSERT_EQ(events_.front(), StateOfPlay::kOpened);
  // The range allows 200 ms either side of the nominal 2000.
  EXPECT_GE(view.GetDuration(), 1800);
  EXPECT_LE(view.GetDuration(), 2200);

  view.Play();
  // Progress is checked before the end is awaited, since the view reopens an ended video without
  // playing it.
  EXPECT_TRUE(WaitUntil([&] { return view.GetPosition() > 0; }, kPlayDeadline)) << "no playback";
  ASSERT_TRUE(WaitUntil([&] { return Count(events_, StateOfPlay::kEnded) == 1; }, kPlayDeadline));
  // The first kOpened answers Open; the second can come only from the view reopening the video by
  // itself.
  ASSERT_TRUE(WaitUntil([&] { return Count(events_, StateOfPlay::kOpened) == 2; }, kPlayDeadline))
      << "the ended video was not reopened";
  EXPECT_TRUE(view.IsOpened());
  EXPECT_FALSE(view.IsPlaying());
}

TEST_F(VideoEndToEndTest, AMissingFileFailsAndAVideoClosedSoonAfterOpeningStillOpens) {
  std::string why;
  const std::string path = FetchVideo(&why);
  if (path.empty()) {
    GTEST_SKIP() << why;
  }
  VideoViewFormEx view([this](StateOfPlay state) { events_.push_back(state); }, nullptr);
  view.SetViewSize(320, 240);
  view.Open(dir_.filePath("missing.mp4").toStdString(), 0);
  ASSERT_TRUE(WaitUntil([&] { return !events_.empty(); }, kPlayDeadline));
  EXPECT_EQ(events_.front(), StateOfPlay::kOpenFailed);

  // Without this the failure of the missing file would still be the first event below.
  events_.clear();
  view.Open(path, 0);
  // The open is only scheduled at this point. Close does not cancel it, so the view still reports
  // kOpened.
  view.Close();
  ASSERT_TRUE(WaitUntil([&] { return !events_.empty(); }, kPlayDeadline));
  EXPECT_EQ(events_.front(), StateOfPlay::kOpened);
}

}  // namespace
