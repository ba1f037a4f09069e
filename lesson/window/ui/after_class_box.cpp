/*
 * Builds the end-of-lesson box and runs its three steps as a chain. ShowCourseOver starts the
 * first step; the step timer then leads through SlotUploadRes and SlotUploadPic, with timed_step_
 * telling its single handler which step has just ended. After that the tick timer takes over and
 * SlotUploadFinish looks at the flag the owner sets through SetUploadFinished. The confirm button
 * stays disabled from the start of the chain until that last step is finished.
 */
#include "lesson/window/ui/after_class_box.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "lesson/window/ui/notice_parts.h"
#include "ui_kit/rotating_flower.h"

namespace {

constexpr const char* kStepTexts[AfterClassBox::kSteps] = {"课程记录上传完成", "图片上传完成",
                                                           "上传完成，即将结束课程"};

// A null timer means the caller passed none, so the box always has one to call.
std::unique_ptr<DelayTimer> OrRealTimer(std::unique_ptr<DelayTimer> timer) {
  return timer ? std::move(timer) : std::make_unique<QtDelayTimer>();
}

}  // namespace

AfterClassBox::AfterClassBox(QWidget* parent, std::unique_ptr<DelayTimer> step_timer,
                             std::unique_ptr<DelayTimer> tick_timer)
    : QWidget(parent),
      step_timer_(OrRealTimer(std::move(step_timer))),
      tick_timer_(OrRealTimer(std::move(tick_timer))) {
  setObjectName("AfterClassBoxUi");
  setFixedSize(kWidth, kHeight);
  QFrame* frame = nullptr;
  QVBoxLayout* column =
      MakeNoticeFrame(this, "fr_class_after", "维克萨乐平台老师课后三大守则", &frame);
  column->addWidget(
      MakeNamedLabel("lb_text_after_subtitle",
                     QString::fromUtf8("（老师在课外对学生的态度，决定了老师的收入）"), frame),
      0, Qt::AlignHCenter);
  AddBulletRows(
      column, frame,
      {"每周在课堂以外关心学生至少一次；", "主动帮助学生排课，每周向家长反馈学生情况至少一次；",
       "主动在课外为学生和家长排忧解难，跟学生和家长成为朋友。"});
  AddUploadGrid(frame, column);
  bottom_ = MakeNamedLabel("lb_text_after_bottom",
                           QString::fromUtf8("当前课程已结束，请点击确定退出"), frame);
  column->addWidget(bottom_, 0, Qt::AlignHCenter);
  ok_ = MakeConfirmButton(QString::fromUtf8("确定"), frame);
  column->addWidget(ok_, 0, Qt::AlignHCenter);
  connect(ok_, &QPushButton::clicked, this, &AfterClassBox::SignalClose);

  step_timer_->SetTimeout([this] {
    // Stopped before the slot runs, because SlotUploadRes starts the same timer again for the next
    // step; stopping afterwards would cancel that start.
    step_timer_->Stop();
    if (timed_step_ == 0) {
      SlotUploadRes();
    } else if (timed_step_ == 1) {
      SlotUploadPic();
    }
  });
  tick_timer_->SetTimeout([this] { SlotUploadFinish(); });
  hide();
}

AfterClassBox::~AfterClassBox() = default;

void AfterClassBox::AddUploadGrid(QFrame* frame, QVBoxLayout* column) {
  auto* grid = new QGridLayout;
  grid->setContentsMargins(60, 6, 60, 6);
  grid->setHorizontalSpacing(10);
  for (int step = 0; step < kSteps; ++step) {
    spinners_[step] = new RotatingFlower(frame);
    spinners_[step]->setFixedSize(15, 14);
    spinners_[step]->hide();
    checks_[step] = MakeNamedLabel("lb_icon_success", QString(), frame);
    checks_[step]->setFixedSize(14, 14);
    checks_[step]->hide();
    // Spinner and check mark share one cell, so the mark appears exactly where the spinner was.
    grid->addWidget(spinners_[step], step, 0, Qt::AlignCenter);
    grid->addWidget(checks_[step], step, 0, Qt::AlignCenter);
    grid->addWidget(
        MakeNamedLabel("lb_text_after_step", QString::fromUtf8(kStepTexts[step]), frame), step, 1);
  }
  // Keeps the icon column open while both icons of a row are hidden, so the step texts don't shift
  // when one appears.
  grid->setColumnMinimumWidth(0, 15);
  grid->setColumnStretch(1, 1);
  column->addLayout(grid);
}

void AfterClassBox::StartStep(int step) {
  spinners_[step]->show();
  spinners_[step]->Start();
}

void AfterClassBox::FinishStep(int step) {
  spinners_[step]->Stop();
  spinners_[step]->hide();
  checks_[step]->show();
}

// Who ended the lesson changes only the bottom text; the steps run the same way in both cases.
void AfterClassBox::ShowCourseOver(bool ended_here) {
  bottom_->setText(ended_here ? GetLiteralText("current_course_over_click_ok")
                              : GetLiteralText("other_party_finished_current_course"));
  show();
  ok_->setEnabled(false);
  StartStep(0);
  // Set before the timer starts, since the time-out handler chooses the next slot by it.
  timed_step_ = 0;
  step_timer_->Start(kStepDelayMs);
}

void AfterClassBox::SlotUploadRes() {
  FinishStep(0);
  StartStep(1);
  timed_step_ = 1;
  step_timer_->Start(kStepDelayMs);
}

void AfterClassBox::SlotUploadPic() {
  FinishStep(1);
  StartStep(2);
  // No timed step is left: the third step ends by the owner's flag and not by a delay.
  timed_step_ = -1;
  // A flag set early is noticed only at a tick, so the button is enabled at the earliest about
  // 2000 + 2000 + 1000 ms after the box is shown.
  tick_timer_->Start(kTickMs);
}

void AfterClassBox::SlotUploadFinish() {
  // While the work is unfinished the tick timer is left running, so a later tick can look again.
  if (!upload_finished_) {
    return;
  }
  tick_timer_->Stop();
  FinishStep(2);
  ok_->setEnabled(true);
}
