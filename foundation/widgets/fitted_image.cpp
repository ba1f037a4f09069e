/*
 * Scales a picture and paints it onto a white canvas of the requested size.
 */
#include "foundation/widgets/fitted_image.h"

#include <QPainter>
#include <QString>

QImage LoadImageFitted(const std::u16string& path, int width, int height) {
  QImage canvas(width, height, QImage::Format_ARGB32);
  if (canvas.isNull()) {
    return canvas;
  }
  canvas.fill(Qt::white);
  QImage picture;
  if (!picture.load(QString::fromStdU16String(path))) {
    return canvas;
  }
  const QImage scaled =
      picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&canvas);
  // Splits the spare room evenly: a 200 x 100 picture on a 100 x 100 canvas shrinks to 100 x 50
  // and lands at (0, 25).
  painter.drawImage((width - scaled.width()) / 2, (height - scaled.height()) / 2, scaled);
  return canvas;
}
