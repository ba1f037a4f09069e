/*
 * Tests the video window with its control bar and playlist, without decoding any video. A factory
 * set by the fixture makes the player create a fake view, which records the player's requests and
 * raises an event only when a test calls Report(). ShowVideoPlayer() therefore leads to an Open()
 * request, and nothing plays until the test reports the file as opened. The control bar and the
 * playlist are also tested alone, through the callbacks they are given. The auto-play flag is
 * shared by the whole program, so it carries over between tests unless set again.
 */
#include "ui_kit/video_player_form_ex.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "tests/support/wait_until.h"
#include "ui_kit/u_slider.h"
#include "ui_kit/video_auto_play.h"
#include "ui_kit/video_control_form_ex.h"
#include "ui_kit/video_list_form_ex.h"
#include "ui_kit/video_view.h"
#include "ui_kit/window_registry.h"

namespace {

// Plays the decoder's side: remembers what it was asked and reports what the test says.
class FakeVideoView : public VideoView {
public:
  FakeVideoView(EventCallback callback, QWidget* parent)
      : VideoView(parent), callback_(std::move(callback)) {}

  // Only notes the request and drops the earlier state; the file counts as opened once the test
  // reports kOpened. The second argument is not recorded.
  void Open(const std::string& path, int64_t) override {
    opens.push_back(path);
    opened = false;
    playing = false;
  }
  void Close() override {
    ++closes;
    opened = playing = false;
  }
  bool IsOpened() const override { return opened; }
  bool IsPlaying() const override { return playing; }
  // Reads as 0 until the file is open, so a test may set duration and position before it reports
  // kOpened.
  int64_t GetDuration() const override { return opened ? duration : 0; }
  int64_t GetPosition() const override { return opened ? position : 0; }
  void Play() override {
    if (opened) {
      playing = true;
    }
  }
  void Pause() override { playing = false; }
  // Refused while nothing is open, and then not recorded either, so seeks holds only accepted
  // targets. Position stays as the test set it; a seek does not move it.
  bool Seek(int64_t target) override {
    if (!opened) {
      return false;
    }
    seeks.push_back(target);
    return true;
  }
  void SetViewSize(int width, int height) override { setFixedSize(width, height); }
  void SetStyleName(const QString& name) override { setObjectName(name); }

  // The state changes before the callback runs, because the player may call Play() or
  // GetDuration() from inside it and both need an open file. The other events leave the fake's
  // state alone, so any change after kEnded or kOpenFailed was asked for by the player.
  void Report(Event event) {
    if (event == Event::kOpened) {
      opened = true;
    }
    callback_(event);
  }

  std::vector<std::string> opens;
  std::vector<int64_t> seeks;
  int closes = 0;
  bool opened = false;
  bool playing = false;
  int64_t duration = 0;
  int64_t position = 0;

private:
  EventCallback callback_;
};

// The control bar's two time labels share one object name and are told apart by order: 0 is the
// elapsed time, 1 the total. A missing label gives an empty string, so the comparison fails
// instead of crashing.
QString Text(QWidget* parent, int index) {
  const QList<QLabel*> labels = parent->findChildren<QLabel*>("lb_text_28");
  return labels.value(index) ? labels.value(index)->text() : QString();
}

void CloseDialogs() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // inherits() also matches classes derived from QDialog, whatever kind of message box the
    // player shows.
    if (widget->isVisible() && widget->inherits("QDialog")) {
      widget->close();
    }
  }
}

int VisibleDialogs() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    count += widget->isVisible() && widget->inherits("QDialog") ? 1 : 0;
  }
  return count;
}

