/*
 * Checks the course detail page against scripted service replies: which frames, buttons and texts
 * appear for a given course state, and which requests the buttons cause. A test builds a reply
 * from a DetailShape, loads a course, answers the recorded request and reads the page's widgets by
 * name. Several tests then deliver answers late, for another course, or while a confirmation box
 * is still open, because the page may act only on the course it currently shows. Leaving for the
 * classroom and the check for an open lesson go through ports, which the fixture replaces with its
 * own fields.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "class_course/ui/boxes/cancel_tip_box.h"
#include "class_course/ui/boxes/child_course_item.h"
#include "class_course/ui/class_detail_form.h"
#include "foundation/literal_text.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/request_recorder.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/msg_box.h"
#include "ui_kit/msg_confirm_box.h"

namespace {

// An empty id gives an empty object with no fields at all, which is how a reply says that there is
// no such lesson. Otherwise the lesson lasts 3600 seconds, one hour.
Json::Value DetailLesson(const std::string& id, const std::string& phase) {
  Json::Value lesson(Json::objectValue);
  if (!id.empty()) {
    lesson["id"] = id;
    lesson["title"] = "lesson " + id;
    lesson["startTime"] = 1700000000;
    lesson["endTime"] = 1700003600;
    lesson["phase"] = phase;
  }
  return lesson;
}

// Tests fill this by position, so the order of the fields matters: {"ongoing", "L1", "in_use", "",
// "L1"} is a course whose current lesson is L1, without a next one, and with the default price and
// no outline rows. A new field belongs at the end.
struct DetailShape {
  std::string phase = "ongoing";
  std::string current;  // id of itemInClass
  std::string currentPhase = "in_use";
  std::string next;  // id of item
  std::string lessonId;
  // Percent of the price: 80 turns a price of 100 into a group price of 80.00, while 100 leaves no
  // group price to show.
  int discount = 100;
  int lessons = 0;
};

// The room id is derived from the title, and Open passes the course id as the title, so course 7
// gets room "room-7". The tests on entering rely on that.
Json::Value DetailReply(const std::string& title, const DetailShape& shape) {
  Json::Value data(Json::objectValue);
  data["title"] = title;
  data["roomId"] = "room-" + title;
  data["phase"] = shape.phase;
  data["lessonId"] = shape.lessonId;
  data["price"] = 100;
  data["discount"] = shape.discount;
  data["maxStu"] = 20;
  data["cntOfItem"] = shape.lessons;
  data["enrollMent"] = 3;
  data["cancel"] = true;
  data["description"] = "about " + title;
  data["itemInClass"] = DetailLesson(shape.current, shape.currentPhase);
  data["item"] = DetailLesson(shape.next, "waiting");
  Json::Value rows(Json::arrayValue);
  // Outline rows get ids from 100 upwards, which keeps them apart from the current and next
  // lessons named by the tests.
  for (int i = 0; i < shape.lessons; ++i) {
    rows.append(DetailLesson(std::to_string(100 + i), "end"));
  }
  data["itemList"] = rows;
  return data;
}

// Every widget the user sees as a box or pop-up right now, of type T.
template <typename T>
T* OpenPopUp() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<T*>(widget); found != nullptr && found->isVisible()) {
      return found;
    }
  }
  return nullptr;
}

// Closes hidden widgets of the type as well, unlike OpenPopUp, which passes over them.
template <typename T>
void CloseAll() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<T*>(widget)) {
      found->close();
    }
  }
}

class ClassDetail : public ::testing::Test {
protected:
  // The port reads lessonOpen when it is called, so a test can change the field after the page has
  // been set up.
  void SetUp() override {
    ClassDetailForm::Ports ports;
    ports.isLessonOpen = [this] { return lessonOpen; };
    ports.enterRoom = [this](const std::string& room, const std::string& course) {
      entered.push_back(room + "/" + course);
    };
    page.SetPorts(ports);
  }
  // Pop-ups are top-level widgets, so one left open would be found by OpenPopUp in the next test.
  void TearDown() override {
    CloseAll<MsgBox>();
    CloseAll<ConfirmationPopUpForm>();
  }

  // Opens the course and answers its detail; the QR request follows.
  void Open(const std::string& id, const DetailShape& shape = DetailShape()) {
    page.LoadCourseDetail(id);
    ASSERT_EQ(recorder.Last().request.path, "/series-course/course-info/" + id);
    recorder.AnswerLast(RequestRecorder::Success(DetailReply(id, shape)));
  }
  // Asks isHidden rather than isVisible because the page itself is not shown here: isVisible would
  // be false for all its children, whatever the page had set on them.
  bool Shown(const char* name) const { return !page.Child(name)->isHidden(); }
  QString Text(const char* name) const { return page.Label(name)->text(); }
  // Counts exact matches over all requests since the fixture was built, so an expected 0 also
  // covers the earlier steps of the same test.
  size_t AskedPaths(const std::string& path) const {
    size_t count = 0;
    for (size_t i = 0; i < recorder.Count(); ++i) {
      count += recorder.At(i).request.path == path ? 1 : 0;
    }
    return count;
  }

  // Declared before the page, so it is built first and destroyed last, and is there for the page's
  // whole life.
  GuiHeardRequests recorder;
  ClassDetailForm page;
  bool lessonOpen = false;
  std::vector<std::string> entered;
};

TEST_F(ClassDetail, CurrentLessonFrameFollowsPhaseLessonIdAndLessons) {
  struct Case {
    const char* what;
    DetailShape shape;
    bool frame, enter, enterContinue, end;
    const char* endText;  // key of lb_text_end when it shows
    const char* countKey;  // key of lb_course_count, or null for the enrolment count
  };
  const Case cases[] = {
      {"running lesson", {"ongoing", "L1", "in_use", "", "L1"}, true, false, true, true, nullptr,
       "state_classing"},
      {"between lessons", {"ongoing", "L1", "out_use", "", "L1"}, true, false, true, true, nullptr,
       "current_class"},
      {"other lesson phase", {"ongoing", "L1", "waiting", "", "L1"}, true, false, true, true,
       nullptr, nullptr},
      {"next lesson, empty lessonId", {"ongoing", "", "", "N1", ""}, true, true, false, false,
       nullptr, "next_class"},
      {"course over", {"end", "L1", "end", "", "L1"}, true, false, false, false, "course_over",
       nullptr},
      {"course cancelled", {"cancel", "", "", "N1", ""}, true, false, false, false,
       "classroom_cancel", "next_class"},
      {"no lesson at all", {"ongoing", "", "", "", "L9"}, false, false, false, false, nullptr,
       nullptr},
  };
  // One page loads all the cases in turn, so a button or text left over from the case before makes
  // the next one fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open("7", c.shape);
    EXPECT_EQ(Shown("fr_course"), c.frame);
    // Without a current or next lesson the whole frame is hidden, and what it contains no longer
    // matters.
    if (!c.frame) {
      continue;
    }
    EXPECT_EQ(Shown("btn_enter"), c.enter);
    EXPECT_EQ(Shown("btn_enter_continue"), c.enterContinue);
    EXPECT_EQ(Shown("btn_end"), c.end);
    EXPECT_EQ(Shown("lb_text_end"), c.endText != nullptr);
    EXPECT_EQ(Shown("lb_child_title"), c.endText == nullptr);
    if (c.endText != nullptr) {
      EXPECT_EQ(Text("lb_text_end"), GetLiteralText(c.endText));
    }
    // Without a key the label holds the enrolment count, which DetailReply sets to 3.
    EXPECT_EQ(Text("lb_course_count"), c.countKey ? GetLiteralText(c.countKey) : "3");
  }
}

// The page's small icons are drawn only by their style rules: without a picture each
// left an empty place before its text.
TEST_F(ClassDetail, EverySmallIconOfThePageShowsAPicture) {
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded()) << "VEXA_SOURCE_DIR must name the source folder";
  const char* const icons[] = {"lb_classcourse_clock_icon",       "lb_classcourse_icon_time",
                               "lb_classcourse_icon_info",        "lb_classcourse_icon_grade",
                               "lb_classcourse_icon_bookversion", "lb_classcourse_icon_stu_count",
                               "lb_classcourse_icon_price"};
  for (const char* name : icons) {
    auto* icon = page.findChild<QLabel*>(name);
    ASSERT_NE(icon, nullptr) << name;
    const QImage drawn = DrawnAlone(icon);
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        // A pixel counts as painted when it is more than half opaque. More than an eighth of the
        // area must be painted, for example over 32 pixels of a 16 by 16 icon, so an empty label
        // fails.
        painted += qAlpha(drawn.pixel(x, y)) > 128 ? 1 : 0;
      }
    }
    EXPECT_GT(painted, drawn.width() * drawn.height() / 8) << name;
  }
}

TEST_F(ClassDetail, CancelledCourseShowsItInTheTipBarEvenAfterItWasClosed) {
  // The teacher closes the bar before any course is open; the cancelled course has to bring it
  // back.
  page.Button("btn_close_tip")->click();
  EXPECT_FALSE(Shown("fr_tip"));
  Open("7", {"cancel", "", "", "N1", ""});
  EXPECT_TRUE(Shown("fr_tip"));
  EXPECT_EQ(Text("lb_text_tip"), GetLiteralText("classroom_cancel"));
  EXPECT_FALSE(Shown("btn_cancel_tip"));
}

TEST_F(ClassDetail, PriceFrameAndOutlineHeight) {
  struct Case {
    int discount;
    int lessons;
    int priceWidth;
    int outlineHeight;
  };
  // The outline takes 66 pixels a lesson: 5 lessons give 330 and none gives 0. A discount of 0
  // counts as no group price, just as 100 does, and keeps the narrow frame.
  for (const Case& c : {Case{80, 5, 250, 330}, Case{100, 0, 200, 0}, Case{0, 1, 200, 66}}) {
    SCOPED_TRACE(c.discount);
    DetailShape shape;
    shape.discount = c.discount;
    shape.lessons = c.lessons;
    Open("7", shape);
    const bool group = c.priceWidth == ClassDetailForm::kGroupPriceWidth;
    EXPECT_EQ(page.Child("fr_price")->width(), c.priceWidth);
    EXPECT_EQ(page.Outline()->height(), c.outlineHeight);
    // Widgets dropped with deleteLater stay children until this event is delivered, so rows of the
    // case before could otherwise be counted with the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.Outline()->findChildren<ChildCourseItem*>().size(), c.lessons);
    for (const char* name :
         {"lb_title_price_single", "lb_single_price", "lb_title_price_group", "lb_group_price"}) {
      EXPECT_EQ(Shown(name), group) << name;
    }
    EXPECT_EQ(Shown("lb_price"), !group);
    EXPECT_EQ(Shown("widget"), !group);
    if (group) {
      EXPECT_TRUE(Text("lb_single_price").contains("100.00"));
      EXPECT_TRUE(Text("lb_group_price").contains("80.00"));
    } else {
      EXPECT_TRUE(Text("lb_price").contains("100.00"));
    }
  }
}

TEST_F(ClassDetail, LateAnswersOfAnEarlierCourseNeverFillThePage) {
  // Requests are numbered in the order they were sent, so 0 is A's and 1 is B's, whichever is
  // answered first.
  page.LoadCourseDetail("A");
  page.LoadCourseDetail("B");
  ASSERT_EQ(recorder.Count(), 2u);
  // A's answer arrives after B was asked for: success or failure, it is not B's.
  recorder.Answer(0, RequestRecorder::Success(DetailReply("A", DetailShape())));
  recorder.Answer(0, RequestRecorder::Failure(404));
  // "-1" is the id of a page that has been reset and shows no course; it stays until B's own
  // answer arrives.
  EXPECT_EQ(page.Course().courseId, "-1");
  EXPECT_TRUE(Text("lb_course_title").isEmpty());
  EXPECT_EQ(OpenPopUp<MsgBox>(), nullptr);
  recorder.Answer(1, RequestRecorder::Success(DetailReply("B", DetailShape())));
  EXPECT_EQ(page.Course().courseId, "B");
  EXPECT_EQ(Text("lb_course_title"), "B");
  // A match at position 0 means that the path starts with this text. The QR code is asked for
  // after the detail, and for B.
  EXPECT_EQ(recorder.Last().request.path.rfind("/share-class/get-share/B/", 0), 0u);
}

TEST_F(ClassDetail, DeletedCourseLeavesTheResetPageAndShowsTheMessage) {
  // Opens a course with a running lesson first, so that there are buttons which the failed load
  // has to take away again.
  Open("7", {"ongoing", "L1", "in_use", "", "L1", 100, 3});
  page.LoadCourseDetail("8");
  recorder.AnswerLast(RequestRecorder::Failure(404));
  EXPECT_EQ(page.Course().courseId, "-1");
  EXPECT_FALSE(Shown("btn_end"));
  EXPECT_FALSE(Shown("btn_enter_continue"));
  EXPECT_TRUE(page.Label("lb_qrcode")->pixmap(Qt::ReturnByValue).isNull());
  MsgBox* box = OpenPopUp<MsgBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->TextLabel()->text(), "failed");
  // Nothing acts on a course the page does not show.
  page.SlotEnterClassroom();
  // No lesson is open, so the port would not refuse; what stops the page is that it has no course.
  EXPECT_TRUE(entered.empty());
}

// A course that fails to load must not show the one opened before under its
// name: its title, prices, buyers and current lesson would be read as its own.
TEST_F(ClassDetail, AFailedCourseShowsNothingOfTheCourseBefore) {
  DetailShape cancelled{"cancel", "L1", "in_use", "", "L1", 80, 3};
  // The three courses before fill different parts of the page: a group price with a running
  // lesson, a single price without one, and a cancelled course with its own tip text.
  for (const DetailShape& before : {DetailShape{"ongoing", "L1", "in_use", "", "L1", 80, 3},
                                    DetailShape{"ongoing", "", "in_use", "", "", 100, 0},
                                    cancelled}) {
    SCOPED_TRACE(before.phase + "/" + std::to_string(before.discount));
    Open("7", before);
    page.LoadCourseDetail("8");
    recorder.AnswerLast(RequestRecorder::Failure(500));
    for (const char* name :
         {"lb_course_title", "lb_course_time_2", "lb_course_info", "lb_grade", "lb_book_version",
          "lb_price", "lb_single_price", "lb_group_price", "lb_buy_count", "lb_child_title",
          "lb_course_time"}) {
      EXPECT_TRUE(Text(name).isEmpty()) << name << ": " << Text(name).toStdString();
    }
    EXPECT_TRUE(qobject_cast<QTextEdit*>(page.Child("tx_description"))->toPlainText().isEmpty());
    EXPECT_FALSE(Shown("fr_course"));
    EXPECT_FALSE(Shown("btn_cancel_tip"));
    // The tip bar goes back to the general hint, also after the course whose cancellation it
    // announced.
    EXPECT_EQ(Text("lb_text_tip"), GetLiteralText("buy_classroom_tip"));
    CloseAll<MsgBox>();
  }
}

TEST_F(ClassDetail, QrCodeOnlyOfTheCourseShown) {
  Open("7");
  ASSERT_EQ(recorder.Last().request.path.rfind("/share-class/get-share/7/", 0), 0u);
  // An answer for course 9 is handed straight to the slot. It is a success, so the id alone keeps
  // its code off the page of course 7.
  page.SlotGetClassCourseQRCodeEnd(0, u"", "9", "https://share.test/9");
  EXPECT_TRUE(page.Label("lb_qrcode")->pixmap(Qt::ReturnByValue).isNull());
  recorder.AnswerLast(RequestRecorder::SuccessOf(R"({"course_url": "https://share.test/7"})"));
  EXPECT_FALSE(page.Label("lb_qrcode")->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(ClassDetail, EnteringIsRefusedWhileACallOrLessonIsOpen) {
  Open("7", {"ongoing", "L1", "in_use", "", "L1"});
  lessonOpen = true;
  page.Button("btn_enter_continue")->click();
  EXPECT_TRUE(entered.empty());
  MsgBox* box = OpenPopUp<MsgBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->TextLabel()->text(), GetLiteralText("current_call_progress_close_current"));
  lessonOpen = false;
  page.Button("btn_enter_continue")->click();
  // One entry proves that the refused click was not kept and carried out later.
  EXPECT_EQ(entered, (std::vector<std::string>{"room-7/7"}));
}

TEST_F(ClassDetail, CancelAsksOnceAndActsOnlyOnTheCourseShown) {
  Open("7");
  struct Step {
    bool ok;
    const char* reopen;  // another course opened while the box is up
    size_t cancels;
  };
  // The rows run in order on one page: declining sends nothing; accepting after course 8 was
  // opened under the box deletes neither 7 nor 8; accepting with 7 still shown sends one delete.
  const Step steps[] = {{false, nullptr, 0}, {true, "8", 0}, {true, nullptr, 1}};
  for (const Step& step : steps) {
    // The confirmation is modal and holds up the call that opens it, so the answer is queued
    // beforehand and runs while the box is up.
    QTimer::singleShot(0, [this, step] {
      auto* box = qobject_cast<MsgConfirmBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      if (step.reopen != nullptr) {
        Open(step.reopen);
      }
      (step.ok ? box->OkButton() : box->CancelButton())->click();
    });
    if (&step == steps) {
      // The first time through the hint's tip box, as the teacher does.
      page.Button("btn_cancel_tip")->click();
      auto* tip = page.findChild<CancelTipBox*>();
      ASSERT_NE(tip, nullptr);
      emit tip->SignalCancelClass();
    } else {
      page.SlotCancelClass();
    }
    if (step.reopen != nullptr) {
      EXPECT_EQ(AskedPaths("/course-plan/delete/7") + AskedPaths("/course-plan/delete/8"), 0u);
      // Course 8 is on the page now; the last step needs 7 back.
      Open("7");
    }
    EXPECT_EQ(AskedPaths("/course-plan/delete/7"), step.cancels);
  }
  // Another course's success changes nothing; this one's reloads the page.
  const size_t before = recorder.Count();
  page.SlotCancelClassEnd(0, u"", "8");
  EXPECT_EQ(recorder.Count(), before);
  // The delete was the last request sent before the count was taken, so its index is before - 1.
  recorder.Answer(before - 1, RequestRecorder::Success(Json::Value()));
  EXPECT_EQ(recorder.Last().request.path, "/series-course/course-info/7");
  recorder.AnswerLast(RequestRecorder::Success(DetailReply("7", {"cancel", "", "", "N1", ""})));
  EXPECT_EQ(Text("lb_text_end"), GetLiteralText("classroom_cancel"));
}

TEST_F(ClassDetail, FinishAsksAndEndsOnlyTheLessonShown) {
  Open("7", {"ongoing", "L1", "in_use", "", "L1"});
  page.Button("btn_end")->click();
  // This box does not block, unlike the one for cancelling: the click returns and the test finds
  // the box still open.
  ConfirmationPopUpForm* confirm = OpenPopUp<ConfirmationPopUpForm>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(confirm->HeadlineLabel()->text().contains("lesson L1"));
  confirm->LeftButton()->click();
  EXPECT_EQ(AskedPaths("/class-room-course/teacher/end/L1"), 0u);

  // A box left open over an earlier course does nothing once another shows.
  page.Button("btn_end")->click();
  confirm = OpenPopUp<ConfirmationPopUpForm>();
  ASSERT_NE(confirm, nullptr);
  Open("8", {"ongoing", "L2", "in_use", "", "L2"});
  // The box was opened for L1 but the page now shows course 8 with L2, so accepting must end
  // neither; the count of exactly 1 for L2 further down covers the second half.
  confirm->RightButton()->click();
  EXPECT_EQ(AskedPaths("/class-room-course/teacher/end/L1"), 0u);

  page.Button("btn_end")->click();
  confirm = OpenPopUp<ConfirmationPopUpForm>();
  ASSERT_NE(confirm, nullptr);
  confirm->RightButton()->click();
  ASSERT_EQ(AskedPaths("/class-room-course/teacher/end/L2"), 1u);
  // Taken while the end request is still the last one, so that it can be answered by index after
  // the foreign result.
  const size_t end_request = recorder.Count() - 1;
  // Answers for other lessons, errors included, are not this page's.
  page.SlotEndCourseResult(7, u"other", "L1");
  EXPECT_EQ(OpenPopUp<MsgBox>(), nullptr);
  recorder.Answer(end_request, RequestRecorder::Success(Json::Value()));
  EXPECT_EQ(recorder.Last().request.path, "/series-course/course-info/8");
}

}  // namespace
