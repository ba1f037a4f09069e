/*
 * Builds the capture toolbar, the capture overlay and the emoji picker. The overlay gets a painted
 * desktop instead of the real screen and a mouse drag sent as events, so it appears with a
 * selection already made and looks the same on every machine.
 */
#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "gallery.h"
#include "im/ui/capture/capture_icons_form.h"
#include "im/ui/capture/capture_screen.h"
#include "im/ui/emoji/emoji_form.h"

namespace {

constexpr QSize kFakeScreen(800, 600);

// A desktop of two windows over a gradient, for the overlay to dim.
QPixmap FakeDesktop() {
  QPixmap picture(kFakeScreen);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, 0, kFakeScreen.height());
  sky.setColorAt(0, QColor("#3a7bd5"));
  sky.setColorAt(1, QColor("#00d2ff"));
  painter.fillRect(picture.rect(), sky);
  painter.fillRect(QRect(60, 50, 380, 260), QColor("#ffffff"));
  painter.fillRect(QRect(60, 50, 380, 32), QColor("#e8eef4"));
  painter.setPen(QColor("#333333"));
  painter.drawText(QRect(80, 100, 340, 180), Qt::AlignLeft | Qt::TextWordWrap,
                   QString::fromUtf8("第三章 二次函数\n\n例题：求 y = x² - 4x + 3 的顶点坐标。"));
  // Painted later, so it covers the corner of the first window, which ends at x 440 and y 310
  // while this one starts at 420 and 280.
  painter.fillRect(QRect(420, 280, 320, 220), QColor("#fdf6e3"));
  painter.fillRect(QRect(440, 300, 120, 80), QColor("#f39c12"));
  return picture;
}

void Mouse(QWidget* widget, QEvent::Type type, const QPoint& point) {
  // Qt reports the buttons still held after an event, so a release has none while a press and a
  // move have the left one.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, point, point, Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

QWidget* MakeCaptureToolbar() { return new CaptureIconsForm; }

QWidget* MakeCaptureOverlay() {
  const QPixmap desktop = FakeDesktop();
  // The pixmap is captured by value, since the overlay may call this after the local one is gone.
  auto* overlay = new CaptureScreen(nullptr, [desktop] {
    return CaptureDesktop{desktop, QRect(QPoint(0, 0), kFakeScreen)};
  });
  // Closing the overlay must not delete it, because the caller still holds the returned pointer.
  overlay->setAttribute(Qt::WA_DeleteOnClose, false);
  overlay->resize(kFakeScreen);
  // The drag must come in this order. It spans (70, 90) to (460, 330), an area of about 390 x 240
  // that takes in parts of both windows.
  Mouse(overlay, QEvent::MouseButtonPress, QPoint(70, 90));
  Mouse(overlay, QEvent::MouseMove, QPoint(300, 200));
  Mouse(overlay, QEvent::MouseButtonRelease, QPoint(460, 330));
  return overlay;
}

QWidget* MakeEmojiPicker() { return new EmojiForm; }

const bool kToolbar = RegisterGalleryPage("im_capture_toolbar", &MakeCaptureToolbar);
const bool kOverlay = RegisterGalleryPage("im_capture_overlay", &MakeCaptureOverlay);
const bool kEmoji = RegisterGalleryPage("im_emoji_picker", &MakeEmojiPicker);

}  // namespace