// Hours are not wrapped at a day and may take three digits: 360001 s is 100 * 3600 + 1, shown as
// 100 hours and 1 second. 3725 s is 3600 + 2 * 60 + 5.
TEST(VideoControlFormExTest, TimeLabelsUseThePlayersFormat) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {{0, "00 :  00 :  00"},
               {59, "00 :  00 :  59"},
               {3725, "01 :  02 :  05"},
               {86399, "23 :  59 :  59"},
               {360001, "100 :  00 :  01"}};
  VideoControlFormEx bar(nullptr, nullptr, nullptr);
  EXPECT_EQ(Text(&bar, 0), "00 :  00 :  00");
  for (const Case& c : cases) {
    bar.SetTotalTime(c.seconds);
    EXPECT_EQ(Text(&bar, 1), c.text) << c.seconds;
  }
}

TEST(VideoControlFormExTest, PlayButtonAsksByStateAndSliderSeeksOnRelease) {
  using Action = VideoControlFormEx::Action;
  std::vector<Action> actions;
  std::vector<int> seeks;
  VideoControlFormEx bar([&](Action action) { actions.push_back(action); },
                         [&](int s) { seeks.push_back(s); }, nullptr);
  QPushButton* play = bar.findChild<QPushButton*>("btn_video_play_500");
  ASSERT_NE(play, nullptr);
  // click() has no effect on a disabled button, so the button is enabled first.
  bar.SetPlayEnabled(true);
  play->click();
  bar.SetPlaying();
  // One button serves both purposes and changes its object name with the state, so the pointer
  // found under the play name stays good.
  EXPECT_EQ(play->objectName(), "btn_video_pause_500");
  play->click();
  EXPECT_EQ(actions, (std::vector<Action>{Action::kPlay, Action::kPause}));

  USlider* slider = bar.findChild<USlider*>("slider_video_volume");
  ASSERT_NE(slider, nullptr);
  // While the user holds the slider the bar stops following playback, or the refresh would pull
  // the handle away. The release, signalled with the chosen value, resumes following and asks for
  // a single seek.
  emit slider->sliderIsPressed();
  EXPECT_FALSE(bar.IsFollowingPlayback());
  emit slider->valueChangedByMouse(42);
  EXPECT_TRUE(bar.IsFollowingPlayback());
  EXPECT_EQ(seeks, std::vector<int>{42});
}

class VideoListTest : public ::testing::Test {
protected:
  // The flag outlives each test and some tests turn it off, so every test here starts by turning
  // it on.
  void SetUp() override { VideoAutoPlay() = true; }
  std::vector<bool> slides_;
  std::vector<std::string> selected_;
  // Declared last because its callbacks write to the two vectors: members are destroyed in reverse
  // order, so the vectors outlive the list.
  VideoListFormEx list_{
      [this](bool collapse) { slides_.push_back(collapse); },
      [this](const std::string& url, const std::u16string&) { selected_.push_back(url); }, nullptr};
};

TEST_F(VideoListTest, EachUrlOnceAndTheTargetRules) {
  list_.AddItem({"a.mp4", u"First"});
  list_.AddItem({"b.mp4", u"Second"});
  // Positions count from 1, leaving 0 for an empty list; the entry added last is the target.
  EXPECT_EQ(list_.TargetPosition(), 2);
  list_.AddItem({"a.mp4", u"Renamed"});
  EXPECT_EQ(list_.List()->count(), 2);
  // A known URL keeps the name it was first added with.
  EXPECT_EQ(list_.List()->item(0)->text(), "First");
  EXPECT_EQ(list_.TargetPosition(), 1) << "a known URL that is not the target becomes it";
  EXPECT_TRUE(VideoAutoPlay());
  list_.AddItem({"a.mp4", u"First"});
  EXPECT_EQ(list_.TargetPosition(), 1);
  EXPECT_FALSE(VideoAutoPlay()) << "adding the target again does not restart it";
}

