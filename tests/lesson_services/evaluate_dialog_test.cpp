/*
 * Drives EvaluateDialog with a plain widget as its form. The first record reaches the form through
 * makeEvaluateForm and later ones through the function in the returned handle, and both add to
 * shown_. Calling closed_ plays the user finishing a record, which moves the dialog on or, after
 * the last one, ends it.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "lesson/core/lesson_window_functions.h"
#include "lesson/core/ui/evaluate_dialog.h"

namespace {

// Stands in for the lesson window's evaluation form: remembers the records it
// was shown and reports done when the test says so.
class EvaluateDialogTest : public ::testing::Test {
protected:
  // The hook is process-wide and the new one captures this, so the old value is saved here and put
  // back in TearDown.
  void SetUp() override {
    saved_ = GetLessonWindowFunctions().makeEvaluateForm;
    GetLessonWindowFunctions().makeEvaluateForm = [this](const BillInfo& record, QWidget* parent,
                                                         std::function<void()> closed) {
      shown_.push_back(record.courseId);
      closed_ = std::move(closed);
      // Owned by the parent widget under Qt's rules; form_ only observes it.
      form_ = new QWidget(parent);
      return EvaluateFormHandle{form_,
                                [this](const BillInfo& next) { shown_.push_back(next.courseId); }};
    };
  }
  void TearDown() override { GetLessonWindowFunctions().makeEvaluateForm = saved_; }

  static std::vector<BillInfo> Records(std::initializer_list<int64_t> ids) {
    std::vector<BillInfo> records;
    for (int64_t id : ids) {
      BillInfo record;
      record.courseId = id;
      records.push_back(record);
    }
    return records;
  }

  std::function<EvaluateFormHandle(const BillInfo&, QWidget*, std::function<void()>)> saved_;
  std::vector<int64_t> shown_;
  std::function<void()> closed_;
  QWidget* form_ = nullptr;
};

// close() is refused at the first record and again at the second. The second closed_ leads to
// index 2, and only the third one reports all rated.
TEST_F(EvaluateDialogTest, StepsThroughThreeRecordsAndRefusesAnEarlyClose) {
  QWidget parent;
  parent.resize(800, 600);
  int all_rated = 0;
  QPointer<EvaluateDialog> dialog(new EvaluateDialog(
      Records({1, 2, 3}), [&] { ++all_rated; }, &parent));
  parent.show();
  dialog->show();
  EXPECT_EQ(dialog->size(), QSize(EvaluateDialog::kWidth, EvaluateDialog::kHeight));
  EXPECT_EQ(dialog->Form(), form_);
  EXPECT_EQ(dialog->windowFlags(), Qt::WindowFlags(Qt::FramelessWindowHint));
  EXPECT_FALSE(dialog->windowTitle().isEmpty());
  EXPECT_NE(dialog->windowTitle(), "TEA_EVALUATE_DIALOG_WINDOW_TITLE");

  EXPECT_FALSE(dialog->close());
  EXPECT_TRUE(dialog->isVisible());
  closed_();
  EXPECT_FALSE(dialog->close());
  closed_();
  EXPECT_EQ(all_rated, 0);
  EXPECT_EQ(dialog->CurrentIndex(), 2u);
  EXPECT_TRUE(dialog->isVisible());
  closed_();
  EXPECT_EQ(all_rated, 1);
  EXPECT_EQ(shown_, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_FALSE(dialog->isVisible());
  // Deferred deletion waits for an event loop, and none runs here, so the event is delivered by
  // hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(EvaluateDialogTest, WithoutAFormTheDialogHostsNothing) {
  GetLessonWindowFunctions().makeEvaluateForm = nullptr;
  EvaluateDialog dialog(Records({1}), {}, nullptr);
  // This dialog lives on the stack, so Qt must not delete it on close.
  dialog.setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_EQ(dialog.Form(), nullptr);
}

}  // namespace
