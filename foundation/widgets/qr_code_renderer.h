#ifndef FOUNDATION_QR_CODE_RENDERER_H_
#define FOUNDATION_QR_CODE_RENDERER_H_

#include <string>

class QImage;

// Turns a text into a QR code picture, one pixel per module, no quiet zone.
class QrCodeRenderer {
public:
  // The text's bytes are encoded as they are, up to the first NUL byte, at
  // level M. On failure the image is left unchanged.
  bool RenderToImage(const std::string& text, QImage& image);

  // Module count of the last code produced.
  int GetModuleCount() const { return module_count_; }

private:
  int module_count_ = 0;
};

#endif  // FOUNDATION_QR_CODE_RENDERER_H_
