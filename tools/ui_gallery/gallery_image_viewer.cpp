/*
 * Builds three pages for the picture windows: a viewer with two samples, a viewer given a path
 * that does not exist, and a clipping window. SamplePicture draws a scene, saves it as a PNG and
 * returns its path, because the windows load pictures by path. Each maker calls Create on its
 * window before anything is loaded. The two-picture page goes through the shared launcher instead
 * of calling the viewer's own LoadImage.
 */
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "gallery.h"
#include "ui_kit/image_clip_window.h"
#include "ui_kit/image_view_form.h"
#include "ui_kit/image_view_launcher.h"

namespace {

// A landscape-like sample picture, written where the windows can load it.
std::u16string SamplePicture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  // The new image has undefined pixels; the gradient fill below covers its whole area before the
  // shapes are drawn.
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor("#8EC5FC"));
  sky.setColorAt(1, QColor("#E0F0FF"));
  painter.fillRect(image.rect(), sky);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor("#F7C948"));
  // Positions scale with the size: at 480 by 320 the circle is centred at (360, 80) with radius
  // 32.
  painter.drawEllipse(QPoint(width * 3 / 4, height / 4), height / 10, height / 10);
  painter.setBrush(QColor("#4C956C"));
  // At 480 by 320 this hill runs from (0, 320) over (160, 160) to (320, 320). The darker one has
  // its peak at (320, 128) and is drawn later, so it covers the part where they overlap.
  painter.drawPolygon(QPolygon({QPoint(0, height), QPoint(width / 3, height / 2),
                                QPoint(width * 2 / 3, height), QPoint(0, height)}));
  painter.setBrush(QColor("#2C6E49"));
  painter.drawPolygon(QPolygon(
      {QPoint(width / 3, height), QPoint(width * 2 / 3, height * 2 / 5), QPoint(width, height)}));
  painter.end();
  // The size is part of the name, so 480x320 and 320x480 do not overwrite each other. Two pages
  // asking for the same size write the same picture to the same file.
  const QString path =
      GalleryScratchPath(QStringLiteral("gallery_sample_%1x%2.png").arg(width).arg(height));
  image.save(path);
  return path.toStdU16String();
}

QWidget* MakeImageViewer() {
  auto* viewer = new ImageViewForm();
  viewer->Create();
  ImageViewLauncher::GetInstance().ShowImages(
      {{SamplePicture(480, 320)}, {SamplePicture(320, 480)}}, 0);
  return viewer;
}

QWidget* MakeImageViewerPlaceholder() {
  auto* viewer = new ImageViewForm();
  viewer->Create();
  viewer->LoadImage(u"/no/such/picture.png", true, false);
  return viewer;
}

QWidget* MakeImageClip() {
  auto* window = new ImageClipWindow();
  window->Create();
  // The callback ignores its argument, so nothing on this page follows from a finished clip.
  window->LoadImage(SamplePicture(480, 320),
                    GalleryScratchPath(QStringLiteral(".")).toStdU16String() + u"/",
                    [](const std::u16string&) {});
  return window;
}

const bool kImageViewer = RegisterGalleryPage("image_viewer", &MakeImageViewer);
const bool kImageViewerPlaceholder =
    RegisterGalleryPage("image_viewer_placeholder", &MakeImageViewerPlaceholder);
const bool kImageClip = RegisterGalleryPage("image_clip", &MakeImageClip);

}  // namespace
