/*
 * Splits a remaining time into the parts the text needs and paints it as an arc over full
 * background rings. SetRemainTime stores the seconds and decides whether the text must change;
 * paintEvent reads the stored seconds through ArcSpan, so arc and text can be refreshed
 * separately. The ring lists may be empty, and then that layer isn't drawn.
 */
#include "homepage/ui/round_process_bar.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "ui_kit/style_refresh.h"

namespace {

// QPainter counts angles in sixteenths of a degree from three o'clock, so 90 * 16 is the top of
// the ring.
constexpr int kRingStartAngle = 90 * 16;
constexpr int kRingFullAngle = 360 * 16;

QPen RingPen(const RingLayer& ring) {
  return QPen(QBrush(ring.color), ring.width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

}  // namespace

RoundProcessBar::RoundProcessBar(QWidget* parent, int size)
    : QProgressBar(parent),
      size_(size),
      remain_label_(new QLabel(this)),
      time_label_(new QLabel(this)) {
  setFixedSize(size, size);
  remain_label_->setAlignment(Qt::AlignCenter);
  remain_label_->move(15, 12);
  // Centred between the ring's sides, not in a label's default 100 pixels.
  remain_label_->setFixedSize(size - 30, 15);
  remain_label_->setText(QObject::tr("COMMON_REMAIN"));
  // Unlike the caption, this label has a fixed place and width that do not follow size.
  time_label_->setAlignment(Qt::AlignCenter);
  time_label_->move(13, 27);
  time_label_->setFixedSize(31, 15);
}

void RoundProcessBar::SetRemainLabelObjectName(const QString& name) {
  SetObjectNameAndRefresh(remain_label_, name);
}

void RoundProcessBar::SetTimeLabelObjectName(const QString& name) {
  SetObjectNameAndRefresh(time_label_, name);
}

void RoundProcessBar::SetRemainTime(int64_t seconds, bool force) {
  // A time already run out shows 00:00 and no arc, never a backwards one.
  seconds = std::max<int64_t>(seconds, 0);
  remain_seconds_ = seconds;
  const int previous_minutes = minutes_;
  hours_ = static_cast<int>(seconds / 3600);
  minutes_ = static_cast<int>((seconds - hours_ * 3600LL) / 60);
  // Only the hours are taken off, so this counts the seconds into the hour: 3725 gives 1, 2 and
  // 125. It is printed only when hours and minutes are both 0, where it is below 60.
  seconds_ = static_cast<int>(seconds - hours_ * 3600LL);
  // The last test lets every call through in the final minute, when the text counts seconds.
  if (force || minutes_ < previous_minutes || seconds_ == 0 || minutes_ < 1) {
    UpdateTimeText();
  }
}

void RoundProcessBar::UpdateTimeText() {
  char text[32];
  if (minutes_ > 0 || hours_ > 0) {
    std::snprintf(text, sizeof(text), "%02d:%02d", hours_, minutes_);
  } else {
    std::snprintf(text, sizeof(text), "%02d:%02d", minutes_, seconds_);
  }
  time_label_->setText(QString::fromLatin1(text));
}

// Six hours are 21600 / 86400 of a turn, or 1440 sixteenths, which is 90 degrees. A positive span
// runs anticlockwise.
int RoundProcessBar::ArcSpan() const {
  return static_cast<int>(static_cast<double>(remain_seconds_) / kFullTurnSeconds * kRingFullAngle);
}

// Moves the arc alone; the text waits for SetRemainTime. Division drops part seconds, so 1500
// takes off 1 and 999 nothing.
void RoundProcessBar::changeCurrentTime(int milliseconds) {
  remain_seconds_ -= milliseconds / 1000;
  update();
}

void RoundProcessBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  if (!background_.isEmpty()) {
    painter.save();
    const int first_diameter = background_.first().diameter;
    for (const RingLayer& ring : background_) {
      painter.setPen(RingPen(ring));
      // A pen straddles its path, so the square is one pen width smaller than the ring. With a
      // first diameter of 60, a ring of 50 and width 6 gets offset 8 and side 44, and its outer
      // edge runs from 5 to 55.
      const int offset = (ring.width - ring.diameter + first_diameter) / 2;
      const int side = ring.diameter - ring.width;
      painter.drawArc(offset, offset, side, side, kRingStartAngle, kRingFullAngle);
    }
    painter.restore();
  }
  if (!foreground_.isEmpty()) {
    painter.save();
    const int span = ArcSpan();
    for (const RingLayer& ring : foreground_) {
      painter.setPen(RingPen(ring));
      // Centred in the widget here, in the first ring above; the two layers share a centre when
      // that ring's diameter equals size_.
      const int offset = (ring.width - ring.diameter + size_) / 2;
      const int side = ring.diameter - ring.width;
      painter.drawArc(offset, offset, side, side, kRingStartAngle, span);
    }
    painter.restore();
  }
}
