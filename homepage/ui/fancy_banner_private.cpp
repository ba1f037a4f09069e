/*
 * Keeps pages_ and dots_ in step, one dot per picture at the same index, with current_ pointing
 * into both or at -1 while there are none. The timer, a clicked side picture and a hovered dot
 * each work out a target and a direction and end in MoveTo. That hands the view its new pictures
 * before starting the slide, as the view animates pages that already hold them.
 */
#include "homepage/ui/fancy_banner_private.h"

#include <QHBoxLayout>
#include <QTimer>

#include "homepage/ui/fancy_banner.h"
#include "homepage/ui/fancy_banner_indicator.h"
#include "homepage/ui/fancy_banner_view.h"

FancyBannerPrivate::FancyBannerPrivate(FancyBanner* owner)
    : owner_(owner),
      view_(new FancyBannerView),
      dot_row_(new QHBoxLayout),
      timer_(new QTimer(this)) {
  dot_row_->setSpacing(16);
  connect(view_, &FancyBannerView::SignalClicked, this, &FancyBannerPrivate::SlotSwitchPage);
  connect(timer_, &QTimer::timeout, this, &FancyBannerPrivate::SlotTimeOut);
}

void FancyBannerPrivate::AddPage(const QPixmap& picture) {
  pages_.append(picture);
  auto* dot = new FancyBannerIndicator;
  dot->setFixedSize(9, 9);
  connect(dot, &FancyBannerIndicator::SignalEntered, this,
          &FancyBannerPrivate::SlotSwitchIndicator);
  dots_.append(dot);
  dot_row_->addWidget(dot);
  if (current_ == -1) {
    current_ = 0;
    dots_[0]->SetSelected(true);
  }
  // The new last page may be the left neighbour of page 0 or the one after next, so the view is
  // filled again.
  ShowPage(current_);
}

void FancyBannerPrivate::SetPage(int index, const QPixmap& picture) {
  if (index < 0 || index >= pages_.size()) {
    return;
  }
  pages_[index] = picture;
  ShowPage(current_);
}

// Neighbours wrap round: with 3 pages and index 2, previous is 1, next is 0 and after_next is 1. A
// single page fills all four places with itself.
void FancyBannerPrivate::ShowPage(int index) {
  if (index < 0) {
    return;
  }
  const int count = pages_.size();
  int previous = 0;
  int next = 0;
  int after_next = 0;
  if (count >= 2) {
    previous = index > 0 ? index - 1 : count - 1;
    next = index + 1 == count ? 0 : index + 1;
    after_next = next + 1 == count ? 0 : next + 1;
  }
  view_->SetPicture(FancyBannerView::kLeft, pages_.value(previous));
  view_->SetPicture(FancyBannerView::kCentre, pages_.value(index));
  view_->SetPicture(FancyBannerView::kRight, pages_.value(next));
  view_->SetPicture(FancyBannerView::kBack, pages_.value(after_next));
}

void FancyBannerPrivate::MoveTo(int index, int direction) {
  if (current_ >= 0) {
    dots_[current_]->SetSelected(false);
  }
  current_ = index;
  dots_[current_]->SetSelected(true);
  ShowPage(current_);
  view_->Slide(direction);
}

void FancyBannerPrivate::SlotTimeOut() {
  if (current_ == -1 || pages_.size() < 2) {
    return;
  }
  MoveTo(current_ + 1 == pages_.size() ? 0 : current_ + 1, 1);
}

void FancyBannerPrivate::SlotSwitchPage(int direction) {
  if (current_ == -1) {
    return;
  }
  if (direction == 0) {
    emit owner_->SignalCurrentIndexClicked(current_);
    return;
  }
  const int count = pages_.size();
  if (count < 2) {
    return;
  }
  // Adding count keeps the left operand from going negative: from page 0 of 3, direction -1 gives
  // (0 - 1 + 3) % 3 = 2.
  MoveTo((current_ + direction + count) % count, direction);
}

// The dot is found through sender(), so this works only as a slot. Hovering the current dot does
// nothing.
void FancyBannerPrivate::SlotSwitchIndicator() {
  auto* dot = qobject_cast<FancyBannerIndicator*>(sender());
  const int target = dots_.indexOf(dot);
  if (dot == nullptr || target < 0 || target == current_) {
    return;
  }
  const int old = current_;
  // Only index neighbours slide sideways. Any other jump, including from the last page of three to
  // the first, passes 0 and grows out of the back.
  MoveTo(target, target == old + 1 ? 1 : (target == old - 1 ? -1 : 0));
}
