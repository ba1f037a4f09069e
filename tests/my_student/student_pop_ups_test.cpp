/*
 * Drives the trial-lesson notice and the student details pop-up through their own widgets, with
 * the requests they send held back so that a test decides which one is answered, when and how. The
 * checks then read labels, buttons, message box texts, switches of the dark cover and the calls
 * handed to a recording callback. Most of the care goes into replies that arrive late, out of
 * order or after the notice is gone. Widgets that delete themselves go through Qt's posted events,
 * so tests flush those events before looking.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "foundation/records/one2one_call_info.h"
#include "my_student/ui/main_stu_homepage_form.h"
#include "my_student/ui/pop_trail_form_ex.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "service/current_user_info.h"
#include "student_fixture.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_json.h"
#include "ui_kit/main_window_access.h"

namespace {

// The main window's dark cover as the pop-ups switch it.
class CoverRecorder {
public:
  // The callback captures this object's address, so the recorder has to stay in place for as long
  // as the access is installed.
  CoverRecorder() {
    SetMainWindowAccess({[this](bool black) { changes.push_back(black); }, {}});
  }
  // Replacing the access drops the callback, which would otherwise write into a destroyed vector.
  ~CoverRecorder() { SetMainWindowAccess({}); }
  std::vector<bool> changes;
};

// The id is text here but a number in the call record: "2001" has to come out as calleeId 2001.
MyStudentInfo TrialStudent(const std::string& id) {
  MyStudentInfo student;
  student.parentId = id;
  student.parentName = u"林小雨";
  student.accid = "s_lin_xiaoyu";
  student.portraitUrl = "https://p/lin.png";
  return student;
}

Json::Value Minutes(int minutes) {
  Json::Value data(Json::objectValue);
  data["remainTime"] = minutes;
  return data;
}

class PopTrailTest : public ::testing::Test {
protected:
  // The id must be set before a notice asks for minutes, because it becomes part of the request
  // path: .../501/2001/1.
  PopTrailTest() { CurrentUserInfo::GetInstance().SetUserId("501"); }

  // A shown notice for student 2001, its call starter recorded.
  PopTrailFormEx* Notice() {
    // Created on the heap because closing the notice schedules its deletion. Tests hold it in a
    // QPointer, which turns null at that moment; a test that never closes it has to delete it.
    auto* notice = new PopTrailFormEx();
    notice->SetCallStarter([this](const One2OneCallInfo& call) { calls_.push_back(call); });
    notice->ShowTrailGuide(TrialStudent("2001"), 100, 200);
    return notice;
  }

  StudentRequests recorder_;
  CoverRecorder cover_;
  std::vector<One2OneCallInfo> calls_;
};

TEST_F(PopTrailTest, TheReplyDecidesTheMinutesAndTheStartButton) {
  // Each case gives one reply and what it must leave behind; boxes is the number of message boxes
  // raised.
  struct Case {
    const char* name;
    ApiResult reply;
    QString minutes;
    bool enabled;
    size_t boxes;
  };
  // The label shows the number as it came, even -5, while the button needs more than zero. The
  // text "12" counts as a number. The failure is given 30 minutes too, yet the label must stay at
  // "0".
  const Case cases[] = {
      {"thirty", RequestRecorder::Success(Minutes(30)), "30", true, 0},
      {"none left", RequestRecorder::Success(Minutes(0)), "0", false, 0},
      {"negative", RequestRecorder::Success(Minutes(-5)), "-5", false, 0},
      {"numbers as text", RequestRecorder::Success(TestJson(R"({"remainTime":"12"})")), "12", true,
       0},
      {"failure", RequestRecorder::Failure(500, Minutes(30)), "0", false, 1},
  };
  for (const Case& c : cases) {
    QPointer<PopTrailFormEx> notice = Notice();
    EXPECT_EQ(recorder_.Last().request.path, "/v3/coupon/trial_course/501/2001/1") << c.name;
    // Until a reply arrives the minutes are unknown, so starting must not be possible.
    EXPECT_FALSE(notice->StartButton()->isEnabled()) << c.name;
    recorder_.AnswerLast(c.reply);
    EXPECT_EQ(notice->MinutesLabel()->text(), c.minutes) << c.name;
    EXPECT_EQ(notice->StartButton()->isEnabled(), c.enabled) << c.name;
    EXPECT_EQ(TakeMsgBoxTexts().size(), c.boxes) << c.name;
    // Nothing closed the notice in this loop, so it is removed by hand before the next case.
    delete notice;
  }
}

TEST_F(PopTrailTest, AReplyForAnotherStudentOrAfterClosingChangesNothing) {
  QPointer<PopTrailFormEx> notice = Notice();
  // Copied now because showing the next student makes Last() refer to a newer request.
  const ApiResultCallback first = recorder_.Last().callback;
  notice->ShowTrailGuide(TrialStudent("2003"), -1, -1);
  // The 30 minutes belong to student 2001 while the notice already shows 2003, so neither label
  // nor button may react.
  first(RequestRecorder::Success(Minutes(30)));
  EXPECT_EQ(notice->MinutesLabel()->text(), "0");
  EXPECT_FALSE(notice->StartButton()->isEnabled());
  notice->CloseButton()->click();
  // Deferred deletions normally wait for a running event loop, which the test lacks, so they are
  // delivered explicitly.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(notice.isNull());
  // This reply finds its notice already destroyed; it must neither touch the widget nor raise a
  // message box.
  recorder_.AnswerLast(RequestRecorder::Failure(500));
  EXPECT_TRUE(TakeMsgBoxTexts().empty());
  EXPECT_TRUE(calls_.empty());
  // Each of the two shows switches the cover on, and the single close switches it off.
  EXPECT_EQ(cover_.changes, (std::vector<bool>{true, true, false}));
}

TEST_F(PopTrailTest, ThePositionMovesOnlyWithBothCoordinates) {
  // Each pair holds the asked and the expected position. One -1 is enough to keep the old place:
  // asking for (100, -1) leaves (7, 9), not (100, 9).
  const std::pair<QPoint, QPoint> cases[] = {
      {{-1, 200}, {7, 9}}, {{100, -1}, {7, 9}}, {{100, 200}, {100, 200}}};
  for (const auto& [asked, expected] : cases) {
    // A stack object works because the test never closes it; closing would schedule a deletion of
    // memory the heap doesn't own.
    PopTrailFormEx notice;
    notice.move(7, 9);
    notice.ShowTrailGuide(TrialStudent("2001"), asked.x(), asked.y());
    EXPECT_EQ(notice.pos(), expected) << asked.x() << "," << asked.y();
  }
}

TEST_F(PopTrailTest, StartingCallsTheStudentAsATrialLiftsTheCoverAndCloses) {
  QPointer<PopTrailFormEx> notice = Notice();
  // The reply has to come first: the button is disabled before it, and click() does nothing on a
  // disabled button.
  recorder_.AnswerLast(RequestRecorder::Success(Minutes(30)));
  notice->StartButton()->click();
  ASSERT_EQ(calls_.size(), 1u);
  const One2OneCallInfo& call = calls_[0];
  EXPECT_EQ(call.launchFrom, "pc_trial_course");
  EXPECT_EQ(call.calleeId, 2001);
  EXPECT_EQ(call.peerAccid, "s_lin_xiaoyu");
  EXPECT_EQ(call.peerName, "林小雨");
  EXPECT_EQ(call.peerLogoUrl, "https://p/lin.png");
  EXPECT_TRUE(call.isTrialCourse);
  // The 30 comes from the reply, since ShowTrailGuide was given no minutes.
  EXPECT_EQ(call.trialCourseRemainTime, 30);
  EXPECT_TRUE(call.isCaller);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(notice.isNull());
  // One switch on and one off: closing after the start must not lift the cover a second time.
  EXPECT_EQ(cover_.changes, (std::vector<bool>{true, false}));
}

// The details pop-up, its requests recorded.
class StudentHomepageTest : public ::testing::Test {
protected:
  // Holds a name and nothing else, so the account a test finds afterwards must come from the
  // ShowStudent call.
  Json::Value Detail(const char* name) {
    Json::Value data(Json::objectValue);
    data["name"] = name;
    return data;
  }

  // Declared before the form, so it is built first and destroyed last, covering the form's whole
  // life.
  StudentRequests recorder_;
  MainStuHomepageForm homepage_;
};

TEST_F(StudentHomepageTest, OnlyTheLastAskedStudentsReplyShowsWithItsOwnAccount) {
  homepage_.ShowStudent(2001, "s_lin_xiaoyu");
  homepage_.ShowStudent(2002, "s_zhao_ming");
  ASSERT_EQ(recorder_.Count(), 2u);
  // Answered in reverse: the reply for 2002 comes first, then the older one for 2001, which would
  // overwrite it if it were accepted.
  recorder_.Answer(1, RequestRecorder::Success(Detail("赵明")));
  recorder_.Answer(0, RequestRecorder::Success(Detail("林小雨")));
  // Lets queued calls land before the checks, so a late overwrite would be noticed.
  QApplication::sendPostedEvents();
  EXPECT_EQ(homepage_.Student().parentId, "2002");
  EXPECT_EQ(homepage_.Student().parentName, u"赵明");
  EXPECT_EQ(homepage_.Student().accid, "s_zhao_ming");
  EXPECT_EQ(homepage_.DetailForm()->Student().accid, "s_zhao_ming");
  EXPECT_EQ(homepage_.DetailForm()->Student().parentName, u"赵明");
}

TEST_F(StudentHomepageTest, AFailureShowsItsMessageAndKeepsTheStudentAStaleOneNothing) {
  homepage_.ShowStudent(2001, "s_lin_xiaoyu");
  recorder_.AnswerLast(RequestRecorder::Success(Detail("林小雨")));
  // Taken before the request goes out, so it is the index of the request for 2002, however many
  // came earlier.
  const size_t zhao = recorder_.Count();
  homepage_.ShowStudent(2002, "s_zhao_ming");
  homepage_.ShowStudent(2003, "s_chen_si");
  // Student 2003 has been asked for since, so this failure is stale and stays silent; the next one
  // is current and speaks.
  recorder_.Answer(zhao, RequestRecorder::Failure(404));
  EXPECT_TRUE(TakeMsgBoxTexts().empty());
  recorder_.Answer(zhao + 1, RequestRecorder::Failure(404));
  EXPECT_EQ(TakeMsgBoxTexts().size(), 1u);
  // Neither later request succeeded, so id and account both stay with 2001, not a mix with the
  // account of 2003.
  EXPECT_EQ(homepage_.Student().parentId, "2001");
  EXPECT_EQ(homepage_.Student().accid, "s_lin_xiaoyu");
}

TEST_F(StudentHomepageTest, RemarksForTheShownStudentOnlyAndTheTrialButtonRelays) {
  homepage_.ShowStudent(2001, "s_lin_xiaoyu");
  recorder_.AnswerLast(RequestRecorder::Success(Detail("林小雨")));
  std::vector<std::string> opened;
  MainStuHomepageForm::RemarkDone done;
  // Takes the place of the remark dialog: it keeps the completion callback so that the test can
  // finish the remark later, with an id of its choice.
  homepage_.SetRemarkOpener([&](const std::string& id, const std::u16string&, const std::u16string&,
                                MainStuHomepageForm::RemarkDone then) {
    opened.push_back(id);
    done = then;
  });
  homepage_.DetailForm()->RemarkButton()->click();
  ASSERT_EQ(opened, std::vector<std::string>{"2001"});
  // A remark finished for 2002 while 2001 is shown must leave the label on the student's name.
  done("2002", u"小明");
  QApplication::sendPostedEvents();
  EXPECT_EQ(homepage_.DetailForm()->RemarkLabel()->text(), QString::fromUtf8("林小雨"));
  done("2001", u"小雨");
  QApplication::sendPostedEvents();
  EXPECT_EQ(homepage_.DetailForm()->RemarkLabel()->text(), QString::fromUtf8("小雨"));
  std::vector<std::string> trials;
  // The lambda refers to a local vector while the form outlives the test body, so the signal must
  // not fire after the test returns.
  QObject::connect(&homepage_, &MainStuHomepageForm::SignalShowPopTrailGuide,
                   [&trials](const MyStudentInfo& student) { trials.push_back(student.accid); });
  homepage_.DetailForm()->TrialButton()->click();
  EXPECT_EQ(trials, std::vector<std::string>{"s_lin_xiaoyu"});
}

}  // namespace
