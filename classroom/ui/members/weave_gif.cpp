/*
 * Animates five white bars with a Qt timer: each tick changes every bar's height by one step about
 * its own centre and asks for a repaint. Each bar keeps its own direction and turns at its own
 * time.
 */
#include "classroom/ui/members/weave_gif.h"

#include <QPainter>
#include <QTimerEvent>

namespace {

constexpr int kWeaveGrowing = 0;
constexpr int kWeaveShrinking = 1;

}  // namespace

WeaveGif::WeaveGif(int size, QWidget* parent) : QLabel(parent), size_(size) {
  // Whole-number division: size 30 gives unit 2, and the second bar then starts at y 8 with height
  // 14, centred on 15 like the others.
  const int unit = size / 15;
  // x and y in fifteenths of the size, height in units (the first in fifteenths).
  bars_[0] = QRectF(3 * size / 15, 3 * size / 15, unit, 9 * size / 15);
  bars_[1] = QRectF(5 * size / 15, 4 * size / 15, unit, 7 * unit);
  bars_[2] = QRectF(7 * size / 15, 5 * size / 15, unit, 5 * unit);
  bars_[3] = QRectF(9 * size / 15, 6 * size / 15, unit, 3 * unit);
  bars_[4] = QRectF(11 * size / 15, 7 * size / 15, unit, unit);
  directions_ = {kWeaveShrinking, kWeaveGrowing, kWeaveGrowing, kWeaveGrowing, kWeaveGrowing};
  setFixedSize(size, size);
}

void WeaveGif::SetAreaSize(int width, int height) {
  setFixedSize(width, height);
  // Centres the size_ square: 30 in a 50 by 40 area gives 10 and 5, added to the bars' current
  // places.
  const int dx = (width - size_) / 2;
  const int dy = (height - size_) / 2;
  for (QRectF& bar : bars_) {
    bar.translate(dx, dy);
  }
}

void WeaveGif::Start() {
  // Stopping first keeps a second Start from losing the id of a running timer.
  Stop();
  timer_id_ = startTimer(kTickMs, Qt::CoarseTimer);
}

void WeaveGif::Stop() {
  if (timer_id_ != -1) {
    killTimer(timer_id_);
    timer_id_ = -1;
  }
}

void WeaveGif::StepBars() {
  for (int i = 0; i < kBarCount; ++i) {
    StepBar(i);
  }
  update();
}

void WeaveGif::StepBar(int index) {
  const int most = 9 * size_ / 15;
  // For size 30, most is 18 and step 1.8; moving y by half a step keeps the centre still.
  const double step = most / 10.0;
  QRectF& bar = bars_[index];
  if (directions_[index] == kWeaveGrowing) {
    bar = QRectF(bar.x(), bar.y() - step / 2, bar.width(), bar.height() + step);
    if (bar.height() >= most) {
      directions_[index] = kWeaveShrinking;
    }
    return;
  }
  bar = QRectF(bar.x(), bar.y() + step / 2, bar.width(), bar.height() - step);
  // Shrinking ends at a fifth of the full height, 3.6 for size 30, before the bar can vanish.
  if (bar.height() <= most / 5.0) {
    directions_[index] = kWeaveGrowing;
  }
}

void WeaveGif::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  for (const QRectF& bar : bars_) {
    painter.drawRect(bar);
  }
}

void WeaveGif::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_id_) {
    StepBars();
  }
}
