#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/video_views/video_view_registration.h"
#include "platform/video_views/video_view_registry.h"

namespace {

// A view whose native window id the test chooses, as a widget's changes when its
// window is made again or goes.
struct FakeView {
  QObject object;
  quintptr window = 0;

  void ChangeWindow(quintptr id) {
    window = id;
    QEvent change(QEvent::WinIdChange);
    QCoreApplication::sendEvent(&object, &change);
  }
};

TEST(VideoViewRegistrationTest, FollowsTheViewsWindowIdUntilDestroyed) {
  FakeView view;
  view.window = 0x5101;
  std::vector<quintptr> moved;
  auto registration = std::make_unique<VideoViewRegistration>(
      &view.object, [&view] { return view.window; },
      [&moved](quintptr window) { moved.push_back(window); });
  EXPECT_EQ(VideoViewRegistry::Find(0x5101), &view.object);
  EXPECT_EQ(registration->WindowIdRegistered(), quintptr{0x5101});

  view.ChangeWindow(0x5102);
  EXPECT_EQ(VideoViewRegistry::Find(0x5101), nullptr);
  EXPECT_EQ(VideoViewRegistry::Find(0x5102), &view.object);

  view.ChangeWindow(0);  // the native window is gone
  EXPECT_EQ(VideoViewRegistry::Find(0x5102), nullptr);
  view.ChangeWindow(0x5103);
  EXPECT_EQ(moved, (std::vector<quintptr>{0x5101, 0x5102, 0, 0x5103}));

  registration.reset();
  EXPECT_EQ(VideoViewRegistry::Find(0x5103), nullptr);
  view.ChangeWindow(0x5104);  // no longer watched
  EXPECT_EQ(VideoViewRegistry::Find(0x5104), nullptr);
}

// A window id the system gave to a newer view stays that view's when the older
// view's registration goes.
TEST(VideoViewRegistrationTest, LeavesAnIdANewerViewTookOver) {
  FakeView older;
  FakeView newer;
  older.window = 0x5201;
  newer.window = 0x5201;
  auto first =
      std::make_unique<VideoViewRegistration>(&older.object, [&older] { return older.window; });
  VideoViewRegistration second(&newer.object, [&newer] { return newer.window; });
  first.reset();
  EXPECT_EQ(VideoViewRegistry::Find(0x5201), &newer.object);
}

}  // namespace
