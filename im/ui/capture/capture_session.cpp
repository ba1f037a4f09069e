/*
 * Shows one overlay and turns its end into a single callback. Both handlers share one flag: a
 * confirm sets it, so the destruction that follows does not also report a cancel.
 */
#include "im/ui/capture/capture_session.h"

#include <memory>

#include "im/ui/capture/capture_screen.h"

void StartCaptureSession(std::function<void(const QPixmap&)> captured,
                         std::function<void()> cancelled, const CaptureDesktopGrab& grab) {
  auto* overlay = new CaptureScreen(nullptr, grab);
  // Escape and a right click close the overlay without a signal; its end tells them apart.
  auto ended = std::make_shared<bool>(false);
  QObject::connect(overlay, &CaptureScreen::SignalCompleteCature, overlay,
                   [ended, captured](const QPixmap& picture) {
                     if (!*ended) {
                       *ended = true;
                       captured(picture);
                     }
                   });
  // This runs from QObject's destructor, so it uses its captured values and never the overlay.
  QObject::connect(overlay, &QObject::destroyed, [ended, cancelled] {
    if (!*ended) {
      *ended = true;
      cancelled();
    }
  });
  overlay->show();
}
