/*
 * Checks how a lesson is rated after it ends: the form with stars and comment, the large window
 * around it, the breakdown of amounts, and the dialog that steps one form through several lessons.
 * A fake service records each feedback and holds its callback, so a test decides when and with
 * what code the answer arrives. The forms and the toast are reached through global accessors, so
 * the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include "fake_lesson_calls.h"
#include "foundation/literal_text.h"
#include "lesson/core/lesson_window_functions.h"
#include "lesson/core/ui/evaluate_dialog.h"
#include "lesson/window/lesson_window_start_up.h"
#include "lesson/window/ui/big_star_form_ex.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "lesson/window/ui/evaluate_form_ex.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"
#include "ui_kit/s_toast.h"
#include "tests/support/flush_deletes.h"

namespace {

// The amounts fit together, 120.5 + 24 = 144.5, and all differ, so a label showing the wrong one
// is noticed.
BillInfo Lesson(int64_t course_id) {
  BillInfo bill;
  bill.courseId = course_id;
  bill.name = "林小雨";
  bill.teacherAmount = 120.5;
  bill.dealCharge = 24;
  bill.payAmount = 144.5;
  bill.canAppraise = true;
  return bill;
}

// The x position picks the score: 50 gives two stars and 120 gives three. The event goes straight
// to the widget, so the form need not be shown.
void PressStar(BigStarFormEx* stars, int x) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 16), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(stars, &press);
}

QString Toast() { return SToast::GetInstance()->MessageLabel()->text(); }

struct EvaluateFixture : ::testing::Test {
  void TearDown() override {
    // Deletes directly, because the large form refuses close() before its evaluation. Where no
    // form is open the pointer is null and delete does nothing.
    for (QWidget* open :
         {static_cast<QWidget*>(GetBillForm()), static_cast<QWidget*>(GetLargeEvaluateForm())}) {
      delete open;
    }
    // The toast is a singleton, so its last text would carry over into the next test.
    SToast::GetInstance()->MessageLabel()->clear();
  }
  FakeLessonCalls service;
};

TEST_F(EvaluateFixture, TheFormShowsTheLessonAndTheChosenStars) {
  EvaluateFormEx form(Lesson(11));
  EXPECT_EQ(form.width(), 380);
  EXPECT_EQ(form.NameLabel()->text(), QStringLiteral("林小雨"));
  EXPECT_EQ(form.FeeLabel()->text(), "120.50" + QObject::tr("COMMON_YUAN"));
  EXPECT_EQ(form.Score(), 5);
  PressStar(form.Stars(), 50);
  EXPECT_EQ(form.Score(), 2);
  // The rating texts count from 0, so score 2 shows text 1.
  EXPECT_EQ(form.RatingText()->text(), QObject::tr("EVALUATE_FORM_LB_EVA_TEXT_1"));
  EXPECT_EQ(form.ScoreText()->text(),
            QObject::tr("TEA_SCORE:") + "2" + QObject::tr("EVALUATE_FORM_LB_SCORE_RIGHT"));
  // Out of range: the score is taken, the rating text stays.
  form.SlotStarPercent(9);
  EXPECT_EQ(form.Score(), 9);
  EXPECT_EQ(form.RatingText()->text(), QObject::tr("EVALUATE_FORM_LB_EVA_TEXT_1"));
}

struct RefusalCase {
  int star_x;
  const char16_t* comment;
  QString toast;
};

TEST_F(EvaluateFixture, SubmitRefusesInTheChecksOrder) {
  // The comment is checked before the stars: row two would fail both and gets the comment's toast,
  // while row three has text and gets the one for the stars. U+FFFC is the character Qt uses in a
  // text document for an embedded object, such as a picture.
  const RefusalCase cases[] = {
      {20, u"", QObject::tr("CLASS_ONLINE_EVALUATE_EDIT_MSGTOAST")},
      {5, u"", QObject::tr("CLASS_ONLINE_EVALUATE_EDIT_MSGTOAST")},
      {5, u"认真", QObject::tr("EVALUATE_FORM_MSG_TOAST")},
      {100, u"很好\uFFFC", GetLiteralText("evaluations_support_facial_expressions_time")},
  };
  EvaluateFormEx form(Lesson(11));
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.star_x);
    PressStar(form.Stars(), c.star_x);
    form.CommentEdit()->setPlainText(QString::fromStdU16String(c.comment));
    form.SubmitButton()->click();
    // Without this, a missing text would match an empty toast and pass.
    EXPECT_FALSE(c.toast.isEmpty());
    EXPECT_EQ(Toast(), c.toast);
  }
  EXPECT_TRUE(service.feedbacks.empty());
}

TEST_F(EvaluateFixture, OneRequestAtATimeAndAFailureStillEndsTheEvaluation) {
  ShowLargeEvaluateForm(Lesson(12));
  QPointer<LargeEvaluateFormEx> large = GetLargeEvaluateForm();
  ASSERT_FALSE(large.isNull());
  EXPECT_EQ(large->size(), QSize(410, 500));
  EvaluateFormEx* form = large->Form();
  QSignalSpy closes(form, &EvaluateFormEx::SignalCloseEvaluate);
  PressStar(form->Stars(), 120);
  // The emoji lies outside the 16-bit range and takes two QChars, so this also shows that the
  // comment survives the conversion to UTF-8 whole.
  form->CommentEdit()->setPlainText(QStringLiteral("进步很大😀"));
  form->SubmitButton()->click();
  form->SubmitButton()->click();
  ASSERT_EQ(service.feedbacks.size(), 1u);
  EXPECT_EQ(service.feedbacks[0].score, 3);
  EXPECT_EQ(service.feedbacks[0].course_id, 12);
  EXPECT_EQ(QString::fromStdString(service.feedbacks[0].comment), QStringLiteral("进步很大😀"));

  // The teacher cannot close it before the evaluation.
  large->close();
  FlushDeletes();
  ASSERT_FALSE(large.isNull());
  EXPECT_EQ(GetLargeEvaluateForm(), large.data());

  // Code 1 is a failure, yet the form signals its close and the large window is deleted, so a
  // failing service cannot trap the teacher in it.
  FakeLessonCalls::Answer(service.feedbacks[0].done, 1, u"评价失败");
  EXPECT_EQ(closes.count(), 1);
  FlushDeletes();
  EXPECT_TRUE(large.isNull());
  EXPECT_EQ(GetLargeEvaluateForm(), nullptr);

  ShowLargeEvaluateForm(Lesson(13));
  ASSERT_NE(GetLargeEvaluateForm(), nullptr);
  EXPECT_EQ(GetLargeEvaluateForm()->Form()->CourseId(), 13);
}

TEST_F(EvaluateFixture, AfterAnAnswerTheFormSendsAgainForTheNextLesson) {
  EvaluateFormEx form(Lesson(21));
  form.CommentEdit()->setPlainText(QStringLiteral("认真"));
  form.SubmitButton()->click();
  FakeLessonCalls::Answer(service.feedbacks[0].done, 0, u"");
  EXPECT_FALSE(form.IsSubmitting());
  BillInfo next = Lesson(22);
  next.name = "赵明";
  // Changing the lesson replaces the name but keeps the typed comment, which is why the next click
  // can submit without new text.
  form.SetBillInfo(next);
  EXPECT_EQ(form.NameLabel()->text(), QStringLiteral("赵明"));
  EXPECT_EQ(form.CommentEdit()->toPlainText(), QStringLiteral("认真"));
  form.SubmitButton()->click();
  ASSERT_EQ(service.feedbacks.size(), 2u);
  EXPECT_EQ(service.feedbacks[1].course_id, 22);
}

TEST_F(EvaluateFixture, TheBreakdownOpensOnceWithTheLessonsAmounts) {
  EvaluateFormEx form(Lesson(31));
  form.BillButton()->click();
  BillFormEx* bill = GetBillForm();
  ASSERT_NE(bill, nullptr);
  form.BillButton()->click();
  EXPECT_EQ(GetBillForm(), bill);
  EXPECT_EQ(bill->RealIncomeAmount()->text(), "120.50" + QObject::tr("COMMON_YUAN"));
  // The charge is shown as a deduction, so 24 appears as -24.00, and 144.50 - 24.00 gives the
  // 120.50 above.
  EXPECT_EQ(bill->ServiceFeeAmount()->text(), "-24.00" + QObject::tr("COMMON_YUAN"));
  EXPECT_EQ(bill->LessonIncomeAmount()->text(), "144.50" + QObject::tr("COMMON_YUAN"));
}

// The evaluation dialog of the lesson core hosts this form through the table
// the start-up fills: one form steps through every record, failures included.
TEST_F(EvaluateFixture, TheEvaluationDialogStepsItsFormThroughEveryRecord) {
  StartLessonWindows();
  int all_rated = 0;
  QWidget main_window;
  main_window.show();
  // The dialog deletes itself after the last record, so it is held by a QPointer, which the end of
  // the test finds null.
  QPointer<EvaluateDialog> dialog(new EvaluateDialog(
      {Lesson(41), Lesson(42), Lesson(43)}, [&] { ++all_rated; }, &main_window));
  dialog->show();
  auto* form = qobject_cast<EvaluateFormEx*>(dialog->Form());
  ASSERT_NE(form, nullptr);
  // Set once for all three records, since the form keeps its text from step to step.
  form->CommentEdit()->setPlainText(QStringLiteral("认真"));
  // The failure in the middle must not stop the sequence: lesson 43 still follows 42, and the
  // callback runs once, after the third answer.
  const int codes[] = {0, 1, 0};
  for (int step = 0; step < 3; ++step) {
    EXPECT_EQ(form->CourseId(), 41 + step);
    form->SubmitButton()->click();
    ASSERT_EQ(service.feedbacks.size(), static_cast<size_t>(step) + 1);
    FakeLessonCalls::Answer(service.feedbacks.back().done, codes[step], u"");
  }
  EXPECT_EQ(all_rated, 1);
  FlushDeletes();
  EXPECT_TRUE(dialog.isNull());
  // The table filled by StartLessonWindows is global, so it is emptied again for the tests that
  // follow.
  GetLessonWindowFunctions() = LessonWindowFunctions();
}

}  // namespace
