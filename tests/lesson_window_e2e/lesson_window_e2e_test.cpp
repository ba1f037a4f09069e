/*
 * Follows what the teacher sees after a lesson, without opening a lesson window. Asking for a
 * course's detail makes the program open either the large evaluation form or the bill, depending
 * on whether the service says the course can be rated. The test sets that answer through the
 * control service before each request, submits a rating and reads it back from the service's
 * state, then checks the amounts on the bill.
 */
#include <gtest/gtest.h>
#include <json/value.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "e2e_environment.h"
#include "foundation/json_parse.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/core/lesson_core_start_up.h"
#include "lesson/window/lesson_window_start_up.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "lesson/window/ui/evaluate_form_ex.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"
#include "shell/startup/meta_type_list.h"

namespace {

// The demo's first unrated lesson and the second one, whose detail no longer
// lets the teacher rate it.
constexpr int64_t kRatedCourse = 8801;
constexpr int64_t kBilledCourse = 8802;

class LessonWindowE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseDemoSessionOnResetData());
    RegisterMetaTypes();
    StartLessonCore();
    StartLessonWindows();
  }
  // A failed test may leave either form open; if there is none, delete gets a null pointer and
  // does nothing.
  void TearDown() override {
    delete GetBillForm();
    delete GetLargeEvaluateForm();
  }

  // Fetches the state anew each time, so it has to be called after the action whose effect is
  // wanted.
  static Json::Value State() {
    Json::Value state;
    ParseJson(Control().Get("/_control/lesson_services/state"), &state);
    return state;
  }
  // Sends {"can_appraise": true} or false. The setting holds for later details, so it must be made
  // before GetCourseDetail.
  static void SetCanAppraise(bool can) {
    long status = 0;
    Control().Post("/_control/lesson_services",
                   std::string(R"({"can_appraise": )") + (can ? "true" : "false") + "}", &status);
    // A failure here leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_EQ(status, 200);
  }
};

TEST_F(LessonWindowE2eTest, ADetailLeadsToTheLargeEvaluationItsFeedbackThenTheBill) {
  SetCanAppraise(true);
  ClassOnlineManager::GetInstance()->GetCourseDetail(kRatedCourse);
  ASSERT_TRUE(WaitUntil([] { return GetLargeEvaluateForm() != nullptr; }));
  // Turns null when the form deletes itself after a successful submit, which is the sign the test
  // waits for.
  QPointer<LargeEvaluateFormEx> large = GetLargeEvaluateForm();
  EvaluateFormEx* form = large->Form();
  EXPECT_EQ(form->CourseId(), kRatedCourse);
  EXPECT_EQ(form->NameLabel()->text(), QStringLiteral("林小雨"));

  form->CommentEdit()->setPlainText(QStringLiteral("思路清晰，继续保持"));
  form->SubmitButton()->click();
  ASSERT_TRUE(WaitUntil([&] { return large.isNull(); }));
  const Json::Value feedback = State()["feedback"];
  // Exactly one entry, which relies on SetUp having started from reset data.
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_EQ(feedback[0]["courseId"].asInt64(), kRatedCourse);
  // The test never picks a score, so 5 is what the form submits when left untouched.
  EXPECT_EQ(feedback[0]["score"].asInt(), 5);
  EXPECT_EQ(feedback[0]["comment"].asString(), "思路清晰，继续保持");

  SetCanAppraise(false);
  ClassOnlineManager::GetInstance()->GetCourseDetail(kBilledCourse);
  ASSERT_TRUE(WaitUntil([] { return GetBillForm() != nullptr; }));
  BillFormEx* bill = GetBillForm();
  const QString yuan = QObject::tr("COMMON_YUAN");
  // The three amounts agree with each other: 30.00 for the lesson less the fee of 6.00 leaves
  // 24.00.
  EXPECT_EQ(bill->RealIncomeAmount()->text(), "24.00" + yuan);
  EXPECT_EQ(bill->ServiceFeeAmount()->text(), "-6.00" + yuan);
  EXPECT_EQ(bill->LessonIncomeAmount()->text(), "30.00" + yuan);
  // The first evaluation form is already gone, so one found here would have been opened for the
  // course that can't be rated.
  EXPECT_EQ(GetLargeEvaluateForm(), nullptr);
}

}  // namespace
