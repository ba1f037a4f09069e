/*
 * Checks helpers that shrink a size to fit a box, paint a rounded white background and give a
 * widget a drop shadow. The painted results are read back from a grabbed image of the widget. A
 * widget owns its graphics effect, so the shadow tests look at which object is installed as well
 * as at its values.
 */
#include "foundation/widgets/widget_effects.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct FitCase {
  int width, height, max_width, max_height, want_width, want_height;
};

// The helper is called from paintEvent, where painting on a widget is allowed; grab() triggers it.
class RoundedWidget : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override { PaintRoundedBackground(this, 10, 10); }
};

}  // namespace

TEST(FitSizeInBoxTest, ClampsTheSideWithTheLargerLimitFirst) {
  // 600x300 in a 300x100 box: the width goes first and gives 300x150, then the height gives
  // 200x100. A size with a zero side has no ratio to keep and comes back unchanged.
  const FitCase cases[] = {
      {200, 100, 100, 100, 100, 50},  {100, 200, 100, 100, 50, 100}, {600, 300, 300, 100, 200, 100},
      {300, 600, 100, 300, 100, 200}, {50, 40, 100, 100, 50, 40},    {100, 30, 100, 100, 100, 30},
      {0, 100, 50, 50, 0, 100},
  };
  for (const FitCase& c : cases) {
    int width = c.width;
    int height = c.height;
    FitSizeInBox(width, height, c.max_width, c.max_height);
    EXPECT_EQ(width, c.want_width) << c.width << "x" << c.height;
    EXPECT_EQ(height, c.want_height) << c.width << "x" << c.height;
  }
}

TEST(PaintRoundedBackgroundTest, WhiteRoundedShapeUnderTheStyleSheet) {
  RoundedWidget widget;
  widget.resize(60, 40);
  QImage plain = widget.grab().toImage();
  EXPECT_EQ(plain.pixelColor(30, 20), QColor(Qt::white));
  // The corner pixel lies outside the rounded shape.
  EXPECT_NE(plain.pixelColor(0, 0), QColor(Qt::white));

  widget.setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
  QImage styled = widget.grab().toImage();
  EXPECT_EQ(styled.pixelColor(30, 20), QColor(Qt::red));
}

TEST(SetDropShadowTest, ReusesTheWidgetsShadow) {
  QWidget widget;
  SetDropShadow(1, 2, 10, Qt::blue, &widget);
  auto* first = qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect());
  ASSERT_NE(first, nullptr);
  SetDropShadow(3, 4, 20, Qt::red, &widget);
  // setGraphicsEffect deletes the effect it replaces, so first may be used below only because the
  // same object is kept.
  EXPECT_EQ(widget.graphicsEffect(), first);
  EXPECT_EQ(first->offset(), QPointF(3, 4));
  EXPECT_EQ(first->blurRadius(), 20);
  EXPECT_EQ(first->color(), QColor(Qt::red));
}

TEST(SetDropShadowTest, ReplacesAnotherKindOfEffect) {
  QWidget widget;
  widget.setGraphicsEffect(new QGraphicsOpacityEffect(&widget));
  SetDropShadow(0, 0, 5, Qt::gray, &widget);
  EXPECT_NE(qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect()), nullptr);
}

TEST(ApplyShadowEffectTest, CopiesTruncatedValuesAndLeavesTheTemplateAlone) {
  // This object lives on the stack, so it must not be installed itself: the widget would take
  // ownership and delete it.
  QGraphicsDropShadowEffect shadow_template;
  shadow_template.setOffset(0.9, 1.7);
  shadow_template.setBlurRadius(20.6);
  shadow_template.setColor(QColor(0x55, 0x96, 0xCA, 127));
  QWidget widget;
  ApplyShadowEffect(&shadow_template, &widget);
  auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(widget.graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(effect, &shadow_template);
  // Fractions are dropped, not rounded: 0.9 becomes 0, 1.7 becomes 1 and 20.6 becomes 20.
  EXPECT_EQ(effect->offset(), QPointF(0, 1));
  EXPECT_EQ(effect->blurRadius(), 20);
  EXPECT_EQ(effect->color(), QColor(0x55, 0x96, 0xCA, 127));
}
