/*
 * Checks the window in which a teacher writes a lesson summary: what it sends, when it closes and
 * where it stands on the screen. A click on OK puts a record with course, text and a done callback
 * into the fake service, and the test plays the service by answering that callback with a code and
 * a message. Code 0 closes the window, and another code keeps it open with its text. There is one
 * window at a time, shared through GetSummaryWindow, so each test must leave none behind.
 */
#include "lesson/window/ui/class_online_summary_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <functional>

#include "fake_lesson_calls.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "lesson/window/ui/evaluate_form_ex.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"
#include "ui_kit/s_toast.h"
#include "tests/support/flush_deletes.h"

namespace {

struct SummaryFixture : ::testing::Test {
  // A test that stops at a failed assertion can leave the window open. It is deleted here, while
  // service still exists, and the next test does not find it.
  void TearDown() override {
    if (ClassOnlineSummaryWindow* open = GetSummaryWindow()) {
      delete open;
    }
  }
  FakeLessonCalls service;
};

TEST_F(SummaryFixture, TheFieldTakes224CharactersAndTheWindowClosesOnlyAfterASuccess) {
  ShowSummaryWindow(41);
  QPointer<ClassOnlineSummaryWindow> window = GetSummaryWindow();
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window->size(), QSize(400, 220));
  // One character more than the field takes. insert() obeys the field's maximum length as typing
  // does, so the last character is cut off and 224 remain.
  const QString text(225, QChar(u'课'));
  window->SummaryField()->insert(text);
  EXPECT_EQ(window->SummaryField()->text().size(), 224);

  window->OkButton()->click();
  ASSERT_EQ(service.summaries.size(), 1u);
  EXPECT_EQ(service.summaries[0].course_id, 41u);
  EXPECT_EQ(QString::fromStdString(service.summaries[0].text), text.left(224));

  // Refused: the service's message shows and the text stays for another try.
  FakeLessonCalls::Answer(service.summaries[0].done, 1, u"总结保存失败");
  // Closing deletes the window only when deferred deletes run, so without this flush the next
  // check would pass even if the refusal had closed it.
  FlushDeletes();
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(), QStringLiteral("总结保存失败"));
  EXPECT_EQ(window->SummaryField()->text(), text.left(224));

  window->OkButton()->click();
  ASSERT_EQ(service.summaries.size(), 2u);
  FakeLessonCalls::Answer(service.summaries[1].done, 0, u"");
  FlushDeletes();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(GetSummaryWindow(), nullptr);
}

TEST_F(SummaryFixture, ASecondCourseClearsTheFieldAndTheFirstCoursesAnswerNoLongerCloses) {
  ShowSummaryWindow(41);
  QPointer<ClassOnlineSummaryWindow> window = GetSummaryWindow();
  window->SummaryField()->insert(QStringLiteral("勾股定理"));
  window->OkButton()->click();
  // Showing the same course again keeps the typed text; only a change of course, as with 42 below,
  // clears it.
  ShowSummaryWindow(41);
  EXPECT_EQ(window->SummaryField()->text(), QStringLiteral("勾股定理"));

  ShowSummaryWindow(42);
  EXPECT_EQ(GetSummaryWindow(), window.data());
  EXPECT_EQ(window->CourseId(), 42u);
  EXPECT_TRUE(window->SummaryField()->text().isEmpty());
  // A success for course 41 arrives while the window already belongs to course 42. Closing on it
  // would take away the field before the second summary is written.
  FakeLessonCalls::Answer(service.summaries[0].done, 0, u"");
  FlushDeletes();
  ASSERT_FALSE(window.isNull());

  window->OkButton()->click();
  ASSERT_EQ(service.summaries.size(), 2u);
  EXPECT_EQ(service.summaries[1].course_id, 42u);
  // An empty summary is sent like any other, and its success closes the window.
  EXPECT_EQ(service.summaries[1].text, "");
  FakeLessonCalls::Answer(service.summaries[1].done, 0, u"");
  FlushDeletes();
  EXPECT_TRUE(window.isNull());
}

// A child's own geometry is relative to its parent, while the frame of a top-level window is in
// screen coordinates, so the part is mapped to the screen before the two are compared.
QRect OnScreen(const QWidget* widget) {
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// After a lesson the summary and the rating (or the bill) wait for the teacher at
// once, whichever comes first: each stays in sight, neither over the other's field
// or buttons.
TEST_F(SummaryFixture, TheSummaryStandsBesideTheRatingOrTheBill) {
  BillInfo bill;
  bill.courseId = 41;
  bill.name = "林小雨";
  bill.canAppraise = true;
  const auto open_rating = [&bill]() -> QWidget* {
    ShowLargeEvaluateForm(bill);
    return GetLargeEvaluateForm();
  };
  const auto rating_button = [](QWidget* answer) -> QWidget* {
    return static_cast<LargeEvaluateFormEx*>(answer)->Form()->SubmitButton();
  };
  const struct {
    const char* name;
    bool answer_first;
    std::function<QWidget*()> open_answer;
    std::function<QWidget*(QWidget*)> answer_button;
  } cases[] = {
      {"rating", false, open_rating, rating_button},
      {"rating first", true, open_rating, rating_button},
      {"bill", false,
       []() -> QWidget* {
         ShowBillForm(96, 24, 120);
         return GetBillForm();
       },
       [](QWidget* answer) -> QWidget* { return static_cast<BillFormEx*>(answer)->OkButton(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Null stands for an answer window that is not open yet; it is then opened after the summary,
    // so both orders run through the same checks.
    QWidget* answer = c.answer_first ? c.open_answer() : nullptr;
    ShowSummaryWindow(41);
    if (answer == nullptr) {
      answer = c.open_answer();
    }
    ClassOnlineSummaryWindow* summary = GetSummaryWindow();
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(summary->isVisible() && answer->isVisible());
    const QRect area = summary->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(summary->frameGeometry()));
    EXPECT_TRUE(area.contains(answer->frameGeometry()));
    for (const QWidget* part : {static_cast<QWidget*>(summary->SummaryField()),
                                static_cast<QWidget*>(summary->OkButton())}) {
      // The windows may overlap elsewhere, but the frame of one must not touch the parts the
      // teacher needs in the other.
      EXPECT_FALSE(answer->frameGeometry().intersects(OnScreen(part)));
    }
    EXPECT_FALSE(summary->frameGeometry().intersects(OnScreen(c.answer_button(answer))));
    // Both windows are shared instances, so they are deleted at once and the next case places new
    // ones.
    delete answer;
    delete summary;
  }
}

}  // namespace
