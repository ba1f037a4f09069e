/*
 * Tries places for the toolbar in turn, measured from a point just inside the selection's
 * bottom-right corner, and finally clamps the chosen one to the screen.
 */
#include "im/ui/capture/capture_toolbar_position.h"

#include <algorithm>

#include "im/ui/capture/capture_selection.h"

namespace {

constexpr int kGap = 10;

bool FitsOnScreen(const QPoint& position, const QRect& screen) {
  return screen.contains(QRect(position, kCaptureToolbarSize));
}

// Screens on other monitors or a small screen could still put a chosen place
// partly off the screen.
QPoint KeepOnScreen(const QPoint& position, const QRect& screen) {
  // The outer max keeps the upper bound from falling below the lower one on a screen narrower than
  // the toolbar, which std::clamp does not allow.
  const int max_x = std::max(screen.left(), screen.right() + 1 - kCaptureToolbarSize.width());
  const int max_y = std::max(screen.top(), screen.bottom() + 1 - kCaptureToolbarSize.height());
  return QPoint(std::clamp(position.x(), screen.left(), max_x),
                std::clamp(position.y(), screen.top(), max_y));
}

}  // namespace

QPoint CaptureToolbarPosition(const QRect& selection, const QRect& screen) {
  // The corner of the bottom-right handle square.
  const int x = selection.right() - kCaptureHandleReach;
  const int y = selection.bottom() - kCaptureHandleReach;
  const int width = kCaptureToolbarSize.width();
  const int height = kCaptureToolbarSize.height();
  const QPoint below(x - width, y + kGap);
  const QPoint beside(x + kGap, y - height);
  QPoint chosen = below;
  if (below.x() < screen.left()) {
    chosen = QPoint(beside.x(), std::max(beside.y(), screen.top()));
  } else if (!FitsOnScreen(below, screen)) {
    // With all of a 1920 x 1080 screen selected, below is (1744, 1086) and beside is (1926, 998);
    // neither fits, so the toolbar goes inside at (1734, 988).
    chosen = FitsOnScreen(beside, screen) ? beside : QPoint(x - width - kGap, y - height - kGap);
  }
  return KeepOnScreen(chosen, screen);
}
