/*
 * Shows a rating as the fill of a progress bar from 0 to 100, where 20 units make one star. The
 * value comes from SetScore or, when clickable, from the position of a mouse press.
 */
#include "ui_kit/custom_star_form_ex.h"

#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

#include "ui_kit/style_refresh.h"

CustomStarFormEx::CustomStarFormEx(bool clickable, QWidget* parent)
    : QWidget(parent), clickable_(clickable), bar_(new QProgressBar) {
  setObjectName("CustomStar");
  setWindowTitle("Form");
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("main_layout");
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  bar_->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // The bar was created without a parent; adding it to the layout makes this widget its owner.
  layout->addWidget(bar_);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(width_, kHeight);
  SetObjectNameAndRefresh(bar_, "bar_stars_400");
  bar_->setFixedSize(width_, kHeight);
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  bar_->setValue(100);
}

void CustomStarFormEx::SetStarObjectName(const std::string& name) {
  SetObjectNameAndRefresh(bar_, QString::fromStdString(name));
}

void CustomStarFormEx::SetStarSize(int width, int height) { bar_->setFixedSize(width, height); }

// A score of 2.5 gives 50. QProgressBar ignores values outside its range, so a score of 6 (120)
// leaves the bar unchanged.
void CustomStarFormEx::SetScore(double score) { bar_->setValue(static_cast<int>(score / 5 * 100)); }

void CustomStarFormEx::SetOptions(bool clickable, int width) {
  clickable_ = clickable;
  width_ = width;
}

int CustomStarFormEx::GetValue() const { return bar_->value(); }

void CustomStarFormEx::mousePressEvent(QMouseEvent* event) {
  if (!clickable_ || width() <= 0) {
    QWidget::mousePressEvent(event);
    return;
  }
  const int percent = event->pos().x() * 100 / width();
  // Rounds up to the next half star: at width 75, a press at x = 20 is 26 percent and sets 30.
  const int value = static_cast<int>(std::ceil(percent / 10.0)) * 10;
  bar_->setValue(qBound(0, value, 100));
}
