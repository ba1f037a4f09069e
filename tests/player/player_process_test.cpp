#include <gtest/gtest.h>

#include <QFile>

#include "platform/player/player_process.h"
#include "test_clip.h"

namespace {

// As the program's main does, before anything in this process starts the media stack.
const bool kPrepared = [] {
  PreparePlayerProcess();
  return true;
}();

bool KmsSinkLoaded() {
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libgstkms");
}

TEST(PlayerProcessTest, TheKmsSinkIsRankedOutUnlessTheUserRankedIt) {
  const struct {
    const char* ranks;
    const char* expected;
  } cases[] = {
      {"", "kmssink:NONE"},
      {"vaapisink:MAX", "vaapisink:MAX,kmssink:NONE"},
      {"kmssink:PRIMARY", "kmssink:PRIMARY"},
      {"xvimagesink:MAX,kmssink", "xvimagesink:MAX,kmssink"},
      {"notkmssink:NONE", "notkmssink:NONE,kmssink:NONE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithKmsSinkRankedOut(c.ranks), c.expected) << c.ranks;
  }
}

// Opening a video view must not load the sink: its look at /dev/dri blocks the GUI
// thread for about a second where there is none.
class PlayerProcessClipTest : public ClipTest {};

TEST_F(PlayerProcessClipTest, AVideoOpensWithoutTheKmsSink) {
  ASSERT_TRUE(kPrepared);
  NotifiedWindow window;
  PlayerHandle handle = OpenInWindow(video_, &window);
  ASSERT_NE(handle, nullptr);
  ASSERT_FALSE(window.codes.empty());
  EXPECT_EQ(window.codes.front(), PlayerNotifyEvent::kOpen);
  EXPECT_FALSE(KmsSinkLoaded());
  player_close(handle);
}

}  // namespace
