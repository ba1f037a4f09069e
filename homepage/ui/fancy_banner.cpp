/*
 * Lays out the picture view above a centred row of dots and passes page and timer calls on to
 * FancyBannerPrivate, which holds the pages, the current index and the timer. The constructor puts
 * the layouts in place first and then adds three empty pages, which SetPage can fill. Nothing
 * switches by itself until StartTimer, SetInterval with start set, or the mouse leaving the banner
 * starts the timer.
 */
#include "homepage/ui/fancy_banner.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/widgets/widget_effects.h"
#include "homepage/ui/fancy_banner_indicator.h"
#include "homepage/ui/fancy_banner_private.h"
#include "homepage/ui/fancy_banner_view.h"

FancyBanner::FancyBanner(QWidget* parent)
    : QWidget(parent), d_(std::make_unique<FancyBannerPrivate>(this)) {
  auto* dots = new QHBoxLayout;
  dots->setSpacing(0);
  dots->setContentsMargins(0, 0, 0, 0);
  dots->addStretch();
  dots->addLayout(d_->dot_row_);
  dots->addStretch();
  auto* column = new QVBoxLayout(this);
  column->setSpacing(1);
  column->addWidget(d_->view_);
  column->addLayout(dots);
  // AddPage appends after these three, so the first page added from outside gets index 3 and
  // PageCount() becomes 4.
  for (int i = 0; i < 3; ++i) {
    AddPage(QPixmap());
  }
}

FancyBanner::~FancyBanner() { d_->timer_->stop(); }

void FancyBanner::AddPage(const QPixmap& picture) { d_->AddPage(picture); }

void FancyBanner::AddPages(const QList<QPixmap>& pictures) {
  for (const QPixmap& picture : pictures) {
    AddPage(picture);
  }
}

int FancyBanner::PageCount() const { return d_->pages_.size(); }

void FancyBanner::SetPage(int index, const QPixmap& picture) { d_->SetPage(index, picture); }

// With start false a running timer keeps its old period; the new one applies from the next
// StartTimer.
void FancyBanner::SetInterval(int ms, bool start) {
  if (ms < kMinIntervalMs || ms > kMaxIntervalMs) {
    return;
  }
  d_->interval_ms_ = ms;
  if (start) {
    StartTimer();
  }
}

void FancyBanner::StartTimer() { d_->timer_->start(d_->interval_ms_); }

void FancyBanner::StopTimer() { d_->timer_->stop(); }

int FancyBanner::CurrentIndex() const { return d_->current_; }

int FancyBanner::Interval() const { return d_->interval_ms_; }

bool FancyBanner::IsTimerActive() const { return d_->timer_->isActive(); }

FancyBannerView* FancyBanner::View() const { return d_->view_; }

// QList::value gives nullptr for an index outside the dots.
FancyBannerIndicator* FancyBanner::Dot(int index) const { return d_->dots_.value(index); }

void FancyBanner::TurnOnce() { d_->SlotTimeOut(); }

void FancyBanner::enterEvent(QEvent* event) {
  StopTimer();
  QWidget::enterEvent(event);
}

// The interval begins afresh here: at 5000 ms the next switch comes five seconds after the mouse
// has left.
void FancyBanner::leaveEvent(QEvent* event) {
  StartTimer();
  QWidget::leaveEvent(event);
}

void FancyBanner::paintEvent(QPaintEvent* event) {
  PaintStyleSheetBackground(this);
  QWidget::paintEvent(event);
}
