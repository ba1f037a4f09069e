/*
 * Drives the PPT progress window through a run: progress, cancel, close, and closing by itself at
 * 100. The window acts on two things that outlive it, TransformCancelFlag and the TransformPPT
 * instance, so the first test puts the flag back at its end.
 */
#include "courseware/ui/ppt_upload_progress_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "courseware/transform_ppt.h"

namespace {

TEST(PPTUploadProgressWindowTest, ButtonsFollowTheRun) {
  QPointer<PPTUploadProgressWindow> window = ShowPPTUploadProgressWindow();
  ASSERT_TRUE(window);
  // A second call while the window is open returns the same window instead of another.
  EXPECT_EQ(ShowPPTUploadProgressWindow(), window.data());
  EXPECT_EQ(window->size(), QSize(392, 172));
  EXPECT_EQ(window->Label()->text(), QObject::tr("PPT_UPLOAD_PROGRESS_WINDOW_LABEL"));
  // The bar holds whole numbers and 10.9 is cut to 10, not rounded. Cancel is still hidden at 10
  // and shown at 45.
  window->SlotSetPorgress(10.9);
  EXPECT_EQ(window->ProgressBar()->value(), 10);
  EXPECT_TRUE(window->CancelButton()->isHidden());
  window->SlotSetPorgress(45);
  EXPECT_FALSE(window->CancelButton()->isHidden());

  window->CancelButton()->click();
  EXPECT_TRUE(TransformCancelFlag.load());
  EXPECT_EQ(window->ProgressBar()->value(), 0);
  EXPECT_EQ(window->Label()->text(), QObject::tr("PPT_UPLOAD_PROGRESS_WINDOW_LABEL_1"));
  EXPECT_FALSE(window->ReuploadButton()->isHidden());
  EXPECT_TRUE(window->CancelButton()->isHidden());
  EXPECT_FALSE(window->CloseButton()->isHidden());

  // A busy state is set first, so that finding PPT_IDLE afterwards proves that the close button
  // reset it.
  TransformPPT::GetInstance()->SetState(PPT_UPLOAD_PIC);
  window->CloseButton()->click();
  EXPECT_EQ(TransformPPT::GetInstance()->GetState(), PPT_IDLE);
  // Without a running event loop a deferred delete stays queued, so it is delivered here before
  // the QPointer is expected to be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
  TransformCancelFlag = false;
}

TEST(PPTUploadProgressWindowTest, ClosesAtOneHundred) {
  QPointer<PPTUploadProgressWindow> window = ShowPPTUploadProgressWindow();
  window->SlotSetPorgress(100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
}

}  // namespace
