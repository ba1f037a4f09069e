/*
 * Builds a one-button notice from localized texts and shows it without blocking the caller. A call
 * from another thread is queued to the application object's thread.
 */
#include "classroom/ui/video_ceiling_tip.h"

#include <QCoreApplication>
#include <QThread>

#include "foundation/literal_text.h"
#include "ui_kit/confirmation_pop_up_form.h"

ConfirmationPopUpForm* MakeVideoCeilingTip() {
  auto* tip = new ConfirmationPopUpForm(nullptr);
  tip->SetTitle(GetLiteralTextW("tips"));
  tip->SetContent(GetLiteralTextW("number_videos_reached_ceiling_want"));
  tip->HideHeadline();
  tip->ShowTextPage();
  tip->HideLeftButton();
  tip->SetRightButtonText(GetLiteralTextW("ok"));
  tip->SetContentObjectName(QStringLiteral("lb_text_370"));
  return tip;
}

void ShowVideoCeilingTip() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    return;
  }
  // Building happens inside the lambda too, because widgets may only be created on the GUI thread.
  const auto show = [] { MakeVideoCeilingTip()->show(); };
  // The member manager may meet the ceiling on a thread other than the GUI one.
  if (QThread::currentThread() == app->thread()) {
    show();
  } else {
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
  }
}
