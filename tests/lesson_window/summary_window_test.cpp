#include "lesson/window/ui/class_online_summary_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "fake_lesson_calls.h"
#include "ui_kit/s_toast.h"
#include "tests/support/flush_deletes.h"

namespace {

struct SummaryFixture : ::testing::Test {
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
  const QString text(225, QChar(u'课'));
  window->SummaryField()->insert(text);
  EXPECT_EQ(window->SummaryField()->text().size(), 224);

  window->OkButton()->click();
  ASSERT_EQ(service.summaries.size(), 1u);
  EXPECT_EQ(service.summaries[0].course_id, 41u);
  EXPECT_EQ(QString::fromStdString(service.summaries[0].text), text.left(224));

  // Refused: the service's message shows and the text stays for another try.
  FakeLessonCalls::Answer(service.summaries[0].done, 1, u"总结保存失败");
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
  ShowSummaryWindow(41);
  EXPECT_EQ(window->SummaryField()->text(), QStringLiteral("勾股定理"));

  ShowSummaryWindow(42);
  EXPECT_EQ(GetSummaryWindow(), window.data());
  EXPECT_EQ(window->CourseId(), 42u);
  EXPECT_TRUE(window->SummaryField()->text().isEmpty());
  FakeLessonCalls::Answer(service.summaries[0].done, 0, u"");
  FlushDeletes();
  ASSERT_FALSE(window.isNull());

  window->OkButton()->click();
  ASSERT_EQ(service.summaries.size(), 2u);
  EXPECT_EQ(service.summaries[1].course_id, 42u);
  EXPECT_EQ(service.summaries[1].text, "");
  FakeLessonCalls::Answer(service.summaries[1].done, 0, u"");
  FlushDeletes();
  EXPECT_TRUE(window.isNull());
}

}  // namespace
