/*
 * Drives the class window through whole lessons, from opening and start over heartbeats to the end
 * and the close, and also checks its geometry, dialogs, price and volumes. The tests open a window
 * through the fixture, call its methods or answer its recorded service requests, and read the
 * outcome from the call log, the requests, the reported events and the sent commands. Delays are
 * crossed by moving a test clock. The open window, the closing flag and the host setting are
 * shared state, so a test that opens several windows in a loop must close and delete each one
 * before the next.
 */
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "class_online_window_fixture.h"
#include "foundation/app_config.h"
#include "foundation/freed_memory.h"
#include "foundation/global_setting.h"
#include "foundation/records/cpu_result.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/core/class_manager.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_right_bar_form_ex.h"
#include "lesson/window/ui/mission_box.h"
#include "lesson/window/ui/modify_price_form.h"
#include "lesson/window/ui/phone_scan_form.h"
#include "rtc/channel/channel_type.h"
#include "tests/support/test_task_threads.h"
#include "ui_kit/window_registry.h"

namespace {

using Texts = std::vector<std::string>;
using Types = std::vector<int>;

// The test clock counts microseconds, so 2 * kSecond moves it by two seconds.
constexpr int64_t kSecond = 1000000;

// The maximised window and the centred positions are measured against this area, which leaves out
// what the desktop reserves for itself, such as a task bar.
QRect Available() { return QApplication::primaryScreen()->availableGeometry(); }

}  // namespace

// The log is compared whole and in order: the audio and camera devices come first, then the remote
// view and the volumes, and the socket is joined last. The device paths must be saved before Open,
// because the start reads them.
TEST_F(ClassOnlineWindowFixture, OpeningStartsDevicesAtFullVolumeAndJoinsTheTabletChannel) {
  SetAgoraAudioPath("spk-a");
  SetAgoraMicPath("mic-a");
  SetAgoraCameraPath("cam-a");
  ClassOnlineWindow* window = Open(Call());

  EXPECT_EQ(FindClassOnlineWindow(), window);
  EXPECT_EQ(GetClassOnlineWindow(), window);
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(window->objectName(), "wid_main");
  EXPECT_EQ(log_.Calls(),
            (Texts{"audio spk-a,mic-a", "camera cam-a view", "remote 2001 view", "speaker 100",
                   "mic 100", "socket join room-7 /tablet/socket/channel/"}));
  // The balance is asked once before the start, the server time at construction.
  EXPECT_EQ(Requests("/account/student-balance/").size(), 1u);
}