TEST_F(VideoListTest, SteppingOffTheListLeavesNoCurrentEntry) {
  list_.AddItem({"a.mp4", u"First"});
  list_.AddItem({"b.mp4", u"Second"});
  list_.SelectRow(0);
  EXPECT_TRUE(list_.IsFirst());
  // Stepping back from the first row is allowed and leaves no current entry, which reads as an
  // item with empty fields rather than as an error.
  list_.SelectPrevious();
  EXPECT_TRUE(list_.CurrentItem().url.empty());
  EXPECT_TRUE(list_.CurrentItem().name.empty());
  list_.SelectRow(5);
  EXPECT_TRUE(list_.CurrentItem().url.empty()) << "a row outside the list is ignored";
  list_.SelectRow(1);
  EXPECT_TRUE(list_.IsLast());
  EXPECT_EQ(list_.CurrentItem().name, u"Second");
}

TEST_F(VideoListTest, HandleAlternatesAndResetEmptiesWithoutSliding) {
  QPushButton* handle = list_.findChild<QPushButton*>("btn_video_move_left_500");
  ASSERT_NE(handle, nullptr);
  handle->click();
  EXPECT_EQ(handle->objectName(), "btn_video_move_right_500");
  handle->click();
  handle->click();
  // The callback gets true for collapse. The list starts collapsed, so the first click expands it
  // with false, and three clicks leave it expanded.
  EXPECT_EQ(slides_, (std::vector<bool>{false, true, false}));
  list_.AddItem({"a.mp4", u"First"});
  list_.Reset();
  EXPECT_EQ(list_.List()->count(), 0);
  EXPECT_EQ(list_.TargetPosition(), 0);
  EXPECT_EQ(handle->objectName(), "btn_video_move_left_500");
  // Reset puts the handle back to its collapsed name without calling the slide callback, so the
  // count stays at the three clicks.
  EXPECT_EQ(slides_.size(), 3u);
}

class VideoPlayerTest : public ::testing::Test {
protected:
  // The factory must be in place before the first ShowVideoPlayer(), as View() casts to the fake
  // without checking.
  void SetUp() override {
    SetVideoViewFactory([](VideoView::EventCallback callback, QWidget* parent) {
      return new FakeVideoView(std::move(callback), parent);
    });
  }
  void TearDown() override {
    if (VideoPlayerFormEx* player = Player()) {
      player->close();
    }
    CloseDialogs();
    // Objects given to deleteLater() are normally freed by a running event loop, and there is none
    // between tests. Sending these events by hand frees them now, so they do not linger into the
    // next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetVideoViewFactory(nullptr);
  }

  // Null when no such window is registered. The helpers below use the result unchecked, so they
  // need a ShowVideoPlayer() call first.
  static VideoPlayerFormEx* Player() {
    return qobject_cast<VideoPlayerFormEx*>(
        WindowRegistry::GetInstance().GetWindow(u"VideoPlayerFormEx", u"VideoPlayerFormEx"));
  }
  static FakeVideoView* View() { return static_cast<FakeVideoView*>(Player()->View()); }
  static QPushButton* Button(const char* name) { return Player()->findChild<QPushButton*>(name); }
  static QString Current() { return Text(Player()->ControlBar(), 0); }
  static QString Total() { return Text(Player()->ControlBar(), 1); }
};

TEST_F(VideoPlayerTest, AutoPlayStartsOnOpenAndTheRefreshShowsElapsedPlusOne) {
  ShowVideoPlayer({"/videos/lesson.mp4", u"Lesson"}, true);
  ASSERT_NE(Player(), nullptr);
  EXPECT_EQ(View()->opens, std::vector<std::string>{"/videos/lesson.mp4"});
  EXPECT_EQ(Player()->findChild<QLabel*>("lb_text_51")->text(), "Lesson");
  EXPECT_EQ(Player()->findChild<QPushButton*>("btn_video_play_500")->objectName(),
            "btn_video_play_500");

  // The view reports milliseconds: 7200500 / 1000 gives 7200 whole seconds, shown as two hours
  // with the half second dropped.
  View()->duration = 7200500;
  View()->Report(VideoView::Event::kOpened);
  EXPECT_TRUE(View()->playing);
  EXPECT_EQ(Total(), "02 :  00 :  00");
  ASSERT_NE(Player()->findChild<QPushButton*>("btn_video_pause_500"), nullptr);

  // 3725400 ms is 3725 whole seconds; the display adds one, so both the label and the slider stand
  // at 3726, or 01:02:06.
  View()->position = 3725400;
  Player()->SlotRefreshTimeLabel();
  EXPECT_EQ(Current(), "01 :  02 :  06");
  EXPECT_EQ(Player()->ControlBar()->findChild<USlider*>()->value(), 3726);
}

