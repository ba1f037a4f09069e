/*
 * Builds one navigation entry and switches its look by renaming the icon, caption and background
 * frame. The checked state has two halves: SetChecked changes the look and shows the indicator,
 * while SlotSetButtonIsChecked stores the flag that hover handling and IsChecked read. A page
 * switch therefore needs both. The icon and caption are in the layout; the frame, indicator and
 * badge are placed by hand.
 */
#include "ui_kit/leftbar_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <utility>

#include "ui_kit/style_refresh.h"

LeftbarButton::LeftbarButton(const QString& text)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      frame_(new QFrame(this)),
      indicator_(new QLabel(this)),
      icon_(new QLabel(this)),
      caption_(new QLabel(text, this)),
      text_(text),
      badge_(new QLabel(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(24, 0, 0, 0);
  layout->setSpacing(14);
  layout->addWidget(icon_);
  layout->addWidget(caption_);
  // The frame is outside the layout, so it does not follow later resizes by itself; SetButtonSize
  // resizes it along with the button.
  frame_->setFixedSize(size());
  frame_->lower();
  frame_->setObjectName("fr_main_background");
  indicator_->setObjectName("lb_mainwindow_decoration");
  indicator_->setFixedSize(4, 24);
  indicator_->hide();
  icon_->setFixedSize(20, 20);
  caption_->setFixedHeight(20);
  caption_->setTextFormat(Qt::PlainText);
  caption_->setObjectName("lb_text_334");

  badge_->setFixedSize(14, kBadgeHeight);
  badge_->move(115, 10);
  badge_->hide();
  badge_->setAlignment(Qt::AlignCenter);
  SetObjectNameAndRefresh(badge_, "lb_red_ellipse");
  badge_->setFixedSize(18, kBadgeHeight);
}

void LeftbarButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ElideCaption();
}

void LeftbarButton::ElideCaption() {
  // A caption longer than the room beside the icon is cut with an ellipsis.
  const QMargins margins = layout()->contentsMargins();
  // With a width of 200 the room is 200 - 24 - 0 - 20 - 14 - 4 - 2 = 136 pixels, which keeps the
  // caption clear of the indicator at the right edge.
  const int room = width() - margins.left() - margins.right() - icon_->width() -
                   layout()->spacing() - indicator_->width() - 2;
  // Elides from the full text_, not from the label's current text, so a caption cut earlier grows
  // back when the button widens. A very narrow button gives a negative room, which is clamped to
  // 0.
  caption_->setText(caption_->fontMetrics().elidedText(text_, Qt::ElideRight, qMax(0, room)));
}

void LeftbarButton::SetButtonSize(int width, int height) {
  setFixedSize(width, height);
  frame_->setFixedSize(width, height);
  // Right edge with a one-pixel gap, centred vertically: a 200 x 40 button puts the 4 x 24
  // indicator at (195, 8).
  indicator_->move(width - indicator_->width() - 1, (height - indicator_->height()) / 2);
  // Called directly because a hidden widget gets its resize event only when it is shown.
  ElideCaption();
}

void LeftbarButton::SetIconObjectNames(const QString& normal, const QString& checked) {
  normal_icon_ = normal;
  checked_icon_ = checked;
  icon_->setObjectName(normal);
}

void LeftbarButton::ApplyLook(bool highlighted) {
  SetObjectNameAndRefresh(icon_, highlighted ? checked_icon_ : normal_icon_);
  SetObjectNameAndRefresh(caption_, highlighted ? "lb_text_701" : "lb_text_334");
  SetObjectNameAndRefresh(frame_, highlighted ? "fr_1" : "fr_main_background");
}

void LeftbarButton::SetChecked(bool checked) {
  // Runs on every call, even when the state is unchanged, and before the look is updated.
  if (checked_callback_) {
    checked_callback_(checked);
  }
  indicator_->setVisible(checked);
  if (checked) {
    indicator_->raise();
  }
  ApplyLook(checked);
}

void LeftbarButton::SlotSetButtonIsChecked(bool checked) { checked_ = checked; }

void LeftbarButton::SetCheckedCallback(std::function<void(bool)> callback) {
  checked_callback_ = std::move(callback);
}

void LeftbarButton::SetHoverCallback(std::function<void(bool)> callback) {
  hover_callback_ = std::move(callback);
}

void LeftbarButton::SetBadgeCount(int count) {
  // The raw count is kept, so 150 shows as "99+" while GetBadgeCount still returns 150.
  badge_count_ = count;
  if (count <= 0) {
    badge_->clear();
    badge_->hide();
    return;
  }
  if (count < 10) {
    SetBadgeShape(BadgeShape::kCircle);
    badge_->setText(QString::number(count));
  } else if (count < 100) {
    SetBadgeShape(BadgeShape::kEllipse);
    badge_->setText(QString::number(count));
  } else {
    SetBadgeShape(BadgeShape::kWideEllipse);
    badge_->setText("99+");
  }
  badge_->raise();
  badge_->show();
}

// Starts from the wide shape and narrows it for the other two: 9 gets 14 pixels, 10 to 99 get 18,
// and 100 or more get 24.
void LeftbarButton::SetBadgeShape(BadgeShape shape) {
  const char* name = "lb_fat_red_ellipse";
  int width = 24;
  if (shape == BadgeShape::kCircle) {
    name = "lb_red_circle";
    width = 14;
  } else if (shape == BadgeShape::kEllipse) {
    name = "lb_red_ellipse";
    width = 18;
  }
  badge_->setFixedSize(width, kBadgeHeight);
  SetObjectNameAndRefresh(badge_, name);
}

void LeftbarButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Fires on the press, not the release. Directly connected slots run before the base call
    // below, so they must not delete the button.
    emit SignalButtonIsClicked();
  }
  QWidget::mousePressEvent(event);
}

// Returns false when the button is checked; the enter and leave handlers then skip the base class
// too, and the hover callback is not run.
bool LeftbarButton::ApplyHover(bool hovered) {
  // The current page keeps its checked look.
  if (checked_) {
    return false;
  }
  if (hover_callback_) {
    hover_callback_(hovered);
  }
  ApplyLook(hovered);
  return true;
}

void LeftbarButton::enterEvent(QEvent* event) {
  if (ApplyHover(true)) {
    QWidget::enterEvent(event);
  }
}

void LeftbarButton::leaveEvent(QEvent* event) {
  if (ApplyHover(false)) {
    QWidget::leaveEvent(event);
  }
}
