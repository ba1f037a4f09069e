/*
 * Encodes the text and paints the modules into a local image, which replaces the caller's only
 * once complete.
 */
#include "foundation/widgets/qr_code_renderer.h"

#include <QImage>

#include "foundation/qr_encoder.h"

bool QrCodeRenderer::RenderToImage(const std::string& text, QImage& image) {
  QrEncoder encoder;
  if (!encoder.Encode(QrEncoder::kLevelM, 0, true, -1, text.c_str(), 0))
    return false;
  const int n = encoder.GetModuleCount();
  module_count_ = n;
  QImage picture(n, n, QImage::Format_ARGB32);
  picture.fill(0xFFFFFFFFu);
  for (int row = 0; row < n; ++row) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
    for (int column = 0; column < n; ++column) {
      // Dark modules become 0, transparent black in ARGB32; light ones keep the opaque white fill.
      if (encoder.IsDark(column, row))
        line[column] = 0;
    }
  }
  image = picture;
  return true;
}