TEST_F(ClassOnlineWindowFixture, TheTabletChannelJoinsTheSocketFormOfTheConfiguredHost) {
  // The host setting outlives the test, so it is put back after the loop. The loop uses only
  // EXPECT checks, which do not return early and so cannot skip that step.
  const std::string saved = AppConfig::GetHost("API_WEB_SOCKET");
  // The scheme decides the result: https becomes wss, http becomes ws, and a host that is already
  // in socket form stays as it is. A port such as 8443 is kept.
  for (const auto& c : std::vector<std::pair<std::string, std::string>>{
           {"https://tablet.test:8443", "wss://tablet.test:8443"},
           {"http://tablet.test", "ws://tablet.test"},
           {"wss://tablet.test", "wss://tablet.test"}}) {
    SCOPED_TRACE(c.first);
    AppConfig::SetHost("API_WEB_SOCKET", c.first);
    log_.calls.clear();
    Open(Call());
    EXPECT_TRUE(log_.Has("socket join room-7 " + c.second + "/tablet/socket/channel/"));
    // The window must be gone before the next turn. Showing a lesson while one is open only raises
    // the old window, which would never join the new host.
    window_->CloseForAppExit();
    // Deferred deletions wait until control returns to the event loop, which does not happen
    // inside a test body, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  AppConfig::SetHost("API_WEB_SOCKET", saved);
}

TEST_F(ClassOnlineWindowFixture, AClosedLessonLeavesNoSynchronisationRunning) {
  ClassOnlineWindow* window = Open(Call());
  ClassManager* hub = ClassManager::GetInstance();
  // The state sits in the hub singleton, so it would outlast the window if closing did not reset
  // it.
  hub->SetSyncState(ClassManager::kSyncing);
  window->CloseForAppExit();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(window_);
  CommonCommandInfoVec records;
  // One command in and one record out shows that the hub takes commands once the window has gone.
  hub->ParseCommands("12:55;", &records);
  EXPECT_EQ(records.size(), 1u);
}

TEST_F(ClassOnlineWindowFixture, DevicesComeFromTheVendorsSavedChoices) {
  SetAgoraAudioPath("spk-a");
  SetAgoraMicPath("mic-a");
  SetAgoraCameraPath("cam-a");
  SetZegoAudioPath("spk-z");
  SetZegoMicPath("mic-z");
  SetZegoCameraPath("cam-z");
  struct Case {
    int type;
    std::string audio;
    std::string camera;
  };
  // Netease is given no choices of its own here and takes those saved for Agora.
  for (const Case& vendor : {Case{kChannelAgora, "audio spk-a,mic-a", "camera cam-a view"},
                             Case{kChannelZego, "audio spk-z,mic-z", "camera cam-z view"},
                             Case{kChannelNetease, "audio spk-a,mic-a", "camera cam-a view"}}) {
    SCOPED_TRACE(vendor.type);
    log_.calls.clear();
    Open(Call(), vendor.type);
    const Texts calls = log_.Calls();
    // Stops the test before the two reads below could run past the end of a short log.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], vendor.audio);
    EXPECT_EQ(calls[1], vendor.camera);
    // With the closing flag set, close() goes through at once. Without it the window would stay
    // open and begin ending the billing instead.
    ClassOnlineWindow::SetClosing(true);
    window_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The open window goes on with room-7; the call for room-8 does not replace it.
TEST_F(ClassOnlineWindowFixture, ASecondLessonRaisesTheOpenWindowAndKeepsItsCall) {
  ClassOnlineWindow* window = Open(Call());
  One2OneCallInfo other = Call();
  other.channelName = "room-8";
  ShowClassOnlineWindow(other);
  EXPECT_EQ(FindClassOnlineWindow(), window);
  EXPECT_EQ(window->GetCallInfo().channelName, "room-7");
}

// The first close() is refused: the window stays visible, sets the closing flag, stops the
// microphone and the recording, and closes by itself later.
TEST_F(ClassOnlineWindowFixture, TheSystemCloseEndsTheBillingAndTheWindowClosesThreeSecondsLater) {
  ClassOnlineWindow* window = Open(Call());
  window->close();
  ASSERT_TRUE(window_);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(ClassOnlineWindow::IsClosing());
  // Without a course the end goes straight to ending the IM call.
  EXPECT_EQ(Requests("/online-course/end/").size(), 0u);
  EXPECT_EQ(Requests("/common/end-im/").size(), 1u);
  EXPECT_TRUE(log_.Has("stop mic"));
  EXPECT_TRUE(log_.Has("record stop"));
  Advance(2 * kSecond);
  EXPECT_TRUE(window->isVisible());
  // Brings the total to 3.1 s; the extra tenth puts the clock clearly past the three-second mark.
  Advance(kSecond + 100000);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window_);
  EXPECT_EQ(FindClassOnlineWindow(), nullptr);
}

// This path skips the three-second wait, so the socket must be left and the speaker stopped by the
// time the window is deleted.
TEST_F(ClassOnlineWindowFixture, ClosingForExitLeavesEverythingAtOnce) {
  ClassOnlineWindow* window = Open(Call());
  window->CloseForAppExit();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window_);
  EXPECT_EQ(FindClassOnlineWindow(), nullptr);
  EXPECT_TRUE(log_.Has("socket leave"));
  EXPECT_TRUE(log_.Has("stop speaker"));
  // Leaving for exit ends nothing at the service.
  EXPECT_EQ(Requests("/common/end-im/").size(), 0u);
}

// The allocator keeps the pages of what a closed window freed unless asked; they
// are handed back, once, after the window and all it held are gone.
TEST_F(ClassOnlineWindowFixture, AClosedWindowGivesBackTheMemoryItFreed) {
  ClassOnlineWindow* window = Open(Call());
  // A QPointer turns null when its object is destroyed, which shows below that the boards went
  // with the window.
  QPointer<CoursewareBoards> boards = window->GetLeftBar()->Boards();
  // What windows of earlier cases gave back is done with.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  ASSERT_TRUE(FlushTaskThread(kThreadMoreTaskHelper));
  // Read only after both queues are drained. A return still pending from an earlier window would
  // otherwise be counted as this one's.
  const int returns = FreedMemoryReturns();
  window->CloseForAppExit();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(boards);
  // The order matters: first the deletion, then the queued calls it leaves behind, then the helper
  // thread, so that what one stage hands to the next has run before the count is read.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  ASSERT_TRUE(FlushTaskThread(kThreadMoreTaskHelper));
  EXPECT_EQ(FreedMemoryReturns(), returns + 1);
}

// The first click holds back further starts until its request is answered. The failure releases
// that hold, so the third click brings the total to two requests.
TEST_F(ClassOnlineWindowFixture, TwoStartsSendOneRequestAndAFailureAllowsAnother) {
  ClassOnlineWindow* window = Open(Call());
  window->OnClickStart();
  window->OnClickStart();
  ASSERT_EQ(Requests("/online-course/start").size(), 1u);
  AnswerLast("/online-course/start", RequestRecorder::Failure(500));
  EXPECT_TRUE(window->IsStartAllowed());
  window->OnClickStart();
  EXPECT_EQ(Requests("/online-course/start").size(), 2u);
}

// The accepted course 55 stays pending until the student confirms it. Ten seconds pass without
// effect; the next one gives up, reports StartClassFailed and ends the call.
TEST_F(ClassOnlineWindowFixture, TheStartWaitsTenTicksForTheStudentAndEndsOnTheEleventh) {
  ClassOnlineWindow* window = Open(Call());
  StartAccepted();
  EXPECT_EQ(window->GetPendingCourseId(), 55u);
  ASSERT_NE(window->GetMissionBox(), nullptr);
  EXPECT_TRUE(window->GetMissionBox()->isVisible());
  Advance(10 * kSecond);
  EXPECT_FALSE(ClassOnlineWindow::IsClosing());
  Advance(kSecond);
  EXPECT_TRUE(ClassOnlineWindow::IsClosing());
  EXPECT_EQ(EventTypes(), (Texts{"StartClassFailed", "Im"}));
  EXPECT_EQ(SentCommands({7, 8}), (Types{7, 8}));
}

TEST_F(ClassOnlineWindowFixture, OnlyTheStudentsConfirmationOfThePendingCourseBeginsTheLesson) {
  ClassOnlineWindow* window = Open(Call());
  StartAccepted();
  // 56 is not the pending course, so the course id stays 0 and no lesson begins.
  window->SlotCommandStuRecvCourseStart("56,1");
  EXPECT_EQ(window->GetCourseId(), 0u);
  window->SlotCommandStuRecvCourseStart("55");
  EXPECT_EQ(window->GetCourseId(), 55u);
  EXPECT_EQ(Requests("/online-course/check/55").size(), 1u);
  // A repeated confirmation must not begin the lesson again: there is still one heartbeat request,
  // and StartClass is reported once.
  window->SlotCommandStuRecvCourseStart("55");
  EXPECT_EQ(Requests("/online-course/check/55").size(), 1u);
  EXPECT_EQ(EventTypes(), (Texts{"StartClass"}));
}

TEST_F(ClassOnlineWindowFixture, TheClockCountsFromEachHeartbeatsElapsedTime) {
  ClassOnlineWindow* window = Open(Call());
  StartLesson();
  // The answer's elapsed time replaces the window's own count, and its price replaces the one in
  // the call.
  AnswerLast("/online-course/check/", Heartbeat(2.0, 125));
  ClassOnlineRightBarFormEx* bar = window->GetRightBar();
  EXPECT_EQ(window->GetClockSeconds(), 125);
  EXPECT_TRUE(bar->GeneralLabel()->text().contains("12.35"));
  EXPECT_DOUBLE_EQ(window->GetCallInfo().onlinePrice, 2.0);
  Advance(2 * kSecond);
  // The label shows the count from before the tick's increment. The first tick shows 125 and moves
  // on to 126, the second shows 126, which is 2 * 60 + 6, and moves on to 127.
  EXPECT_EQ(bar->SpanLabel()->text(), "00:02:06");
  EXPECT_EQ(window->GetClockSeconds(), 127);
  // Two seconds have already passed, so this completes the 30 after which the next heartbeat is
  // sent.
  Advance(28 * kSecond);
  EXPECT_EQ(Requests("/online-course/check/").size(), 2u);
}

TEST_F(ClassOnlineWindowFixture, HeartbeatFailuresEndTheLessonOnlyBy207OrTheSixthInARow) {
  struct Case {
    std::vector<int> codes;
    bool ends;
  };
  // In the first row the 0 is a success that clears five failures, so the last 500 is the first of
  // a new run. Six failures without a break end the lesson, and a single 207 does so alone.
  const std::vector<Case> cases = {
      {{500, 500, 500, 500, 500, 0, 500}, false},
      {{500, 500, 500, 500, 500, 500}, true},
      {{207}, true},
  };
  for (const Case& scenario : cases) {
    SCOPED_TRACE(scenario.codes.size());
    // Requests pile up over the scenarios, so each scenario is judged by what it adds.
    const size_t ends_before = Requests("/online-course/end/55").size();
    ClassOnlineWindow* window = Open(Call());
    StartLesson();
    for (int code : scenario.codes) {
      window->SlotHeartCheck(code, u"failed", HeartDataCheck());
    }
    EXPECT_EQ(ClassOnlineWindow::IsClosing(), scenario.ends);
    EXPECT_EQ(Requests("/online-course/end/55").size() - ends_before, scenario.ends ? 1u : 0u);
    ClassOnlineWindow::SetClosing(true);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ClassOnlineWindowFixture, AutoEndInAHeartbeatEndsTheLesson) {
  Open(Call());
  StartLesson();
  // The last argument asks for the automatic end. Handling the answer sends the end request
  // without any call to EndBilling.
  AnswerLast("/online-course/check/", Heartbeat(2.0, 60, true));
  EXPECT_TRUE(ClassOnlineWindow::IsClosing());
  EXPECT_EQ(Requests("/online-course/end/55").size(), 1u);
}

// Only the first of the three calls sends an end request, whichever method asks for it, and the IM
// call is left alone until that request is answered.
TEST_F(ClassOnlineWindowFixture, EndBillingRunsOnceAndEndsTheImCallAfterTheServiceAnswers) {
  ClassOnlineWindow* window = Open(Call());
  StartLesson();
  window->EndBilling();
  window->EndBilling();
  window->OnEndCourse(0);
  EXPECT_EQ(Requests("/online-course/end/55").size(), 1u);
  EXPECT_EQ(Requests("/common/end-im/").size(), 0u);
  // Even a failed answer moves on to ending the IM call; waiting for a success would leave the
  // call open.
  AnswerLast("/online-course/end/55", RequestRecorder::Failure(500));
  EXPECT_EQ(Requests("/common/end-im/900").size(), 1u);
  EXPECT_EQ(SentCommands({7, 8}), (Types{7, 8}));
  EXPECT_EQ(EventTypes(), (Texts{"StartClass", "Im"}));
}

TEST_F(ClassOnlineWindowFixture, EndsTheServiceNeverGotAreSentAgainAfterTheWindowHasGoneOn) {
  // Code -1 marks a request that got no answer, and only such a request is sent again. A 500 is an
  // answer, so it is final.
  const ApiResult lost = RequestRecorder::Failure(-1);
  const ApiResult refused = RequestRecorder::Failure(500);
  const ApiResult ended = RequestRecorder::Success(Json::Value());
  struct Case {
    std::vector<ApiResult> answers;
    size_t sent;
  };
  const std::vector<Case> cases = {
      {{refused}, 1},                 // the service's own answer stands
      {{lost, lost, ended}, 3},       // sent again until the service answers
      {{lost, lost, lost, lost}, 4},  // three times more at the most
  };
  // Once the window has gone nothing repeats: the clock may leap.
  const auto leap = [this](int64_t microseconds) {
    TaskThreadTestClock().Advance(microseconds);
    Pump();
  };
  for (const Case& scenario : cases) {
    SCOPED_TRACE(scenario.sent);
    const size_t before = Requests("/online-course/end/55").size();
    const size_t end_ims = Requests("/common/end-im/900").size();
    ClassOnlineWindow* window = Open(Call());
    StartLesson();
    window->EndBilling();
    AnswerLast("/online-course/end/55", scenario.answers[0]);
    // The window never waits for the service to get the end.
    ASSERT_EQ(Requests("/common/end-im/900").size(), end_ims + 1);
    // The call's end fares as the lesson's; its resend is left unanswered.
    AnswerLast("/common/end-im/900", scenario.answers[0]);
    // Four seconds pass the closing delay, so the resends below must happen with no window left to
    // drive them.
    Advance(4 * kSecond);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window_);
    for (size_t i = 1; i < scenario.answers.size(); ++i) {
      // Each leap lets one more resend fall due, so turn i finds i + 1 requests. For lost, lost,
      // ended the count goes 1, 2, 3.
      leap(121 * kSecond);
      ASSERT_EQ(Requests("/online-course/end/55").size() - before, i + 1);
      AnswerLast("/online-course/end/55", scenario.answers[i]);
    }
    // A last long leap shows that the sending has stopped, be it through an answer or through the
    // limit.
    leap(300 * kSecond);
    EXPECT_EQ(Requests("/online-course/end/55").size() - before, scenario.sent);
    // A refused end of the call stays at one request. A lost one is sent once more, and as that
    // resend is still waiting for its answer, no third follows.
    EXPECT_EQ(Requests("/common/end-im/900").size() - end_ims, scenario.sent == 1 ? 1u : 2u);
  }
}

TEST_F(ClassOnlineWindowFixture, TheEndMessageGoesOnlyToAStudentTheTeacherCalled) {
  for (bool caller : {true, false}) {
    SCOPED_TRACE(caller);
    // The fixture keeps this list for the whole test, so the first turn's message would otherwise
    // still be there in the second.
    messages_.clear();
    One2OneCallInfo call = Call();
    call.isCaller = caller;
    ClassOnlineWindow* window = Open(call);
    StartLesson();
    Advance(90 * kSecond);
    window->EndBilling();
    AnswerLast("/online-course/end/55", RequestRecorder::Success(Json::Value()));
    Advance(3 * kSecond + 100000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window_);
    if (caller) {
      // The closing delay counts as lesson time: 90 s before the end plus 3 s until the window
      // closes make the timespan 93. The extra 0.1 s does not fill another second.
      EXPECT_EQ(
          messages_,
          (Texts{"s_lin_im|online course end|{\"data\":{\"flag\":1,\"timespan\":93},\"type\":4}"}));
    } else {
      EXPECT_TRUE(messages_.empty());
    }
  }
}

TEST_F(ClassOnlineWindowFixture, TheAfterClassBoxHoldsTheWindowUntilItsOk) {
  ClassOnlineWindow* window = Open(Call());
  StartLesson();
  // The value 1 does not end the course, while 0 below ends it and opens the box.
  window->OnEndCourse(1);
  EXPECT_FALSE(ClassOnlineWindow::IsClosing());
  window->OnEndCourse(0);
  ASSERT_NE(window->GetAfterClassBox(), nullptr);
  AnswerLast("/online-course/end/55", RequestRecorder::Success(Json::Value()));
  // Five seconds would be well past the usual close after three, but the open box holds it back
  // until SlotDelayClose is called.
  Advance(5 * kSecond);
  EXPECT_TRUE(window_);
  window->SlotDelayClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window_);
}