// Showing the current URL again neither lists it nor opens it a second time, and it switches
// auto-play off. A different URL is added, becomes the current entry and is opened at once.
TEST_F(VideoPlayerTest, SameUrlTwiceKeepsOneEntryAndDoesNotRestart) {
  ShowVideoPlayer({"a.mp4", u"A"}, true);
  ShowVideoPlayer({"a.mp4", u"A again"}, true);
  EXPECT_EQ(Player()->Playlist()->List()->count(), 1);
  EXPECT_EQ(View()->opens.size(), 1u);
  EXPECT_FALSE(VideoAutoPlay());

  ShowVideoPlayer({"b.mp4", u"B"}, true);
  EXPECT_EQ(Player()->Playlist()->List()->count(), 2);
  EXPECT_EQ(View()->opens.back(), "b.mp4");
  EXPECT_EQ(Player()->Playlist()->CurrentItem().url, "b.mp4");
}

TEST_F(VideoPlayerTest, PreviousAndNextFollowThePosition) {
  ShowVideoPlayer({"a.mp4", u"A"}, true);
  // The two buttons are looked up once and stay the same objects while the list grows from one
  // entry to three. The clicks then walk back from c over b to a, checking both ends and the
  // middle.
  QPushButton* pre = Button("btn_video_pre_500");
  QPushButton* next = Button("btn_video_next_500");
  EXPECT_FALSE(pre->isEnabled());
  EXPECT_FALSE(next->isEnabled()) << "one entry: both disabled";
  ShowVideoPlayer({"b.mp4", u"B"}, true);
  ShowVideoPlayer({"c.mp4", u"C"}, true);
  EXPECT_TRUE(pre->isEnabled());
  EXPECT_FALSE(next->isEnabled()) << "on the last entry";
  pre->click();
  EXPECT_EQ(View()->opens.back(), "b.mp4");
  EXPECT_TRUE(pre->isEnabled());
  EXPECT_TRUE(next->isEnabled()) << "in the middle";
  pre->click();
  EXPECT_FALSE(pre->isEnabled()) << "on the first entry";
  EXPECT_EQ(Player()->findChild<QLabel*>("lb_text_51")->text(), "A");
}

TEST_F(VideoPlayerTest, EndRewindsAndWaitsPausedWithoutAdvancing) {
  ShowVideoPlayer({"a.mp4", u"A"}, true);
  ShowVideoPlayer({"b.mp4", u"B"}, true);
  Player()->PlayIndex(1);
  View()->duration = 60000;
  View()->Report(VideoView::Event::kOpened);
  View()->position = 59000;
  // Moves the time label off zero first, so that the zero after the end shows a real rewind.
  Player()->SlotRefreshTimeLabel();
  // Counted before the end is reported, so that opening another entry would raise the number.
  const size_t opens = View()->opens.size();
  View()->Report(VideoView::Event::kEnded);
  EXPECT_EQ(Current(), "00 :  00 :  00");
  EXPECT_FALSE(VideoAutoPlay());
  EXPECT_FALSE(View()->playing);
  ASSERT_NE(Player()->findChild<QPushButton*>("btn_video_play_500"), nullptr);
  View()->Report(VideoView::Event::kOpened);  // the view reopens the same file
  EXPECT_FALSE(View()->playing) << "auto-play is off after the end";
  EXPECT_EQ(View()->opens.size(), opens) << "the next entry is not started";
}

