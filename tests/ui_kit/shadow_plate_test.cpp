/*
 * Compares the shadow drawn by ShadowPlate with the one Qt's drop-shadow effect gives the same
 * panel, and checks that the plate keeps to its panel. Both variants are painted from equally
 * sized stages into transparent images, then compared pixel by pixel. A second test moves, resizes
 * and hides the panel and reads the plate's geometry and visibility.
 */
#include "ui_kit/shadow_plate.h"

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include "foundation/widgets/widget_effects.h"

namespace {

struct ShadowLookCase {
  int offset_y;
  int blur;
  QColor color;
};

// DrawChildren without the window background leaves the stage itself unpainted, so pixels around
// the panel hold nothing but shadow.
QImage RenderStage(QWidget& stage) {
  QImage image(stage.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  stage.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Gives the worst difference in any one channel, alpha included, so a single bad pixel counts.
// Both images must have the same size, because b is read at a's coordinates.
int LargestChannelGap(const QImage& a, const QImage& b) {
  int gap = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      gap = std::max({gap, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                      std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return gap;
}

// The full blur the plate stands in for: the effect on the panel itself.
QImage FullBlur(const QRect& panel_rect, const QSize& stage_size,
                const QGraphicsDropShadowEffect& shadow) {
  QWidget stage;
  stage.resize(stage_size);
  auto* panel = new QWidget(&stage);
  panel->setGeometry(panel_rect);
  panel->setAutoFillBackground(true);
  ApplyShadowEffect(&shadow, panel);
  return RenderStage(stage);
}

TEST(ShadowPlateTest, LargePlateMatchesTheFullBlur) {
  const ShadowLookCase cases[] = {
      {1, 10, QColor(0x55, 0x96, 0xCA, 127)},
      {1, 20, QColor(0x7B, 0x90, 0x9A, 255)},
      {0, 4, QColor(0, 0, 0, 60)},
  };
  // The stage leaves 40 pixels around the panel and 50 below it, more than the largest blur of 20
  // plus the offset of 1, so no shadow is cut off.
  const QRect panel_rect(40, 40, 700, 450);
  const QSize stage_size(780, 540);
  for (const ShadowLookCase& look : cases) {
    SCOPED_TRACE(look.blur);
    QGraphicsDropShadowEffect shadow;
    shadow.setOffset(0, look.offset_y);
    shadow.setBlurRadius(look.blur);
    shadow.setColor(look.color);

    QWidget stage;
    stage.resize(stage_size);
    auto* panel = new QWidget(&stage);
    panel->setGeometry(panel_rect);
    new ShadowPlate(panel, &shadow);
    const QImage plated = RenderStage(stage);

    // The toolkit's quick blur works on a half-scaled copy, so the far edges
    // of the full blur shift a few levels with the panel's size.
    EXPECT_LE(LargestChannelGap(plated, FullBlur(panel_rect, stage_size, shadow)), 8);
    // Two pixels below the panel something must be painted; otherwise two images that both lack a
    // shadow would pass the comparison.
    EXPECT_GT(qAlpha(plated.pixel(panel_rect.center().x(), panel_rect.bottom() + 2)), 0);
  }
}

TEST(ShadowPlateTest, FollowsThePanelWithTheShadowAround) {
  QGraphicsDropShadowEffect shadow;
  shadow.setOffset(0, 1);
  shadow.setBlurRadius(10);
  QWidget stage;
  stage.resize(400, 300);
  auto* panel = new QWidget(&stage);
  panel->setGeometry(50, 50, 100, 80);
  auto* plate = new ShadowPlate(panel, &shadow);
  // Qt puts off move and resize events for hidden widgets, so the stage is shown before the
  // panel's geometry changes.
  stage.show();

  EXPECT_TRUE(plate->geometry().contains(panel->geometry()));
  EXPECT_FALSE(plate->isHidden());
  panel->setGeometry(120, 90, 200, 150);
  EXPECT_TRUE(plate->geometry().contains(panel->geometry()));
  // The shadow has no horizontal offset, so the centres must agree in x. In y they may differ
  // because of the offset of 1.
  EXPECT_EQ(plate->geometry().center().x(), panel->geometry().center().x());
  panel->hide();
  // isHidden() reports the plate's own state, so it must have been hidden along with its sibling
  // panel.
  EXPECT_TRUE(plate->isHidden());
}

}  // namespace