TEST_F(ClassOnlineWindowFixture, TheCpuWarningNeedsEightyPercentAndTenMinutesSinceTheLast) {
  ClassOnlineWindow* window = Open(Call());
  // Keeps the lesson's own timers from acting while the clock leaps ahead by minutes.
  window->StopLessonTimers();
  struct Case {
    double cpu;
    int memory;
    int64_t wait_seconds;
    bool warns;
  };
  // Either reading warns from 80 on, once more than 600 s have passed since the last warning or
  // the opening. Row two has the time but not the load, and row three warns at exactly 80.0. Row
  // four comes exactly 600 s later and stays silent; one second more lets row five warn on memory
  // alone.
  const std::vector<Case> cases = {
      {95.0, 10, 600, false},  // not more than 600 s since the window opened
      {79.9, 79, 601, false}, {80.0, 10, 1, true},  {99.0, 99, 600, false},
      {10.0, 80, 1, true},    {0.0, 99, 700, true},
  };
  int shown = 0;
  for (const Case& sample : cases) {
    SCOPED_TRACE(sample.cpu);
    TaskThreadTestClock().Advance(sample.wait_seconds * kSecond);
    CpuResult result;
    result.systemCpuUse = sample.cpu;
    result.memoryLoad = sample.memory;
    // A warning adds a top-level widget, so a growing number of them is the sign that one was
    // shown.
    const int before = static_cast<int>(QApplication::topLevelWidgets().size());
    window->SlotCheckCpu(result);
    const int after = static_cast<int>(QApplication::topLevelWidgets().size());
    EXPECT_EQ(after > before, sample.warns);
    shown += after > before ? 1 : 0;
  }
  EXPECT_EQ(shown, 3);
}