TEST_F(VideoPlayerTest, AVideoThatCannotBeOpenedIsReportedAndStaysListed) {
  ShowVideoPlayer({"broken.mp4", u"Broken"}, true);
  // Starts from no open dialogs, so the one counted next belongs to the failed open.
  CloseDialogs();
  View()->Report(VideoView::Event::kOpenFailed);
  EXPECT_EQ(VisibleDialogs(), 1) << "the teacher is told the video failed";
  EXPECT_EQ(Current(), "00 :  00 :  00");
  EXPECT_EQ(Player()->ControlBar()->findChild<USlider*>()->value(), 0);
  ASSERT_NE(Player()->findChild<QPushButton*>("btn_video_play_500"), nullptr);
  EXPECT_EQ(Player()->Playlist()->List()->count(), 1);
  EXPECT_TRUE(View()->seeks.empty()) << "no file open: the seek has no effect on the view";
  CloseDialogs();

  // An empty address also brings up a message, but adds no entry and leaves the window open with
  // its list as it was.
  ShowVideoPlayer({"", u"Nothing"}, true);
  EXPECT_EQ(VisibleDialogs(), 1);
  EXPECT_EQ(Player()->Playlist()->List()->count(), 1) << "an empty address is not listed";
  EXPECT_TRUE(Player()->isVisible());
}

TEST_F(VideoPlayerTest, CloseButtonHidesAndTheNextShowStartsAFreshList) {
  ShowVideoPlayer({"a.mp4", u"A"}, true);
  ShowVideoPlayer({"b.mp4", u"B"}, true);
  // Kept to show that closing only hides the window: the next show must bring back this same
  // object, with the earlier entries gone from its list.
  VideoPlayerFormEx* player = Player();
  Button("btn_video_close_500")->click();
  EXPECT_FALSE(player->isVisible());
  EXPECT_EQ(View()->closes, 1);
  EXPECT_EQ(Player(), player) << "the hidden window stays registered";
  ShowVideoPlayer({"c.mp4", u"C"}, true);
  EXPECT_EQ(Player(), player);
  EXPECT_TRUE(player->isVisible());
  EXPECT_TRUE(player->Overlay()->isVisible());
  ASSERT_EQ(player->Playlist()->List()->count(), 1);
  EXPECT_EQ(player->Playlist()->List()->item(0)->text(), "C");
}

TEST_F(VideoPlayerTest, OverlayTakesClicksOnlyWhereItDraws) {
  ShowVideoPlayer({"a.mp4", u"A"}, true);
  VideoPlayerFormEx* player = Player();
  QWidget* overlay = player->Overlay();
  EXPECT_FALSE(overlay->isWindow()) << "a child of the player, not a translucent window";
  // The overlay starts 49 below the player's top, under the title area. A height of 590 in the
  // overlay is thus 49 + 590 = 639 in the player, which is how the points on the control bar are
  // written.
  EXPECT_EQ(overlay->geometry(), QRect(0, 49, 1000, 621));
  EXPECT_EQ(player->childAt(500, 300), player->View())
      << "the transparent middle lets clicks reach the video";
  // childAt() returns the innermost widget, which may be the bar itself or something inside it;
  // either will do.
  EXPECT_TRUE(player->ControlBar()->isAncestorOf(player->childAt(500, 49 + 590)) ||
              player->childAt(500, 49 + 590) == player->ControlBar());
  // Mask points are in the overlay's own coordinates, so 100 here is 149 in the player.
  EXPECT_TRUE(overlay->mask().contains(QPoint(990, 100))) << "the collapsed playlist's handle";
  EXPECT_FALSE(overlay->mask().contains(QPoint(900, 100)));
}

