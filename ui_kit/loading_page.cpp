/*
 * Shows and hides a busy overlay with a sprite animation and a text, either at once or after a
 * delay. ShowLoading records the latest request in pending_, and RunAction carries it out, called
 * directly or from the timer through SlotShowStartLoad. The timer delays shows; a hide takes
 * effect immediately.
 */
#include "ui_kit/loading_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include "ui_kit/custom_dynamic_widget.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

LoadingPage::LoadingPage(QWidget* parent, std::unique_ptr<DelayTimer> delay_timer)
    : QWidget(parent),
      delay_timer_(delay_timer ? std::move(delay_timer) : std::make_unique<QtDelayTimer>()) {
  BuildForm();
  hide();
  animation_->SetFrames(QPixmap(QString::fromLatin1(kSpritePath)), kSpriteFrames, kFrameIntervalMs);
  // The callback captures this, so the timer must not fire after the page is gone; the destructor
  // stops it.
  delay_timer_->SetTimeout([this] { SlotShowStartLoad(); });
}

LoadingPage::~LoadingPage() {
  animation_->Stop();
  pending_.reset();
  delay_timer_->Stop();
}

void LoadingPage::BuildForm() {
  setObjectName(QStringLiteral("LoadingPage"));
  resize(537, 550);
  setWindowTitle(QStringLiteral("Form"));

  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->addStretch();

  auto* row = new QHBoxLayout();
  row->setSpacing(0);
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("wid_loading_bk"));
  panel_->setFixedSize(70, 70);
  // Lets a style sheet paint the background of this plain QWidget.
  panel_->setAttribute(Qt::WA_StyledBackground);
  row->addStretch();
  row->addWidget(panel_);
  row->addStretch();
  column->addLayout(row);

  auto* panel_column = new QVBoxLayout(panel_);
  panel_column->setSpacing(0);
  panel_column->setContentsMargins(0, 0, 0, 0);
  auto* animation_row = new QHBoxLayout();
  animation_row->setObjectName(QStringLiteral("layout_loading"));
  animation_row->addStretch();
  animation_row->addStretch();
  animation_ = new CustomDynamicWidget(panel_);
  // Index 1 lies between the two stretches added above, which centres the animation.
  animation_row->insertWidget(1, animation_);
  panel_column->addStretch();
  panel_column->addLayout(animation_row);
  panel_column->addStretch();

  text_label_ = MakeLabel("lb_loading_text", this);
  text_label_->setTextFormat(Qt::PlainText);
  text_label_->setAlignment(Qt::AlignCenter);
  column->addWidget(text_label_);
  column->addStretch();
}

void LoadingPage::ShowLoading(bool show, int width, int height, int delay_ms) {
  // Stored before any branch, so a timer that is already running acts on the newest request when
  // it fires.
  pending_ = Action{show, width, height};
  if (delay_ms < kMinDelayMs) {
    RunAction(*pending_);
    return;
  }
  if (show) {
    // A repeated show does not restart the wait. With a 300 ms delay, a second show after 200 ms
    // still appears at 300 ms, but with the second call's size.
    if (!delay_timer_->IsActive()) {
      delay_timer_->Start(delay_ms);
    }
    return;
  }
  // The show was still waiting, so stopping the timer is what cancels it.
  if (delay_timer_->IsActive()) {
    delay_timer_->Stop();
    hide();
    return;
  }
  RunAction(*pending_);
}

void LoadingPage::SlotShowStartLoad() {
  // Stopping first makes IsShowPending false before the action runs and keeps a repeating timer
  // from running it again.
  delay_timer_->Stop();
  if (pending_) {
    RunAction(*pending_);
  }
}

void LoadingPage::RunAction(const Action& action) {
  // Both sizes must be non-zero: 0 x 400 changes neither the width nor the height.
  if (action.width != 0 && action.height != 0) {
    setFixedSize(action.width, action.height);
  }
  if (action.show) {
    animation_->StartClockwise();
    show();
    return;
  }
  animation_->Stop();
  hide();
}

void LoadingPage::SetLoadingText(const std::u16string& text, const QString& label_object_name) {
  if (!label_object_name.isEmpty()) {
    SetObjectNameAndRefresh(text_label_, label_object_name);
  }
  text_label_->setText(QString::fromStdU16String(text));
}

void LoadingPage::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  // A QWidget subclass has to draw PE_Widget itself for style sheet backgrounds and borders to
  // appear.
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  painter.end();
  QWidget::paintEvent(event);
}
