/*
 * Plays a generated clip through the real player from opening to the end, then opens a file that
 * is no video. Results come as codes in a NotifiedWindow, which the test polls. The position is
 * asked from other threads while playback runs.
 */
#include <gtest/gtest.h>

#include "tests/support/wait_until.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <thread>

#include "platform/player/player_api.h"
#include "player_notifications.h"
#include "test_clip.h"

namespace {

constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(20);

bool Has(const std::vector<uint32_t>& codes, uint32_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

class PlayerSmokeTest : public ClipTest {};

TEST_F(PlayerSmokeTest, RealPlayerOpensPlaysToTheEndAndRefusesBadFiles) {
  NotifiedWindow window;
  PlayerHandle handle = OpenInWindow(video_, &window);
  ASSERT_NE(handle, nullptr);
  ASSERT_FALSE(window.codes.empty()) << "no notification";
  ASSERT_EQ(window.codes.front(), PlayerNotifyEvent::kOpen);
  int64_t duration = 0;
  player_getparam(handle, kPlayerParamDuration, &duration);
  // The clip has 30 frames at 30 a second, so 1000 within 100.
  EXPECT_GE(duration, 900);
  EXPECT_LE(duration, 1100);
  player_setrect(handle, 0, 0, 0, 160, 120);
  player_play(handle);
  auto position_elsewhere = [handle] {
    int64_t position = 0;
    // join() blocks the GUI thread during the call, so the query must be answered without its
    // event loop; position is read only after the write.
    std::thread([&] { player_getparam(handle, kPlayerParamPosition, &position); }).join();
    return position;
  };
  EXPECT_TRUE(WaitUntil([&] { return position_elsewhere() > 0; }, kDeadline))
      << "the position stays 0 off the GUI thread";
  EXPECT_TRUE(WaitUntil([&] { return Has(window.codes, PlayerNotifyEvent::kEnd); }, kDeadline))
      << "playback did not end";
  player_close(handle);

  const QString broken = dir_.filePath("broken.mp4");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a video at all");
  // Closing flushes the text to the file before the player opens it.
  file.close();
  NotifiedWindow other;
  handle = OpenInWindow(broken, &other);
  ASSERT_NE(handle, nullptr);
  ASSERT_FALSE(other.codes.empty());
  EXPECT_EQ(other.codes.front(), PlayerNotifyEvent::kFail);
  player_close(handle);
}

}  // namespace