TEST_F(VideoPlayerTest, ControlsGoOutOfSightWhenTheCursorLeaves) {
  ShowVideoPlayer({"a.mp4", u"A"}, true);
  VideoPlayerFormEx* player = Player();
  player->move(100, 100);
  const QPoint bar_point(500, 49 + 590);
  auto send_leave = [](QWidget* target) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(target, &leave);
  };

  // A Leave event carries no position, so the cursor is placed before each one is sent. The same
  // event hides the controls or keeps them depending on where the cursor is: (5, 5) lies outside a
  // window that starts at (100, 100).
  QCursor::setPos(5, 5);
  send_leave(player);
  EXPECT_FALSE(player->IsOverlayRaised());
  EXPECT_EQ(player->childAt(bar_point), player->View()) << "the lowered bar lies under the video";

  // A mouse release on the player brings the controls back.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(player, &release);
  EXPECT_TRUE(player->IsOverlayRaised());
  EXPECT_NE(player->childAt(bar_point), player->View());

  QCursor::setPos(100 + 500, 100 + 300);
  send_leave(player->Overlay());
  EXPECT_TRUE(player->IsOverlayRaised()) << "from the bar onto the video keeps the controls";
  QCursor::setPos(100 + 990, 100 + 20);
  send_leave(player->Overlay());
  EXPECT_TRUE(player->IsOverlayRaised())
      << "from the playlist's handle up into the title area keeps them";
  // Columns run from 0 to 999 in a width of 1000, so 1000 is the first one outside.
  QCursor::setPos(100 + 1000, 100 + 300);
  send_leave(player->Overlay());
  EXPECT_FALSE(player->IsOverlayRaised()) << "past the window's right edge";
}

// The offscreen platform turns each cursor move into the window system's own
// move, enter and leave events, so Qt hands out Enter and Leave as on a desktop.
TEST_F(VideoPlayerTest, ControlsStayWhileTheCursorMovesWithinTheWindow) {
  ShowVideoPlayer({"a.mp4", u"A"}, true);
  VideoPlayerFormEx* player = Player();
  player->move(100, 100);
  player->activateWindow();
  // Activation is reported through events, so the test waits for it before moving the cursor.
  ASSERT_TRUE(WaitUntil([player] { return player->isActiveWindow(); }, std::chrono::seconds(5)));
  const QPoint bar_point(500, 49 + 590);
  // Points are relative to the player; heights under 49 are the title area, and the overlay ends
  // at 49 + 621 = 670, so 640 is on the bar and 700 is below the window. The order matters, as
  // each move starts where the last one ended: going from the handle straight to the title area
  // leaves one widget but not the window.
  struct Step {
    QPoint local;
    bool shown;
    const char* where;
  } steps[] = {
      {{500, 300}, true, "over the video"},
      {{-40, 300}, false, "out through the left edge"},
      {{500, 300}, true, "back in over the video"},
      {{990, 300}, true, "on the playlist's handle"},
      {{990, 20}, true, "straight up into the title area"},
      {{500, 640}, true, "on the control bar"},
      {{500, 20}, true, "up into the title area"},
      {{500, 300}, true, "down onto the video"},
      {{990, 300}, true, "on the playlist's handle again"},
      {{1040, 300}, false, "out through the right edge"},
      {{990, 20}, true, "back in through the title area"},
      {{500, 640}, true, "on the control bar again"},
      {{500, 700}, false, "out through the bottom"},
  };
  for (const Step& step : steps) {
    QCursor::setPos(player->mapToGlobal(step.local));
    QApplication::processEvents();
    EXPECT_EQ(player->IsOverlayRaised(), step.shown) << step.where;
    // Checks the effect and not just the flag: the bar's point must belong to the video exactly
    // when the controls are hidden.
    EXPECT_EQ(player->childAt(bar_point) != player->View(), step.shown) << step.where;
  }
}

}  // namespace
