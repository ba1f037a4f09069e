/*
 * Shows the progress of a PPT upload in a small frameless window and lets the user cancel, restart
 * or close it. Progress comes in through SlotSetPorgress, which closes the window at 100.
 * Cancelling and restarting work through the global TransformCancelFlag and the TransformPPT
 * singleton, while the three buttons are shown and hidden to fit each stage.
 * ShowPPTUploadProgressWindow brings up an open window again before it makes a new one.
 */
#include "courseware/ui/ppt_upload_progress_window.h"

#include <cmath>

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "courseware/transform_ppt.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "ui_kit/window_registry.h"

namespace {

// Serves as both class name and window id, so the lookup in ShowPPTUploadProgressWindow must use
// the same text as the two getters.
const char16_t kWindowName[] = u"PPTUploadProgressWindow";
constexpr int64_t kReuploadDelayUs = 100000;
constexpr int kCancelShownFrom = 11;

QPushButton* MakeButton(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName("btn_12");
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedSize(100, 48);
  // Buttons start hidden; the slots show those that fit the stage.
  button->hide();
  return button;
}

}  // namespace

PPTUploadProgressWindow::PPTUploadProgressWindow() {
  setWindowFlags(Qt::FramelessWindowHint);
  setFixedSize(392, 172);
  BuildForm();
}

std::u16string PPTUploadProgressWindow::GetWindowClassName() const { return kWindowName; }

std::u16string PPTUploadProgressWindow::GetWindowId() const { return kWindowName; }

void PPTUploadProgressWindow::BuildForm() {
  setObjectName("PPTUploadProgressForm");
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  label_ = new QLabel(this);
  label_->setObjectName("label");
  column->addWidget(label_);
  column->addStretch(1);
  auto* bar_row = new QHBoxLayout;
  progress_bar_ = new QProgressBar(this);
  progress_bar_->setObjectName("progressBar");
  bar_row->addStretch(1);
  bar_row->addWidget(progress_bar_);
  bar_row->addStretch(1);
  column->addLayout(bar_row);
  column->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  // -1 leaves the left and top margins unset.
  buttons->setContentsMargins(-1, -1, 13, 10);
  buttons->addStretch(1);
  btn_reuplod_ = MakeButton(this);
  btn_cancel_ = MakeButton(this);
  btn_close_ = MakeButton(this);
  buttons->addWidget(btn_reuplod_);
  buttons->addWidget(btn_cancel_);
  buttons->addWidget(btn_close_);
  column->addLayout(buttons);
}

// Fills in texts, styles and connections for the widgets BuildForm has made, so it must run after
// it. A second run would connect each button twice, and one click would then call its slot twice.
void PPTUploadProgressWindow::InitWindow() {
  label_->setText(QObject::tr("PPT_UPLOAD_PROGRESS_WINDOW_LABEL"));
  btn_cancel_->setText(QObject::tr("COMMON_CANCEL"));
  btn_reuplod_->setText(QObject::tr("PPT_UPLOAD_PROGRESS_WINDOW_BTN_REUPLOD"));
  btn_close_->setText(QObject::tr("COMMON_CLOSE"));
  setWindowTitle(QObject::tr("PPT_UPLOAD_PROGRESS_WINDOW_WINDOW_TITLE"));
  label_->setFixedHeight(40);
  label_->setStyleSheet(
      "QLabel{background-color:qlineargradient(spread:pad, x1:0, y1:1, x2:0, y2:0, stop:0 "
      "rgba(60,212,255, 255), stop:1 rgba(0,176,238, 255)); font-family:'Microsoft "
      "YaHei';font-size:14px;color:#ffffff; padding-left:3px;}");
  progress_bar_->setStyleSheet(
      "QProgressBar{border: 1px solid grey;text-align: center; }QProgressBar::chunk{"
      "background-color: #fe8900;width: 10px;margin: 0.5px;}");
  progress_bar_->setFixedSize(350, 25);
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  connect(btn_reuplod_, &QPushButton::clicked, this,
          &PPTUploadProgressWindow::SlotBtnReuploadClick);
  connect(btn_cancel_, &QPushButton::clicked, this, &PPTUploadProgressWindow::SlotBtnCancelClick);
  connect(btn_close_, &QPushButton::clicked, this, &PPTUploadProgressWindow::SlotBtnCloseClick);
}

void PPTUploadProgressWindow::SlotSetPorgress(double value) {
  progress_bar_->setValue(static_cast<int>(value));
  // The tolerance allows for rounding in a computed 100. A value of 99.5 shows as 99, since the
  // cast cuts the fraction, and keeps the window open; the cancel button appears from 11, so 10.9
  // doesn't show it yet.
  if (std::abs(value - 100) <= 0.0001) {
    close();
  } else if (value >= kCancelShownFrom) {
    btn_cancel_->show();
  }
}

void PPTUploadProgressWindow::SlotBtnCancelClick() {
  // Only raises the flag and doesn't wait for the upload to stop. The window stays open and offers
  // restart or close.
  TransformCancelFlag = true;
  progress_bar_->setValue(0);
  label_->setText(QObject::tr("PPT_UPLOAD_PROGRESS_WINDOW_LABEL_1"));
  btn_reuplod_->show();
  btn_cancel_->hide();
  btn_close_->show();
}

void PPTUploadProgressWindow::SlotBtnReuploadClick() {
  // Cleared before the task is posted, so the new run doesn't begin with the cancel request still
  // set. All buttons go away until progress reaches 11 again.
  TransformCancelFlag = false;
  label_->setText(QObject::tr("PPT_UPLOAD_PROGRESS_WINDOW_LABEL_0"));
  btn_reuplod_->hide();
  btn_cancel_->hide();
  btn_close_->hide();
  // Runs on the API thread after 100 ms (100000 microseconds). The weak callback drops the restart
  // if the window is gone by then.
  PostDelayedTask(kThreadApi, ToWeakCallback([] {
                    qDebug() << "ReuploadPPTImage: start";
                    TransformPPT::GetInstance()->ReuploadPPTImage();
                  }),
                  kReuploadDelayUs);
}

void PPTUploadProgressWindow::SlotBtnCloseClick() {
  TransformPPT::GetInstance()->SetState(PPT_IDLE);
  close();
}

PPTUploadProgressWindow* ShowPPTUploadProgressWindow() {
  auto* open = qobject_cast<PPTUploadProgressWindow*>(
      WindowRegistry::GetInstance().GetWindow(kWindowName, kWindowName));
  // An open window keeps its current progress, label and buttons. The cast gives nullptr both for
  // no window and for one of another type, and either case leads to a new one.
  if (open != nullptr) {
    open->show();
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* window = new PPTUploadProgressWindow;
  window->Create();
  window->show();
  return window;
}
