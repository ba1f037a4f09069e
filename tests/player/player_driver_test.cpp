/*
 * Exercises the player API through PlayerTestDriver, which stands in for real playback. Tests act
 * on a player through its handle, while the driver reaches the same player by its opening index to
 * report events or read back what arrived. Notifications and calls from other threads wait as
 * posted events, and no event loop runs here, so a test delivers them itself with
 * sendPostedEvents.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibrary>
#include <thread>

#include "platform/player/player_api.h"
#include "platform/player/player_test_driver.h"
#include "player_notifications.h"

namespace {

class PlayerDriverTest : public ::testing::Test {
protected:
  // Installed anew for each test, so opened players count from index 0 again.
  void SetUp() override {
    PlayerTestDriver::Install();
    window_.resize(320, 180);
  }
  void TearDown() override { PlayerTestDriver::Uninstall(); }

  PlayerHandle Open(const char* path) {
    // An all-zero block of the full size; other tests pass a null pointer for it, which is
    // accepted too.
    const char params[kPlayerParamBlockSize] = {};
    return player_open(path, window_.winId(), params);
  }

  NotifiedWindow window_;
};

TEST_F(PlayerDriverTest, NotificationsReachTheWindowInOrder) {
  PlayerHandle handle = Open("/videos/a.mp4");
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(PlayerTestDriver::OpenedCount(), 1);
  EXPECT_EQ(PlayerTestDriver::Get(0).path, "/videos/a.mp4");

  PlayerTestDriver::Open(0, 60000);
  PlayerTestDriver::Snapshot(0);
  PlayerTestDriver::End(0);
  // Until this call the three notifications are only queued and window_.codes is still empty.
  QCoreApplication::sendPostedEvents(&window_);
  EXPECT_EQ(window_.codes,
            (std::vector<uint32_t>{PlayerNotifyEvent::kOpen, PlayerNotifyEvent::kSnap,
                                   PlayerNotifyEvent::kEnd}));
  int64_t duration = 0;
  EXPECT_EQ(player_getparam(handle, kPlayerParamDuration, &duration), 0);
  EXPECT_EQ(duration, 60000);
  player_close(handle);
}

TEST_F(PlayerDriverTest, CallsReachThePlayerAndSeeksStayInsideTheFile) {
  PlayerHandle handle = Open("clip.mp4");
  PlayerTestDriver::Open(0, 15000);
  player_play(handle);
  player_pause(handle);
  // Seeks are clamped to the 15000 ms file and still succeed: 90000 becomes 15000 and -5 becomes
  // 0, as the record shows below.
  EXPECT_EQ(player_seek(handle, 90000, 0), 0);
  EXPECT_EQ(player_seek(handle, -5, 0), 0);
  EXPECT_EQ(player_setrect(handle, 0, 0, 0, 320, 180), 0);
  PlayerTestDriver::SetPosition(0, 4200);
  int64_t position = 0;
  player_getparam(handle, kPlayerParamPosition, &position);
  int mode = 7;
  EXPECT_EQ(player_setparam(handle, kPlayerParamRenderMode, &mode), 0);
  // Cleared so that the 7 checked later can only have come from the player.
  mode = 0;
  player_getparam(handle, kPlayerParamRenderMode, &mode);

  const PlayerTestDriver::Record record = PlayerTestDriver::Get(0);
  EXPECT_EQ(record.plays, 1);
  EXPECT_EQ(record.pauses, 1);
  EXPECT_EQ(record.seeks, (std::vector<int64_t>{15000, 0}));
  EXPECT_EQ(record.rect, QRect(0, 0, 320, 180));
  EXPECT_EQ(position, 4200);
  EXPECT_EQ(mode, 7);
  player_close(handle);
  EXPECT_TRUE(PlayerTestDriver::Get(0).closed);
}

TEST_F(PlayerDriverTest, ClosedAndUnknownPlayersAreRefusedQuietly) {
  PlayerHandle handle = Open("clip.mp4");
  player_close(handle);
  // The driver can still address the closed player by index, which makes it try to report an open
  // that must not reach the window.
  PlayerTestDriver::Open(0, 1000);
  QCoreApplication::sendPostedEvents(&window_);
  EXPECT_TRUE(window_.codes.empty()) << "a closed player reports nothing";

  int64_t value = 0;
  EXPECT_EQ(player_getparam(handle, kPlayerParamDuration, &value), -1);
  EXPECT_EQ(player_seek(handle, 1000, 0), -1);
  EXPECT_EQ(player_setrect(nullptr, 0, 0, 0, 1, 1), -1);
  EXPECT_EQ(player_getparam(nullptr, 9999, &value), -1);
  // These return nothing to check; playing or closing an already closed player must simply do no
  // harm.
  player_play(handle);
  player_close(handle);
  EXPECT_EQ(player_open("clip.mp4", 0, nullptr), nullptr) << "no window, no player";
  EXPECT_EQ(player_open(nullptr, window_.winId(), nullptr), nullptr);
}

TEST_F(PlayerDriverTest, PositionReadFromAnotherThreadFollowsPlaybackAndSeeks) {
  PlayerHandle handle = Open("clip.mp4");
  PlayerTestDriver::Open(0, 15000);
  // Reads the position on a fresh thread and joins it before looking at the result, so the
  // captured references stay valid. A failed read gives -1, which no expected position equals.
  auto read_elsewhere = [handle] {
    int64_t position = -1;
    int result = -1;
    std::thread([&] { result = player_getparam(handle, kPlayerParamPosition, &position); }).join();
    return result == 0 ? position : -1;
  };
  EXPECT_EQ(read_elsewhere(), 0);
  PlayerTestDriver::SetPosition(0, 4200);
  EXPECT_EQ(read_elsewhere(), 4200);
  // No events are delivered between the seek and the read, so the new position has to be visible
  // to other threads at once.
  player_seek(handle, 9000, 0);
  EXPECT_EQ(read_elsewhere(), 9000);
  player_seek(handle, 90000, 0);
  EXPECT_EQ(read_elsewhere(), 15000) << "a seek past the end lands on it";
  player_close(handle);
}

TEST_F(PlayerDriverTest, OpenFromAnotherThreadCreatesThePlayerOnTheGuiThread) {
  // Taken here because winId is a widget call and belongs on the GUI thread.
  const WId window = window_.winId();
  PlayerHandle handle = nullptr;
  // The GUI thread is blocked in join, so player_open must return a handle without waiting for it;
  // otherwise both would hang.
  std::thread([&] { handle = player_open("remote.mp4", window, nullptr); }).join();
  ASSERT_NE(handle, nullptr);
  player_play(handle);  // queued behind the creation
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 0);
  // A null receiver means every object, and MetaCall limits delivery to queued calls. Creation and
  // play run in the order they were posted, so the play finds its player.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  ASSERT_EQ(PlayerTestDriver::OpenedCount(), 1);
  EXPECT_EQ(PlayerTestDriver::Get(0).plays, 1);
  std::thread([&] { player_close(handle); }).join();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_TRUE(PlayerTestDriver::Get(0).closed);
}

}  // namespace

namespace {

TEST_F(PlayerDriverTest, AWindowNoViewHoldsGetsNoPlayerAndAGoneViewIsForgotten) {
  // A plain QWidget has a valid window id but is not in the registry, which is what refuses it.
  QWidget stranger;
  PlayerHandle handle = player_open("a.mp4", stranger.winId(), nullptr);
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 0) << "only registered views are drawn into";
  player_play(handle);
  player_close(handle);

  // Keeps the id beyond the view's life: the registry must drop the entry when the view is
  // destroyed, or Find would return a dangling pointer.
  WId gone = 0;
  {
    NotifiedWindow view;
    gone = view.winId();
    EXPECT_EQ(VideoViewRegistry::Find(gone), &view);
  }
  EXPECT_EQ(VideoViewRegistry::Find(gone), nullptr);
  EXPECT_EQ(VideoViewRegistry::Find(0), nullptr);
  handle = player_open("b.mp4", gone, nullptr);
  EXPECT_EQ(PlayerTestDriver::OpenedCount(), 0);
  player_close(handle);
}

}  // namespace

namespace {

// The table hangs on the application object, so a loaded library with its own
// copy of the code (the bridge library) sees the program's views.
TEST(VideoViewRegistryTest, ALoadedLibraryFindsTheProgramsViews) {
  // The probe library is expected next to the test program.
  QLibrary probe(QCoreApplication::applicationDirPath() + "/libvideo_views_probe.so");
  ASSERT_TRUE(probe.load()) << probe.errorString().toStdString();
  using Find = QObject* (*)(quintptr);
  auto find = reinterpret_cast<Find>(probe.resolve("ProbeFindVideoView"));
  ASSERT_NE(find, nullptr);
  WId gone = 0;
  {
    NotifiedWindow view;
    gone = view.winId();
    // Comparing addresses shows that the library found this very object, not just some entry for
    // the id.
    EXPECT_EQ(find(view.winId()), &view);
  }
  // Removal must reach the library as well, so it cannot be answering from a list of its own.
  EXPECT_EQ(find(gone), nullptr);
}

}  // namespace
