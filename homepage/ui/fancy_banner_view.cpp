/*
 * Keeps four picture labels in fixed roles and animates their geometry, so a switch changes the
 * pictures of the roles and not the roles of the labels. The caller first sets the new pictures,
 * then calls Slide, which starts each one from where it was last seen and ends it at the role's
 * place in homes_. Clicks on the left, centre and right labels go out as -1, 0 and 1.
 */
#include "homepage/ui/fancy_banner_view.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "homepage/ui/fancy_banner_page.h"

FancyBannerView::FancyBannerView(QWidget* parent)
    : QWidget(parent), group_(new QParallelAnimationGroup(this)) {
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i] = new FancyBannerPage(this);
    animations_[i] = new QPropertyAnimation(pages_[i], "geometry", group_);
    animations_[i]->setDuration(kAnimationMs);
    animations_[i]->setEasingCurve(QEasingCurve::OutCirc);
    group_->addAnimation(animations_[i]);
  }
  setFixedSize(kWidth, kHeight);
  const int side_width = picture_size_.width() * 8 / 10;
  const int side_height = picture_size_.height() * 8 / 10;
  const int quarter = picture_size_.width() / 4;
  // With a 500x200 picture in a 790x200 view the centre starts at x 145. The sides are 400x160 at
  // y 20: the left at 145 - 125 = 20, the right at 645 - 275 = 370, ending at 770, so both leave
  // 20 pixels.
  const QRect centre(QPoint((kWidth - picture_size_.width()) / 2, 0), picture_size_);
  const int side_top = centre.top() + (centre.height() - side_height) / 2;
  pages_[kCentre]->setGeometry(centre);
  pages_[kLeft]->setGeometry(centre.left() - quarter, side_top, side_width, side_height);
  pages_[kRight]->setGeometry(centre.left() + centre.width() - (side_width - quarter), side_top,
                              side_width, side_height);
  const int back_height = kHeight - 80;
  pages_[kBack]->setGeometry(centre.left(), (kHeight - back_height) / 2, picture_size_.width(),
                             back_height);
  pages_[kCentre]->raise();
  for (Role role : {kLeft, kCentre, kRight}) {
    connect(pages_[role], &FancyBannerPage::SignalClicked, this, &FancyBannerView::SlotPageClicked);
  }
  // Read after all the geometry is set, since Slide takes these rectangles as the end of every
  // animation.
  for (size_t i = 0; i < pages_.size(); ++i) {
    homes_[i] = pages_[i]->geometry();
  }
}

void FancyBannerView::SetPicture(Role role, const QPixmap& picture) {
  FancyBannerPage* page = pages_[role];
  const bool empty = picture.isNull() || picture.width() <= 0 || picture.height() <= 0;
  if (role == kCentre) {
    page->setCursor(empty ? Qt::ArrowCursor : Qt::PointingHandCursor);
  }
  if (empty) {
    page->clear();
    return;
  }
  // Scaled to the centre size in each role; the label shrinks it further for the sides and during
  // a slide.
  page->setPixmap(picture.scaled(picture_size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void FancyBannerView::StartFrom(Role role, const QRect& start) {
  animations_[role]->setStartValue(start);
}

void FancyBannerView::Slide(int direction) {
  if (group_->state() == QAbstractAnimation::Running) {
    group_->stop();
  }
  // The present geometry is used, not homes_, so a switch during a slide carries on from where the
  // pages stand.
  const QRect left_now = pages_[kLeft]->geometry();
  const QRect centre_now = pages_[kCentre]->geometry();
  const QRect right_now = pages_[kRight]->geometry();
  if (direction > 0) {
    // The left page now holds the picture that was in the centre, so it starts there, and the
    // centre page starts at the right, where its picture was.
    StartFrom(kLeft, centre_now);
    StartFrom(kCentre, right_now);
    StartFrom(kRight, homes_[kBack]);
    StartFrom(kBack, left_now);
    pages_[kLeft]->raise();
  } else if (direction < 0) {
    StartFrom(kLeft, homes_[kBack]);
    StartFrom(kCentre, left_now);
    StartFrom(kRight, centre_now);
    StartFrom(kBack, right_now);
    pages_[kRight]->raise();
  } else {
    StartFrom(kLeft, homes_[kBack]);
    StartFrom(kCentre, homes_[kBack]);
    StartFrom(kRight, homes_[kBack]);
  }
  for (size_t i = 0; i < pages_.size(); ++i) {
    animations_[i]->setEndValue(homes_[i]);
  }
  // Raised last, so the incoming picture covers the outgoing one raised above.
  pages_[kCentre]->raise();
  group_->start();
}

void FancyBannerView::SlotPageClicked() {
  if (sender() == pages_[kLeft]) {
    emit SignalClicked(-1);
  } else if (sender() == pages_[kRight]) {
    emit SignalClicked(1);
  } else {
    emit SignalClicked(0);
  }
}
