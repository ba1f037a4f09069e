/*
 * Checks the frame of the classroom window: its sizes and names, dragging and maximising, the
 * overlays and boxes laid over it, and how it passes pen messages, captures and device checks on.
 * The fixture builds a real window with a real panel set but replaces the ports and hooks behind
 * them with lambdas that add a line to one shared list. A test sends events or calls the panels,
 * then compares widget state or that list. Task threads run on a test clock, and the device-check
 * ports are global, so TearDown puts them back to their defaults.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom/ui/chat/right_classroom_form_ex.h"
#include "classroom/ui/frame/classroom_frame.h"
#include "classroom/ui/frame/classroom_panel_set.h"
#include "classroom/ui/guide/introductory_page.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "foundation/task_thread_ids.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/after_class_box.h"
#include "lesson/window/ui/mission_box.h"
#include "platform/os/window_message.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/test_set_up.h"
#include "tests/support/test_task_threads.h"
#include "ui_kit/loading_page.h"

namespace {

// The initialiser runs before main, so the threads the window may post to are arranged before a
// test builds one.
const bool kFrameThreads = StartTaskThreadsOnTestClock(
    TaskThreadBit(kThreadApi) | TaskThreadBit(kThreadHeartbeat) | TaskThreadBit(kThreadUiHelper));
const bool kFrameMetaTypes =
    RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] { RegisterMetaTypes(); });

class ClassroomFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClassroomWindowPorts ports;
    ports.openDevices = [](int64_t) { return true; };
    // The port notes the request and drops the done callback, so in these tests a class is asked
    // to start but never reported as started.
    ports.startCourse = [this](const std::string& room, ClassroomWindowPorts::StartDone) {
      Add("start " + room);
    };
    ports.sendChatroomText = [this](int64_t, const std::string& text) { Add("say " + text); };
    // The window asks for its panels through this factory, and the fixture keeps the pointer to
    // reach the frame; it must be set by the time Create returns.
    window_ = new MainClassroomFormEx(ports, [this](MainClassroomFormEx* window) {
      panels_ = new ClassroomPanelSet(window);
      return static_cast<ClassroomPanels*>(panels_);
    });
    window_->Create();
    frame_ = panels_->Frame();
    ClassroomFrame::Hooks hooks;
    hooks.penData = [this](bool started) { Add(started ? "pen data started" : "pen data"); };
    hooks.penFocus = [this](bool active) { Add(active ? "focus" : "no focus"); };
    hooks.penReconnect = [this](quintptr) { Add("pen reconnect"); };
    hooks.penGone = [this] { Add("pen gone"); };
    // Read at the moment the frame asks, so a test can change the flag after the hooks are set.
    hooks.capturePending = [this] { return capture_pending_; };
    // The board panel's capture clears its pending flag.
    hooks.scheduleCapture = [this] {
      Add("capture");
      capture_pending_ = false;
    };
    hooks.videoWinId = [] { return int64_t{42}; };
    hooks.chatChannelReady = [this] { return chat_ready_; };
    hooks.restartCamera = [this](int64_t view) { Add("camera " + std::to_string(view)); };
    frame_->SetHooks(hooks);
    GetLessonWindowPorts().show_device_detect = [this](int kind, int engine,
                                                       std::function<void()> closed) {
      Add("device check " + std::to_string(kind) + "," + std::to_string(engine));
      // Keeps the close callback so that a test decides when the device check ends.
      device_closed_ = closed;
    };
    GetLessonWindowPorts().close_device_detect = [this] { Add("device check closed"); };
  }

  void TearDown() override {
    // The ports hold lambdas that capture this fixture, so they are dropped before it goes and
    // before the window is deleted.
    GetLessonWindowPorts() = LessonWindowPorts();
    delete window_.data();
    // Objects given to deleteLater wait for an event loop, which a test lacks, so their deletion
    // is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int thread : {kThreadApi, kThreadHeartbeat, kThreadUiHelper}) {
      // Comes after the window is gone, so that work it queued is dealt with before the next test
      // starts.
      FlushTaskThread(thread);
    }
  }

  void Add(const std::string& line) { calls_.push_back(line); }

  void ShowNormalAt(int width, int height) {
    window_->showNormal();
    window_->resize(width, height);
    // The resize and the layout work it causes may be queued, and geometry read before they are
    // handled could be stale.
    QCoreApplication::processEvents();
  }

  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    // The global position is worked out from where the frame is now, so a second event after the
    // window moved gets a new one. The button is passed as the held state too, for moves and
    // releases as well.
    QMouseEvent event(type, pos, frame_->mapToGlobal(pos), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(frame_, &event);
  }

  bool SendMessage(int message) {
    WindowMessageEvent event(message, 0, 0);
    // The result tells whether the window took the message, which is what the tests mean by
    // swallowed.
    return QCoreApplication::sendEvent(window_, &event);
  }

  void StartClosing() { window_->DelayClose(); }

  QPointer<MainClassroomFormEx> window_;
  ClassroomPanelSet* panels_ = nullptr;
  ClassroomFrame* frame_ = nullptr;
  std::vector<std::string> calls_;
  bool capture_pending_ = false;
  bool chat_ready_ = true;
  std::function<void()> device_closed_;
};

using Lines = std::vector<std::string>;

TEST_F(ClassroomFrameTest, FormIsBuiltWithItsSizesAndStyleNames) {
  ShowNormalAt(1200, 800);
  const MainClassroomFormUi& ui = frame_->Ui();
  EXPECT_EQ(window_->minimumSize(), QSize(1100, 670));
  EXPECT_EQ(window_->objectName(), "wid_main");
  EXPECT_EQ(frame_->geometry(), window_->rect());
  EXPECT_EQ(ui.wid_title->height(), 36);
  EXPECT_EQ(ui.lb_logo->size(), QSize(108, 18));
  EXPECT_EQ(ui.lb_title_note->text(), QObject::tr("MAIN_CLASSROOM_LB_TITLE_NOTE"));
  // Qt's tr returns the key itself when it has no translation, so the equality above would pass
  // with none loaded; this line rules that out.
  EXPECT_NE(ui.lb_title_note->text(), "MAIN_CLASSROOM_LB_TITLE_NOTE");
  // The main area leaves one pixel free on each side of a window that isn't maximised.
  EXPECT_EQ(ui.fr_main->geometry(), window_->rect().adjusted(1, 1, -1, -1));
  const std::vector<std::pair<QWidget*, const char*>> names = {
      {ui.wid_title, "wid_14"},
      {ui.fr_main, "fr_4"},
      {ui.lb_logo, "lb_logo_white"},
      {ui.lb_title_note, "lb_text_28"},
      {ui.btn_min, "btn_min_300"},
      {ui.btn_close, "btn_close_300"},
      {ui.btn_max, "btn_max_300"},
      {ui.lb_title, "lb_text_31"},
      {frame_->NetStateLabel(), "lb_text_353"}};
  for (const auto& [widget, name] : names) {
    EXPECT_EQ(widget->objectName(), name);
  }
  for (QPushButton* button : {ui.btn_min, ui.btn_max, ui.btn_close}) {
    EXPECT_EQ(button->size(), QSize(23, 23));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(button->text().isEmpty());
  }
  EXPECT_EQ(frame_->NetStateLabel()->width(), 296);
  EXPECT_FALSE(frame_->NetStateLabel()->isVisible());
  EXPECT_FALSE(frame_->Loading()->isVisible());
}

TEST_F(ClassroomFrameTest, CourseTitleIsPlainTextInTitleAndWindowTitle) {
  // Markup in a course name must show as typed, so the label's format is checked along with its
  // text.
  panels_->SetCourseTitle(u"<b>初二数学</b>");
  EXPECT_EQ(window_->windowTitle(), "<b>初二数学</b>");
  EXPECT_EQ(frame_->Ui().lb_title->text(), "<b>初二数学</b>");
  EXPECT_EQ(frame_->Ui().lb_title->textFormat(), Qt::PlainText);
}

TEST_F(ClassroomFrameTest, OverlaysFollowTheWindowSize) {
  ShowNormalAt(1200, 800);
  // At 1200 by 800 the overlay leaves 6 pixels at each side, 1200 - 12 = 1188, and starts at 48,
  // 800 - 48 = 752.
  EXPECT_EQ(frame_->Loading()->geometry(), QRect(6, 48, 1188, 752));
  // The label sits 590 pixels in from the right edge: 1200 - 590 = 610.
  EXPECT_EQ(frame_->NetStateLabel()->pos(), QPoint(610, 98));

  window_->showMaximized();
  QCoreApplication::processEvents();
  const QSize maximised = window_->size();
  EXPECT_EQ(frame_->Loading()->geometry(),
            QRect(0, 48, maximised.width(), maximised.height() - 36));
  EXPECT_EQ(frame_->NetStateLabel()->pos(), QPoint(maximised.width() - 590, 98));

  window_->showMinimized();
  window_->resize(maximised.width() + 100, maximised.height() + 100);
  QCoreApplication::processEvents();
  // Had the label followed the resize of the minimised window, it would stand at the maximised
  // width minus 490; it keeps the place from before.
  EXPECT_EQ(frame_->NetStateLabel()->pos(), QPoint(maximised.width() - 590, 98));
}

TEST_F(ClassroomFrameTest, OnlyALeftPressInTheTitleBandDragsTheWindow) {
  struct Case {
    Qt::MouseButton button;
    int y;
    bool drags;
  };
  // The band's last row is 65, so 65 and 66 test both sides of its edge; the right button fails
  // even well inside.
  for (const Case& c : {Case{Qt::LeftButton, 65, true}, Case{Qt::LeftButton, 66, false},
                        Case{Qt::RightButton, 10, false}}) {
    ShowNormalAt(1200, 800);
    window_->move(100, 100);
    Mouse(QEvent::MouseButtonPress, QPoint(300, c.y), c.button);
    EXPECT_EQ(frame_->IsDragging(), c.drags) << c.y;
    Mouse(QEvent::MouseMove, QPoint(330, c.y + 20), c.button);
    // The pointer moved by 30 and 20, which takes the window from 100,100 to 130,120 when the drag
    // is on.
    EXPECT_EQ(window_->pos(), c.drags ? QPoint(130, 120) : QPoint(100, 100)) << c.y;
    Mouse(QEvent::MouseButtonRelease, QPoint(330, c.y + 20), c.button);
    EXPECT_FALSE(frame_->IsDragging());
  }
}

TEST_F(ClassroomFrameTest, DoubleClickInTheBandMaximisesWithoutMarginAndTheButtonKeepsIt) {
  ShowNormalAt(1200, 800);
  // Row 66 is just below the band, so this double click must change nothing.
  Mouse(QEvent::MouseButtonDblClick, QPoint(300, 66));
  EXPECT_FALSE(window_->isMaximized());

  Mouse(QEvent::MouseButtonDblClick, QPoint(300, 20));
  EXPECT_TRUE(window_->isMaximized());
  // A double click maximises with no margin, while the button further down keeps the one-pixel
  // margin; the two ways differ on purpose of this check.
  EXPECT_EQ(frame_->Ui().verticalLayout_7->contentsMargins(), QMargins(0, 0, 0, 0));

  frame_->Ui().btn_max->click();
  EXPECT_FALSE(window_->isMaximized());
  frame_->Ui().btn_max->click();
  EXPECT_TRUE(window_->isMaximized());
  EXPECT_EQ(frame_->Ui().verticalLayout_7->contentsMargins(), QMargins(1, 1, 1, 1));

  frame_->Ui().btn_min->click();
  EXPECT_TRUE(window_->isMinimized());
}

TEST_F(ClassroomFrameTest, RestoreOffsetKeepsTheCursorsFractionOfTheScreen) {
  struct Case {
    int x;
    int width;
    int offset;
  };
  // The cursor's share of the screen width is applied to a span of about 964: halfway, 960 of
  // 1920, gives 482, and 1919 gives 963. A width of 0 gives 0 instead of a division by zero.
  for (const Case& c :
       {Case{960, 1920, 482}, Case{0, 1920, 0}, Case{1919, 1920, 963}, Case{100, 0, 0}}) {
    EXPECT_EQ(ClassroomFrame::RestoreOffset(c.x, c.width), c.offset) << c.x << "/" << c.width;
  }
}

TEST_F(ClassroomFrameTest, DraggingAMaximisedWindowRestoresItUnderTheCursor) {
  ShowNormalAt(1200, 800);
  window_->showMaximized();
  QCoreApplication::processEvents();
  Mouse(QEvent::MouseButtonPress, QPoint(400, 20));
  // Taken before the move event, because the restore shifts the window and the same local point
  // would then map elsewhere.
  const QPoint global = frame_->mapToGlobal(QPoint(400, 30));
  Mouse(QEvent::MouseMove, QPoint(400, 30));
  EXPECT_FALSE(window_->isMaximized());
  const int width = QGuiApplication::primaryScreen()->availableGeometry().width();
  const int offset = ClassroomFrame::RestoreOffset(global.x(), width);
  // The window returns at its minimum size with its top at the cursor's height. On a 1920-wide
  // screen a cursor at 960 has offset 482, so the left edge lands at 478.
  EXPECT_EQ(window_->geometry(), QRect(global.x() - offset, global.y(), 1100, 670));
  EXPECT_EQ(frame_->Ui().verticalLayout_7->contentsMargins(), QMargins(1, 1, 1, 1));
  // The drag must outlast the restore, so that further moves keep carrying the window.
  EXPECT_TRUE(frame_->IsDragging());
}

TEST_F(ClassroomFrameTest, MissionAndAfterClassBoxesComeOnceAndCentred) {
  ShowNormalAt(1200, 800);
  panels_->ShowMissionBox();
  QPointer<MissionBox> mission = frame_->Mission();
  ASSERT_TRUE(mission);
  EXPECT_TRUE(mission->isVisible());
  // The centre follows from the space left over, halved, and is worked out again after the resize
  // below.
  EXPECT_EQ(mission->pos(), QPoint((1200 - mission->width()) / 2, (800 - mission->height()) / 2));
  window_->resize(1300, 900);
  QCoreApplication::processEvents();
  EXPECT_EQ(mission->pos(), QPoint((1300 - mission->width()) / 2, (900 - mission->height()) / 2));
  mission->hide();
  // A second request neither builds another box nor brings back the one the user has hidden.
  panels_->ShowMissionBox();
  EXPECT_EQ(frame_->Mission(), mission.data());
  EXPECT_FALSE(mission->isVisible());
  EXPECT_EQ(window_->findChildren<MissionBox*>().size(), 1);

  EXPECT_FALSE(panels_->IsAfterClassBoxShown());
  panels_->ShowAfterClassBox();
  panels_->ShowAfterClassBox();
  EXPECT_EQ(window_->findChildren<AfterClassBox*>().size(), 1);
  EXPECT_TRUE(panels_->IsAfterClassBoxShown());
  // With the after-class box up, the close button is off, so leaving goes through the box.
  EXPECT_FALSE(frame_->Ui().btn_close->isEnabled());
}

// Ending the class shows the box and then the leaving overlay: the box's OK must still take
// clicks.
TEST_F(ClassroomFrameTest, TheAfterClassBoxStaysAboveTheLeavingOverlay) {
  ShowNormalAt(1200, 800);
  panels_->ShowAfterClassBox();
  panels_->ShowLoading(true, u"正在离开教室");
  // ShowLoading leaves the overlay pending; the slot is called directly to bring it up without
  // waiting.
  frame_->Loading()->SlotShowStartLoad();
  ASSERT_TRUE(frame_->Loading()->isVisible());
  AfterClassBox* box = frame_->AfterClass();
  // childAt gives the topmost visible widget at the point, which is the one a click would reach.
  // It may be the box or something inside it, such as a label or button.
  QWidget* hit = window_->childAt(box->mapTo(window_.data(), box->rect().center()));
  EXPECT_TRUE(hit == box || box->isAncestorOf(hit));
  // Beside the box the overlay still covers the panels.
  QWidget* beside = window_->childAt(QPoint(40, 300));
  EXPECT_TRUE(beside == frame_->Loading() || frame_->Loading()->isAncestorOf(beside));
}

// The overlay is light: its words must not take the video player's white.
TEST_F(ClassroomFrameTest, TheLeavingWordsAreDarkOnTheLightOverlay) {
  // The colour comes from the program's style sheets, so they must be loaded for the check to mean
  // anything; the object's scope limits them to this test.
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded()) << "VEXA_SOURCE_DIR must name the source folder";
  ShowNormalAt(1200, 800);
  panels_->ShowLoading(true, u"正在离开教室");
  frame_->Loading()->SlotShowStartLoad();
  QLabel* words = frame_->Loading()->TextLabel();
  // Style sheet colours reach the palette when a widget is polished, which may not have happened
  // yet.
  words->ensurePolished();
  // Lightness runs from 0 to 255, so a value below 128 lies in the dark half.
  EXPECT_LT(words->palette().color(QPalette::WindowText).lightness(), 128);
}

TEST_F(ClassroomFrameTest, CloseButtonStates) {
  ShowNormalAt(1200, 800);
  QPushButton* close = frame_->Ui().btn_close;
  panels_->SetCloseEnabled(false);
  EXPECT_FALSE(close->isEnabled());
  panels_->SetCloseEnabled(true);
  // The button has to be on again for this, since click does nothing on a disabled button.
  close->click();
  // Before the class started, closing leaves the room and keeps the button off.
  EXPECT_FALSE(close->isEnabled());
  EXPECT_TRUE(MainClassroomFormEx::IsClosing());
}

TEST_F(ClassroomFrameTest, LoadingAndNetStateOverlays) {
  ShowNormalAt(1200, 800);
  panels_->ShowLoading(true, u"正在离开教室");
  // The overlay is only scheduled at first, so the pending flag is checked and not its visibility.
  EXPECT_TRUE(frame_->Loading()->IsShowPending());
  EXPECT_EQ(frame_->Loading()->TextLabel()->text(), "正在离开教室");
  panels_->ShowLoading(false, u"");
  // Turning the loading off must also cancel a show that is still pending, or the overlay would
  // come up later with nothing to end it.
  EXPECT_FALSE(frame_->Loading()->IsShowPending());
  EXPECT_FALSE(frame_->Loading()->isVisible());

  panels_->ShowNetState(u"网络不稳定");
  EXPECT_TRUE(frame_->NetStateLabel()->isVisible());
  EXPECT_EQ(frame_->NetStateLabel()->text(), "网络不稳定");
  // An empty text is the signal to hide the label; there is no separate call for it.
  panels_->ShowNetState(u"");
  EXPECT_FALSE(frame_->NetStateLabel()->isVisible());
}

TEST_F(ClassroomFrameTest, PenMessagesAreSwallowedAndReachThePenOnlyBeforeClosing) {
  const std::vector<std::pair<int, std::string>> messages = {
      {LessonPenDevice::kPenDataMessage, "pen data"},
      {LessonPenDevice::kPenReconnectMessage, "pen reconnect"},
      {LessonPenDevice::kPenGoneMessage, "pen gone"}};
  for (const auto& [message, line] : messages) {
    // The window must report the message as handled, whether or not the pen gets to hear of it.
    EXPECT_TRUE(SendMessage(message));
  }
  // This number is not one of the pen's, and the comparison below shows that it adds no line.
  SendMessage(1128);
  EXPECT_EQ(calls_, (Lines{"pen data", "pen reconnect", "pen gone"}));
  // The signal is emitted by hand, so the check doesn't depend on the desktop really taking the
  // focus away.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_EQ(calls_.back(), "no focus");

  StartClosing();
  calls_.clear();
  for (const auto& [message, line] : messages) {
    // Once closing has begun the messages are still swallowed, but the empty list below shows that
    // they and the focus change go no further.
    EXPECT_TRUE(SendMessage(message));
  }
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ClassroomFrameTest, MinimisingCapturesOnlyWhenACaptureIsPending) {
  for (bool pending : {false, true}) {
    calls_.clear();
    // Set before the window is shown, as the capture hook clears the flag and one round must not
    // decide the next.
    capture_pending_ = pending;
    ShowNormalAt(1200, 800);
    window_->showMinimized();
    // Showing can also make the application active, after a test that left it
    // inactive: only the captures count here.
    Lines captures;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(captures),
                 [](const std::string& line) { return line == "capture"; });
    // A pending capture is taken once; without one, minimising adds no capture line.
    EXPECT_EQ(captures, pending ? Lines{"capture"} : Lines{}) << pending;
  }
}

TEST_F(ClassroomFrameTest, DeviceCheckWaitsForTheChannelsAndRestartsTheCameraOnClose) {
  frame_->ShowDeviceSettings();
  // The channels have not been joined, so the request is dropped without opening anything.
  EXPECT_TRUE(calls_.empty());

  // Code 0 stands for a successful join here, which the next line confirms.
  window_->SlotJoinChannel(0, u"");
  ASSERT_TRUE(window_->ChannelsJoined());
  chat_ready_ = false;
  frame_->ShowDeviceSettings();
  // Joined channels alone are not enough: the chat channel must be ready as well.
  EXPECT_TRUE(calls_.empty());

  chat_ready_ = true;
  frame_->ShowDeviceSettings();
  ASSERT_EQ(calls_, Lines{"device check 2,0"});
  device_closed_();
  // The camera is restarted on the view the videoWinId hook returns, 42 in this fixture.
  EXPECT_EQ(calls_.back(), "camera 42");

  calls_.clear();
  // Leaving closes the open device check; its close then leaves the camera alone.
  StartClosing();
  // The saved callback runs after closing began. It must add no camera line, so the list holds
  // just the closing of the check.
  device_closed_();
  EXPECT_EQ(calls_, Lines{"device check closed"});
}

TEST_F(ClassroomFrameTest, BoardAndChatPanelsShareTheContentRow) {
  ShowNormalAt(1200, 800);
  QWidget* board = panels_->BoardPanel();
  QWidget* chat = panels_->ChatPanel();
  ASSERT_EQ(frame_->ContentLayout()->count(), 2);
  EXPECT_EQ(frame_->ContentLayout()->itemAt(0)->widget(), board);
  EXPECT_EQ(frame_->ContentLayout()->itemAt(1)->widget(), chat);
  const QRect board_area = board->geometry();
  const QRect chat_area = chat->geometry();
  EXPECT_EQ(chat_area.width(), 227);
  // The chat panel keeps its 227 pixels and the board takes the rest inside the one-pixel margins:
  // 1200 - 2 - 227 = 971.
  EXPECT_EQ(board_area.width(), 1200 - 2 - 227);
  EXPECT_EQ(board_area.top(), 36);
  // QRect's right is the last column inside the rectangle, so one more is where a neighbour
  // without a gap begins.
  EXPECT_EQ(chat_area.left(), board_area.right() + 1);
  EXPECT_EQ(board_area.height(), 800 - 2 - 36);
}

TEST_F(ClassroomFrameTest, GuidePagesCoverTheWholeWindowAboveThePanels) {
  ShowNormalAt(1200, 800);
  panels_->ShowGuidePages();
  const QList<IntroductoryPage*> guides = window_->findChildren<IntroductoryPage*>();
  ASSERT_EQ(guides.size(), 1);
  EXPECT_EQ(guides[0]->geometry(), QRect(0, 0, 1200, 800));
  EXPECT_TRUE(guides[0]->isVisible());
  // Qt paints siblings in the order of the child list, so the last child lies above the panels.
  EXPECT_EQ(window_->children().last(), guides[0]);
}

TEST_F(ClassroomFrameTest, PanelsStartAndEndTheClassThroughTheWindow) {
  ShowNormalAt(1200, 800);
  // The room name given here is what the start port receives below; the lines noted while entering
  // are cleared first.
  window_->RequestEnter("r7", ClassroomInfo());
  calls_.clear();
  emit panels_->BoardPanel()->SignalStartCourse();
  emit panels_->ChatPanel()->SignalStartCourse();
  // Both panels' signals lead to the same port. The second start also gets through, because the
  // port never reported the first one as done.
  EXPECT_EQ(calls_, (Lines{"start r7", "start r7"}));

  // Ending the class from a panel shows the box, begins the closing and turns the close button off
  // in one go, with no events run in between.
  emit panels_->ChatPanel()->SignalEndCourse();
  EXPECT_TRUE(panels_->IsAfterClassBoxShown());
  EXPECT_TRUE(MainClassroomFormEx::IsClosing());
  EXPECT_FALSE(frame_->Ui().btn_close->isEnabled());
}

}  // namespace
