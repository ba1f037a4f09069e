/*
 * Paints a drop shadow behind a panel from a small prerendered image instead of running a graphics
 * effect on the panel. The shadow is rendered once per look, cached, and drawn as a nine-patch:
 * corners kept, edges stretched, centre left out. The plate is a sibling of the panel, and an
 * event filter makes Follow() copy the panel's geometry and visibility and restack the plate.
 * Without a template the plate paints nothing.
 */
#include "ui_kit/shadow_plate.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <algorithm>
#include <map>
#include <tuple>

#include "foundation/widgets/widget_effects.h"

namespace {

using ShadowPlateLook = std::tuple<int, int, int, QRgb>;  // offset x, y, blur, colour

// Blurs by the toolkit's own drop shadow, so the plate looks as the effect would.
ShadowPlate::Patch ShadowPlateRenderPatch(const QGraphicsDropShadowEffect* shadow) {
  ShadowPlate::Patch patch;
  // A blur of 10 gives inner 22 and a square 45 wide; the one pixel between the two inner parts is
  // what gets stretched.
  patch.inner = 2 * static_cast<int>(shadow->blurRadius()) + 2;
  const QRect square(0, 0, 2 * patch.inner + 1, 2 * patch.inner + 1);
  const QRect bounds = shadow->boundingRectFor(square).toAlignedRect();
  patch.margins = QMargins(-bounds.left(), -bounds.top(), bounds.right() - square.right(),
                           bounds.bottom() - square.bottom());

  QWidget stage;
  stage.resize(bounds.size());
  auto* block = new QWidget(&stage);
  block->setGeometry(square.translated(-bounds.topLeft()));
  block->setAutoFillBackground(true);
  ApplyShadowEffect(shadow, block);

  patch.image = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  patch.image.fill(Qt::transparent);
  // DrawChildren alone leaves out the stage's own background, so the image stays transparent
  // around the block and its shadow.
  stage.render(&patch.image, QPoint(), QRegion(), QWidget::DrawChildren);
  QPainter painter(&patch.image);
  // Clear mode erases the block; painting a transparent colour in the default mode would change
  // nothing.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.fillRect(block->geometry(), Qt::transparent);
  return patch;
}

// GUI thread only, like the widgets that paint them.
const ShadowPlate::Patch* ShadowPlatePatchFor(const QGraphicsDropShadowEffect* shadow) {
  // Map nodes do not move, so the returned pointers stay valid as looks are added.
  static auto* patches = new std::map<ShadowPlateLook, ShadowPlate::Patch>;
  const ShadowPlateLook look(static_cast<int>(shadow->xOffset()),
                             static_cast<int>(shadow->yOffset()),
                             static_cast<int>(shadow->blurRadius()), shadow->color().rgba());
  auto found = patches->find(look);
  if (found == patches->end()) {
    found = patches->emplace(look, ShadowPlateRenderPatch(shadow)).first;
  }
  return &found->second;
}

// Cuts `low` and `high` off the ends of a side `source_size` long, and places
// the three spans on a side `target_size` long: ends as they are, middle
// stretched. A side shorter than both ends squeezes the far end.
struct ShadowPlateSpans {
  int source[4];
  int target[4];
};

ShadowPlateSpans ShadowPlateSplit(int source_size, int low, int high, int target_size) {
  // With ends of 32, a target 300 long splits at 0, 32, 268, 300; one 50 long at 0, 32, 32, 50,
  // with no middle.
  const int middle_end = std::max(low, target_size - high);
  return {{0, low, source_size - high, source_size}, {0, low, middle_end, target_size}};
}

}  // namespace

ShadowPlate::ShadowPlate(QWidget* panel, const QGraphicsDropShadowEffect* shadow_template)
    : QWidget(panel->parentWidget()), panel_(panel), patch_(nullptr) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The panel must fill its own area, because the patch is clear there.
  panel_->setAutoFillBackground(true);
  if (shadow_template != nullptr) {
    patch_ = ShadowPlatePatchFor(shadow_template);
  }
  panel_->installEventFilter(this);
  Follow();
}

bool ShadowPlate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        Follow();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ShadowPlate::paintEvent(QPaintEvent* /*event*/) {
  if (patch_ == nullptr) {
    return;
  }
  const QImage& image = patch_->image;
  const ShadowPlateSpans across =
      ShadowPlateSplit(image.width(), patch_->margins.left() + patch_->inner,
                       patch_->margins.right() + patch_->inner, width());
  const ShadowPlateSpans down =
      ShadowPlateSplit(image.height(), patch_->margins.top() + patch_->inner,
                       patch_->margins.bottom() + patch_->inner, height());
  QPainter painter(this);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1) {
        continue;  // under the panel, and clear in the patch
      }
      // QRect includes its bottom-right corner, hence the - 1.
      const QRect target(QPoint(across.target[column], down.target[row]),
                         QPoint(across.target[column + 1] - 1, down.target[row + 1] - 1));
      const QRect source(QPoint(across.source[column], down.source[row]),
                         QPoint(across.source[column + 1] - 1, down.source[row + 1] - 1));
      painter.drawImage(target, image, source);
    }
  }
}

void ShadowPlate::Follow() {
  const QMargins margins = patch_ != nullptr ? patch_->margins : QMargins();
  setGeometry(panel_->geometry().marginsAdded(margins));
  // isVisibleTo() disregards a hidden parent, so the plate is not marked hidden just because the
  // window is not shown yet.
  setVisible(panel_->isVisibleTo(parentWidget()));
  stackUnder(panel_);
}
