#include "ui_kit/image_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

float FitImageScale(const QSize& image, const QSize& area) {
  if (image.isEmpty() || (image.width() <= area.width() && image.height() <= area.height())) {
    return 1.0f;
  }
  const float by_width =
      10.0f * static_cast<float>(area.width()) / static_cast<float>(image.width());
  const float by_height =
      10.0f * static_cast<float>(area.height()) / static_cast<float>(image.height());
  return std::max(std::min(by_width, by_height), 1.0f) / 10.0f;
}

QRect GetWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
