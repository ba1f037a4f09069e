/*
 * Shows the trial-course panel, a stack of two pages: an offer to apply and a notice that the
 * application was submitted. CheckApplyStatus asks the service first, and the panel appears only
 * when a successful answer has chosen the page. Applying sends a second request, whose success
 * switches to the notice. Service answers are brought to the GUI thread and passed on as signals
 * to the panel's own slots. Showing and closing are reported through the result callback.
 */
#include "homepage/ui/apply_trial_course_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "classroom/api/classroom_api.h"
#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/widgets/widget_effects.h"
#include "homepage/ui/centred_row.h"
#include "ui_kit/message_facade.h"

namespace {

QLabel* TrialLabel(const QString& object_name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(object_name);
  return label;
}

QPushButton* TrialButton(const QString& object_name, const QString& text, const QSize& size,
                         QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(object_name);
  button->setFixedSize(size);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// Zero sizes mean that no fixed size is set and the layout decides.
ApplyTrialCourseFormEx::ApplyTrialCourseFormEx(QWidget* parent)
    : ApplyTrialCourseFormEx(0, 0, parent) {}

ApplyTrialCourseFormEx::ApplyTrialCourseFormEx(int width, int height, QWidget* parent)
    : QWidget(parent), stacked_(new QStackedWidget(this)) {
  if (width != 0 && height != 0) {
    setFixedSize(width, height);
  }
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* layout_main = new QVBoxLayout(this);
  layout_main->setSpacing(0);
  layout_main->setContentsMargins(0, 0, 0, 0);
  layout_main->addWidget(stacked_);
  // The order of these two calls gives the pages their indexes, which kApplyPage and
  // kSubmittedPage must match.
  stacked_->addWidget(BuildApplyPage());
  stacked_->addWidget(BuildSubmittedPage());
  stacked_->setCurrentIndex(kSubmittedPage);

  // The buttons are created by the two build functions above, so the connections have to come
  // after them.
  connect(btn_apply_secondary_, &QPushButton::clicked, this, &QWidget::close);
  connect(btn_apply_trial_course_, &QPushButton::clicked, this,
          &ApplyTrialCourseFormEx::SlotApplyTialCourse);
  connect(btn_success_ok_, &QPushButton::clicked, this, &QWidget::close);
  connect(this, &ApplyTrialCourseFormEx::SignalDealApplyTialCourse, this,
          &ApplyTrialCourseFormEx::SlotDealApplyTialCourse);
  connect(this, &ApplyTrialCourseFormEx::SignalTrialCourseHadApplied, this,
          &ApplyTrialCourseFormEx::SlotTrialCourseHadApplied);
}

// The page is made without a parent; adding it to the stack hands over its ownership.
QWidget* ApplyTrialCourseFormEx::BuildApplyPage() {
  auto* page = new QWidget;
  page->setObjectName("wid_apply_trial_course");
  auto* column = new QVBoxLayout(page);
  column->setSpacing(0);
  column->setContentsMargins(0, 20, 0, 22);
  QLabel* headline = TrialLabel("lb_text_348", GetLiteralText("audition_get_stu"), page);
  headline->setAlignment(Qt::AlignCenter);
  headline->setFixedHeight(25);
  column->addLayout(MakeCentredRow({headline}));
  QLabel* content = TrialLabel("lb_apply_content", GetLiteralText("apply_audition_tip"), page);
  content->setWordWrap(true);
  content->setFixedWidth(218);
  column->addLayout(MakeCentredRow({content}));
  btn_apply_secondary_ =
      TrialButton("btn_26", GetLiteralText("next_apply_audition"), QSize(96, 30), page);
  btn_apply_trial_course_ =
      TrialButton("btn_25", GetLiteralText("apply_audition"), QSize(106, 30), page);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(17, 0, 17, 0);
  buttons->addWidget(btn_apply_secondary_);
  // The stretch takes the spare width and keeps the buttons at the two edges. In a panel 256 wide,
  // the margins leave 222 and the buttons use 202, so the gap is 20.
  buttons->addStretch();
  buttons->addWidget(btn_apply_trial_course_);
  column->addLayout(buttons);
  return page;
}

QWidget* ApplyTrialCourseFormEx::BuildSubmittedPage() {
  auto* page = new QWidget;
  page->setObjectName("wid_apply_trial_success");
  auto* column = new QVBoxLayout(page);
  column->setSpacing(0);
  column->setContentsMargins(0, 35, 0, 15);
  auto* picture = new QLabel(page);
  picture->setObjectName("lb_action_success");
  picture->setFixedSize(110, 110);
  QHBoxLayout* picture_row = MakeCentredRow({picture});
  picture_row->setContentsMargins(0, 0, 0, 30);
  column->addLayout(picture_row);
  QLabel* headline = TrialLabel("lb_text_347", GetLiteralText("audition_submit"), page);
  headline->setAlignment(Qt::AlignCenter);
  headline->setFixedHeight(18);
  column->addWidget(headline);
  QLabel* content = TrialLabel("lb_success_content", GetLiteralText("connect_by_consultant"), page);
  content->setWordWrap(true);
  content->setFixedWidth(225);
  QHBoxLayout* content_row = MakeCentredRow({content});
  content_row->setContentsMargins(0, 0, 0, 20);
  column->addLayout(content_row);
  // The object name is the same as that of the apply button on the other page, so a style rule for
  // it fits both.
  btn_success_ok_ = TrialButton("btn_25", GetLiteralText("I_know"), QSize(106, 30), page);
  column->addLayout(MakeCentredRow({btn_success_ok_}));
  return page;
}

void ApplyTrialCourseFormEx::SetResultCallback(std::function<void(bool)> callback) {
  result_callback_ = std::move(callback);
}

int ApplyTrialCourseFormEx::CurrentPage() const { return stacked_->currentIndex(); }

// Nothing is shown yet when this returns; SlotTrialCourseHadApplied opens the panel once the
// answer is in.
void ApplyTrialCourseFormEx::CheckApplyStatus() {
  ClassroomApi::GetTrialApplicationStatus(WeakOnGui<ClassroomApi::ValueCallback<bool>>(
      *this, [this](int code, const std::u16string& message, bool applying) {
        emit SignalTrialCourseHadApplied(code, message, applying);
      }));
}

void ApplyTrialCourseFormEx::SlotApplyTialCourse() {
  ClassroomApi::ApplyTrialCourse(
      WeakOnGui<ClassroomApi::DoneCallback>(*this, [this](int code, const std::u16string& message) {
        emit SignalDealApplyTialCourse(code, message);
      }));
}

void ApplyTrialCourseFormEx::SlotTrialCourseHadApplied(int code, std::u16string message,
                                                       bool applying) {
  // A failed status request shows only the timed message and leaves the panel as it was, so a
  // hidden one stays hidden.
  if (code != 0) {
    ShowTimedMsgBox(message, u"提示", 3);
    return;
  }
  stacked_->setCurrentIndex(applying ? kSubmittedPage : kApplyPage);
  show();
}

void ApplyTrialCourseFormEx::SlotDealApplyTialCourse(int code, std::u16string message) {
  if (code != 0) {
    ShowTimedMsgBox(message, u"提示", 3);
    // Unlike a failed status check, a failed application also closes the panel, and closeEvent
    // then reports false to the callback.
    close();
    return;
  }
  stacked_->setCurrentIndex(kSubmittedPage);
  // Has no effect while the panel is still open. If the user closed it while the request was
  // running, it opens again with the notice.
  show();
}

// Reports true whenever the panel becomes visible, whichever slot showed it, so callers of show
// need not do so themselves.
void ApplyTrialCourseFormEx::showEvent(QShowEvent* event) {
  if (result_callback_) {
    result_callback_(true);
  }
  QWidget::showEvent(event);
  // Above the main window's cover, which the callback may just have raised.
  raise();
}

// Runs for close but not for a plain hide, so the panel has to be dismissed with close; otherwise
// the callback never hears false and a cover raised by it would stay.
void ApplyTrialCourseFormEx::closeEvent(QCloseEvent* event) {
  if (result_callback_) {
    result_callback_(false);
  }
  QWidget::closeEvent(event);
}

// A subclass of QWidget does not draw its style sheet background by itself, so it is painted here.
void ApplyTrialCourseFormEx::paintEvent(QPaintEvent* /*event*/) { PaintStyleSheetBackground(this); }
