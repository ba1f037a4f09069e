#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <cstdint>
#include <cstdlib>

#include "platform/agora_rtc/rtc_test_pattern.h"

// The share of the label's picture painted in the first colour bar of a uid's
// test pattern; 0 while the label shows none.
inline double ShareOfPatternBar(const QLabel* label, uint32_t uid) {
  const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
  const QColor bar = agora::rtc::DrawTestPattern(uid, 1, QSize(320, 240)).pixelColor(5, 230);
  int matching = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      matching += std::abs(c.red() - bar.red()) + std::abs(c.green() - bar.green()) +
                      std::abs(c.blue() - bar.blue()) <
                  24;
    }
  }
  return shown.isNull() ? 0 : double(matching) / (shown.width() * shown.height());
}