TEST_F(ClassOnlineWindowFixture, TheWindowTogglesBetweenTheAvailableAreaAndItsNormalSize) {
  ClassOnlineWindow* window = Open(Call());
  EXPECT_EQ(window->geometry(), Available());
  window->ToggleMaximized();
  EXPECT_EQ(window->size(), QSize(1034, 612));
  // The normal size is centred in the available area. The offsets turn negative on a screen
  // smaller than 1034 by 612, and the window then overlaps its edges.
  EXPECT_EQ(window->pos(), QPoint(Available().x() + (Available().width() - 1034) / 2,
                                  Available().y() + (Available().height() - 612) / 2));
  // The label is placed from the right edge, so its x follows the width: 1034 - 590 = 444.
  EXPECT_EQ(window->GetReconnectLabel()->pos(), QPoint(1034 - 590, 98));
  // A double click below the title band does nothing; in it, it maximises.
  QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 66));
  EXPECT_FALSE(window->isMaximized());
  QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 65));
  EXPECT_TRUE(window->isMaximized());
  // This restore keeps the corner of the maximised window, whereas the first ToggleMaximized above
  // centred it.
  const QPoint before = window->pos();
  QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
  EXPECT_EQ(window->size(), QSize(1034, 612));
  EXPECT_EQ(window->pos(), before);
}

