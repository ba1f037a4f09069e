/*
 * Checks the blur, offset and colour of the shadow effects and how an opacity becomes an alpha:
 * times 255 with the fraction cut, so 0.5 gives 127 and 0.3 gives 76.
 */
#include "foundation/widgets/shadow_templates.h"

#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>

namespace {

TEST(ShadowTemplatesTest, TemplatesAndAlpha) {
  InitShadowEffects();
  QGraphicsDropShadowEffect* blue = GetBlueShadowEffect(0.5);
  EXPECT_EQ(blue->color(), QColor(0x55, 0x96, 0xCA, 127));
  EXPECT_EQ(blue->blurRadius(), 20);
  EXPECT_EQ(blue->offset(), QPointF(0, 1));
  // The same object comes back with its alpha changed, so pointers obtained earlier show the new
  // opacity too.
  EXPECT_EQ(GetBlueShadowEffect(1.0), blue);
  EXPECT_EQ(blue->color().alpha(), 255);

  QGraphicsDropShadowEffect* small = GetBlueShadowEffectSmall(0.3);
  EXPECT_EQ(small->blurRadius(), 10);
  EXPECT_EQ(small->color(), QColor(0x55, 0x96, 0xCA, 76));

  QGraphicsDropShadowEffect* grey = GetGreyShadowEffect(0);
  EXPECT_EQ(grey->blurRadius(), 20);
  EXPECT_EQ(grey->color(), QColor(0x7B, 0x90, 0x9A, 0));
  EXPECT_EQ(grey->parent(), nullptr);

  EXPECT_EQ(GetBlueShadowColor(0.5), QColor(0x55, 0x96, 0xCA, 127));
  EXPECT_EQ(GetBlueShadowColor(0.2).alpha(), 51);
}

}  // namespace
