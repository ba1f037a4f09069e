/*
 * Tests the link between an open lesson window and the student across the signalling hub. The
 * fixture joins the channel as the teacher, seats the student, hands the channel to the factory
 * and only then opens the window, so that the window finds it ready. The tests steer the student
 * through control requests: dropping, returning, synchronising, drawing and sending raw texts.
 * Results are read from the window, from signals of ClassManager, from the texts the student
 * received, or from the pixels of the page.
 */
#include <gtest/gtest.h>
#include <json/value.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>
#include <string>

#include "e2e_environment.h"
#include "signalling_teacher.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/paint_widget.h"
#include "lesson/core/class_manager.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_window.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/channel/agora_data_channel.h"
#include "rtc/channel/channel_factory.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/demo_data.h"

namespace {

// A second account in the same channel, whose commands the lesson must ignore.
constexpr char kOtherStudent[] = "s_zhao_ming";

std::string StudentPath(const char* student, const char* what) {
  return std::string("/_control/hub/students/") + student + "/lesson/" + what;
}

// Asks the hub for the texts the student has received so far. The given text may stand anywhere in
// one of them, not just at its start.
bool StudentReceived(const std::string& prefix) {
  const Json::Value received = Control().GetJson(StudentPath(kDemoStudent, "received"));
  for (const Json::Value& text : received["texts"]) {
    if (text.asString().find(prefix) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The page on screen, drawn as the teacher sees it.
QImage ShownPage(ClassOnlineWindow* window) {
  // All boards keep their pages as child widgets; the one visible within the window is the page
  // shown. If none is, the result is a null image.
  for (PaintWidget* page : window->GetLeftBar()->Boards()->findChildren<PaintWidget*>()) {
    if (page->isVisibleTo(window)) {
      return page->grab().toImage();
    }
  }
  return QImage();
}

// Pixels of the student's pen colour (green, anti-aliased edges included)
// inside and outside an area given in page fractions.
struct Ink {
  int inside = 0;
  int outside = 0;
};

// Scans the whole page. The area is widened by 8 pixels on each side, so the width of the pen does
// not count as ink outside.
Ink StudentInk(const QImage& page, double left, double top, double right, double bottom) {
  constexpr int kSlack = 8;
  // On a page of 800 by 600, left 0.2 gives 160 - 8 = 152 and bottom 0.5 gives 300 + 8 = 308.
  const QRect area(QPoint(int(left * page.width()) - kSlack, int(top * page.height()) - kSlack),
                   QPoint(int(right * page.width()) + kSlack, int(bottom * page.height()) + kSlack));
  Ink ink;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      // The limits are strict: (0, 151, 0) counts and (0, 150, 0) does not. White fails on its red
      // and blue.
      if (c.green() > 150 && c.red() < 100 && c.blue() < 100) {
        ++(area.contains(x, y) ? ink.inside : ink.outside);
      }
    }
  }
  return ink;
}

// The lesson window of an accepted call on the hub: the teacher on the call's
// Agora signalling channel as its data channel, the simulated student in it.
class LessonLinksE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The remover is kept for TearDown, so the login observer stays registered while the lesson
    // runs.
    remove_login_ = SignInTeacherOnSignalling(kDemoTeacher);
    // Assertions that failed inside the helper do not stop SetUp on their own.
    ASSERT_FALSE(HasFailure());

    // A new channel name for each test keeps texts and members of an earlier lesson out of this
    // one.
    static int runs = 0;
    channel_name_ = "links-e2e-" + std::to_string(++runs);
    channel_ = std::make_shared<AgoraDataChannel>(false);
    ChannelJoinInfo info;
    info.channel_id = channel_name_;
    info.agora.account = kDemoTeacher;
    Awaited<int> joined;
    channel_->JoinChannel(info, [joined](const std::string&, int code) { joined.Set(code); });
    ASSERT_EQ(joined.Wait(), 0);
    channel_->SetJoined(true);
    ASSERT_EQ(JoinStudent(kDemoStudent), 200);
    // Must come before the window is opened, as the window gets its data channel from the factory.
    ChannelFactory::GetInstance().SetDataChannel(channel_);

    One2OneCallInfo call;
    call.channelName = channel_name_;
    call.peerAgoraAccount = kDemoStudent;
    call.peerAccid = kDemoStudent;
    call.servImId = 7001;
    call.isCaller = false;
    ShowClassOnlineWindow(call);
    window_ = FindClassOnlineWindow();
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    if (window_) {
      window_->CloseForAppExit();
      // Carries out deletions the close has deferred now, without waiting for the event loop, so
      // the window is gone before its channel is taken away.
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ChannelFactory::GetInstance().SetDataChannel(nullptr);
    ChannelFactory::GetInstance().DestroySocketDataChannel();
    if (channel_) {
      channel_->LeaveChannel(nullptr);
    }
    AGLoginManager::GetInstance().Logout();
    // Empty if SetUp failed before the sign-in returned; calling an empty remover is avoided.
    if (remove_login_) {
      remove_login_();
    }
    agoraSdkSetHubAddress("", "");
  }

  // Gives the hub's own answer code, 200 on success, and leaves the judgement to the caller.
  int JoinStudent(const char* student) {
    return Control()
        .PostJson(StudentPath(student, "sig"), "{\"channel\":\"" + channel_name_ + "\"}")["code"]
        .asInt();
  }
  void Act(const std::string& body) { Control().PostJson(StudentPath(kDemoStudent, "act"), body); }

  ObserverRemover remove_login_;
  std::string channel_name_;
  std::shared_ptr<AgoraDataChannel> channel_;
  ClassOnlineWindow* window_ = nullptr;
};

TEST_F(LessonLinksE2eTest, TheStudentDropsAndReturnsAndTheLessonIsSynchronised) {
  QLabel* countdown = window_->GetReconnectLabel();
  Act(R"({"action":"drop"})");
  // The link state reads 1 while the student is away and 2 once the student is back.
  ASSERT_TRUE(WaitUntil([&] { return window_->GetPeerLinkState() == 1; }));
  EXPECT_TRUE(countdown->isVisible());

  Act(R"({"action":"rejoin"})");
  ASSERT_TRUE(WaitUntil([&] { return window_->GetPeerLinkState() == 2; }));
  // Called directly so that the label is brought up to date now, and the check below does not
  // depend on when the countdown next runs.
  window_->SlotUpdateReconnectTime();
  EXPECT_FALSE(countdown->isVisible());
  // Both back: the student is asked to synchronise.
  EXPECT_TRUE(WaitUntil([] { return StudentReceived("53:"); }));

  // The student's own 53 has the lesson's file fetched and the boards rebuilt from it.
  auto synced = std::make_shared<std::atomic<int>>(0);
  // A direct connection runs the lambda in whichever thread emits the signal, hence the atomic
  // counter. The lambda shares ownership of it, so a late signal still has a valid counter to
  // raise.
  const QMetaObject::Connection connection = QObject::connect(
      ClassManager::GetInstance(), &ClassManager::SignalAnalyzeServerDataEnd,
      ClassManager::GetInstance(), [synced](CommonCommandInfoVec) { ++*synced; },
      Qt::DirectConnection);
  Act(R"({"action":"sync"})");
  EXPECT_TRUE(WaitUntil([&] { return *synced > 0; }));
  QObject::disconnect(connection);
}

TEST_F(LessonLinksE2eTest, StrokesComeFromTheStudentAndNotFromAnotherAccount) {
  ClassManager* hub = ClassManager::GetInstance();
  auto strokes = std::make_shared<std::atomic<int>>(0);
  Awaited<int> versions;
  const QMetaObject::Connection drawn = QObject::connect(
      hub, &ClassManager::SignalExecuteStuDrawInfoList, hub,
      [strokes](std::list<DrawOpInfo>) { ++*strokes; }, Qt::DirectConnection);
  // Records each version the lesson accepts, in order, for the exact comparison at the end.
  const QMetaObject::Connection exchanged = QObject::connect(
      hub, &ClassManager::SignalCommandExchangeData, hub,
      [versions](int version, int) { versions.Set(version); }, Qt::DirectConnection);
  ASSERT_EQ(JoinStudent(kOtherStudent), 200);
  // The other account sends version 5 first and the real student version 6 after it, so a 5 let
  // through would be expected to show before the 6.
  Control().PostJson(StudentPath(kOtherStudent, "send"), R"({"text":"13:5,1;"})");
  Control().PostJson(StudentPath(kDemoStudent, "send"), R"({"text":"13:6,1;"})");
  Act(R"({"action":"draw"})");
  EXPECT_TRUE(WaitUntil([&] { return *strokes > 0; }));
  EXPECT_TRUE(WaitUntil([&] { return ClassOnlineWindow::GetExchangeVersion() == 6; }));
  // Exactly one value: had the other account been heard, the list would hold a 5 as well.
  EXPECT_EQ(versions.Values(), std::vector<int>{6});
  QObject::disconnect(drawn);
  QObject::disconnect(exchanged);
}

// The student's "draw" is a stroke from (0.2, 0.2) to (0.6, 0.5) of the page.
TEST_F(LessonLinksE2eTest, TheStudentsStrokeShowsOnTheTeachersPage) {
  const QImage before = ShownPage(window_);
  ASSERT_FALSE(before.isNull());
  // With no green in the area beforehand, the ink found later can only come from the new stroke.
  EXPECT_EQ(StudentInk(before, 0.2, 0.2, 0.6, 0.5).inside, 0);
  Act(R"({"action":"draw"})");
  // Overwritten by every poll, so the failure message and the check for stray ink use the counts
  // of the last look.
  Ink ink;
  EXPECT_TRUE(WaitUntil([&] {
    ink = StudentInk(ShownPage(window_), 0.2, 0.2, 0.6, 0.5);
    return ink.inside > 50;
  })) << ink.inside;
  // Ink outside would mean that the stroke was scaled or placed wrongly on the teacher's page.
  EXPECT_EQ(ink.outside, 0);
}

}  // namespace