TEST_F(ClassOnlineWindowFixture, DraggingInTheTitleBandMovesTheWindow) {
  ClassOnlineWindow* window = Open(Call());
  window->ToggleMaximized();
  const QPoint start = window->pos();
  // A y of 80 lies below the title band, which ends at 65, so this press starts no drag and the
  // move after it is ignored.
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
  QTest::mouseMove(window, QPoint(140, 120));
  EXPECT_EQ(window->pos(), start);
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(140, 120));
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));
  // The offscreen screen is smaller than the window, so the pointer's global
  // place is given rather than mapped.
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 50), QPointF(start + QPoint(130, 50)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  // The window follows the pointer's path since the press: from (100, 30) to (130, 50) is 30 to
  // the right and 20 down.
  EXPECT_EQ(window->pos(), start + QPoint(30, 20));
}

TEST_F(ClassOnlineWindowFixture, ThePriceAndPhoneDialogsOpenWhereTheBarsExpectThem) {
  ClassOnlineWindow* window = Open(Call());
  window->ShowModifyPrice();
  ASSERT_NE(window->GetPriceForm(), nullptr);
  EXPECT_EQ(
      window->GetPriceForm()->pos(),
      window->pos() + QPoint((Available().width() - 392) / 2, (Available().height() - 210) / 2));
  window->ToggleMaximized();
  ModifyPriceForm* form = window->GetPriceForm();
  // The open dialog is used again but placed anew, because the window has changed its size: (1034
  // - 392) / 2 = 321 and (612 - 210) / 2 = 201.
  window->ShowModifyPrice();
  EXPECT_EQ(window->GetPriceForm(), form);
  EXPECT_EQ(form->pos(), window->pos() + QPoint(321, 201));

  window->move(0, 0);
  window->ShowPhoneScan(QPoint(10, 20));
  PhoneScanForm* scan = window->GetPhoneScanForm();
  ASSERT_NE(scan, nullptr);
  // The point handed to ShowPhoneScan is in the window's own coordinates, so it is mapped here,
  // after the move, to compare with a screen position.
  const QPoint origin = window->mapToGlobal(QPoint(10, 20));
  EXPECT_EQ(scan->pos(), origin + QPoint(scan->height() / 2 - 12, scan->width() / 2 - 30));
}

