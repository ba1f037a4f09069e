// Arbitrary stroke records on both layers of a drawing page, mixed with local
// pen input, hiding, showing and resizing: never a crash, a hang or a stroke
// image of another size than the page.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lesson/board/ui/paint_widget.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libQt5Widgets.so\nleak:libfontconfig.so\n"
         "leak:libqoffscreen.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  return 0;
}

namespace {

// Reads the input front to back; zeros once it is used up.
class Bytes {
public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Raw float bits now and then, so NaN, infinities and huge values come too.
  double Coordinate() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      bits = (bits << 8) | Byte();
    }
    if ((bits >> 30) == 0) {
      float raw;
      std::memcpy(&raw, &bits, sizeof raw);
      return raw;
    }
    return (bits & 0xFFFF) / 65535.0;
  }

private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  BoardParams params;
  params.width = 1 + in.Byte() % 160;
  params.height = 1 + in.Byte() % 120;
  params.drawingEnabled = true;
  params.localIsStudent = (in.Byte() & 1) != 0;
  PaintWidget page(params, nullptr);
  page.SetActive(true);
  int width = params.width;
  int height = params.height;
  while (in.More()) {
    const uint8_t what = in.Byte();
    switch (what % 8) {
      case 0:
      case 1:
      case 2: {
        DrawOpList ops;
        const int count = in.Byte() % 16;
        for (int i = 0; i < count; ++i) {
          DrawOpInfo op;
          op.type = static_cast<int>(in.Byte() % 12) - 1;
          op.x = in.Coordinate();
          op.y = in.Coordinate();
          op.color = QColor::fromRgba(0xFF000000u | in.Byte() << 16 | in.Byte());
          ops.push_back(op);
        }
        page.ApplyDrawOps(what & 8 ? PaintWidget::kStudent : PaintWidget::kTeacher, ops,
                          (what & 16) == 0);
        break;
      }
      case 3: {
        const int x = in.Byte() - 20;
        const int y = in.Byte() - 20;
        const int step = in.Byte() % 3;
        step == 0 ? page.PenDown(x, y) : step == 1 ? page.PenMove(x, y) : page.PenUp(x, y);
        break;
      }
      case 4:
        page.SetDrawMode(what & 16 ? PaintWidget::kEraserMode : PaintWidget::kPenMode);
        break;
      case 5:
        page.SetActive((what & 16) != 0);
        break;
      case 6:
        width = 1 + in.Byte() % 160;
        height = 1 + in.Byte() % 120;
        page.ResizeLayer(width, height);
        break;
      default: {
        QImage picture(1 + in.Byte() % 64, 1 + in.Byte() % 64, QImage::Format_ARGB32);
        page.DrawVisibleUnits(&picture);
        break;
      }
    }
    if (page.IsActive() && page.StrokeImage().size() != QSize(width, height)) {
      std::abort();
    }
  }
  return 0;
}
