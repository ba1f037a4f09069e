/*
 * Paints a synthetic video picture that depends only on the uid, the frame number and the size.
 */
#include "platform/agora_rtc/rtc_test_pattern.h"

#include <QColor>
#include <QPainter>

namespace agora {
namespace rtc {
namespace {

constexpr int kBars = 7;
constexpr int kHueStep = 47;
constexpr int kMovingBarFrames = 60;

}  // namespace

QImage DrawTestPattern(uid_t uid, int frame, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  // Rounded up so the bars reach the right edge: at width 320 each is 46 wide and seven cover 322,
  // where 45 would leave 5 columns unpainted.
  const int bar_width = (size.width() + kBars - 1) / kBars;
  for (int i = 0; i < kBars; ++i) {
    // For uid 1 the hues start at 47, 98 and 149.
    const int hue =
        static_cast<int>((uid * kHueStep + static_cast<unsigned>(i) * 360 / kBars) % 360);
    painter.fillRect(i * bar_width, 0, bar_width, size.height(), QColor::fromHsv(hue, 160, 220));
  }
  // Goes from top to bottom in 60 frames and starts over: at height 240, frame 30 puts it at 120.
  const int moving_y = size.height() * (frame % kMovingBarFrames) / kMovingBarFrames;
  painter.fillRect(0, moving_y, size.width(), size.height() / 20 + 1, Qt::white);
  painter.setPen(Qt::black);
  painter.drawText(image.rect(), Qt::AlignCenter, QString::number(uid));
  return image;
}

}  // namespace rtc
}  // namespace agora