TEST_F(ClassOnlineWindowFixture, APriceChangeCountsOnlyBeforeTheStart) {
  ClassOnlineWindow* window = Open(Call());
  window->OnPriceModified("2.5");
  EXPECT_DOUBLE_EQ(window->GetCallInfo().onlinePrice, 2.5);
  StartLesson();
  // Once the lesson runs the price is fixed: 3.5 is ignored and 2.5 stays.
  window->OnPriceModified("3.5");
  EXPECT_DOUBLE_EQ(window->GetCallInfo().onlinePrice, 2.5);
}

TEST_F(ClassOnlineWindowFixture, VolumesAndTheCameraGoToTheChatChannel) {
  ClassOnlineWindow* window = Open(Call());
  // Drops what the opening logged, so that the comparison below covers only these calls.
  log_.calls.clear();
  // The two methods number differently: 1 is the microphone in SetVolume but the speaker in
  // OnSettingMenuAction. Action 9 logs nothing.
  window->SetVolume(1, 40);
  window->SetVolume(0, 60);
  window->OnSettingMenuAction(1, 30);
  window->OnSettingMenuAction(9, 30);
  window->StopCamera();
  window->StartDefaultCamera();
  EXPECT_EQ(log_.Calls(),
            (Texts{"mic 40", "speaker 60", "speaker 30", "stop camera", "default camera"}));
  // The menu's 30 has replaced the 60 set before it, while the microphone keeps its 40.
  EXPECT_EQ(window->GetSpeakerVolume(), 30);
  EXPECT_EQ(window->GetMicVolume(), 40);
}
