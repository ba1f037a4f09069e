/*
 * Keeps one process-wide set of shadow effects that callers use as patterns. InitShadowEffects
 * gives them their offset, blur and base colour and has to run before the getters, which change
 * nothing but the alpha. As each getter returns the shared object itself, a later call with
 * another fraction also changes what an earlier caller still points to.
 */
#include "foundation/widgets/shadow_templates.h"

#include <QGraphicsDropShadowEffect>

namespace {

const char kBlueShadow[] = "#5596CA";
const char kGreyShadow[] = "#7B909A";

struct ShadowTemplates {
  // Live for the whole process and have no parent.
  QGraphicsDropShadowEffect* none = new QGraphicsDropShadowEffect;
  QGraphicsDropShadowEffect* blue_small = new QGraphicsDropShadowEffect;
  QGraphicsDropShadowEffect* blue = new QGraphicsDropShadowEffect;
  QGraphicsDropShadowEffect* grey = new QGraphicsDropShadowEffect;
  QColor blue_color;
};

ShadowTemplates& Templates() {
  static ShadowTemplates* templates = new ShadowTemplates;
  return *templates;
}

void Configure(QGraphicsDropShadowEffect* effect, qreal offset_y, qreal blur, const QColor& color) {
  effect->setOffset(0, offset_y);
  effect->setBlurRadius(blur);
  effect->setColor(color);
}

// Truncates, so 0.5 gives 127. The fraction should lie in 0 to 1, as QColor takes an alpha of
// 0-255.
int AlphaOf(double fraction) { return static_cast<int>(fraction * 255); }

QGraphicsDropShadowEffect* WithAlpha(QGraphicsDropShadowEffect* effect, double fraction) {
  QColor color = effect->color();
  color.setAlpha(AlphaOf(fraction));
  effect->setColor(color);
  return effect;
}

}  // namespace

void InitShadowEffects() {
  ShadowTemplates& templates = Templates();
  Configure(templates.none, 0, 0, QColor(255, 255, 255, 0));
  Configure(templates.blue_small, 1, 10, QColor(kBlueShadow));
  Configure(templates.blue, 1, 20, QColor(kBlueShadow));
  Configure(templates.grey, 1, 20, QColor(kGreyShadow));
  // Taken after Configure, which has just set the blue; before that the member is a default,
  // invalid QColor.
  templates.blue_color = templates.blue_small->color();
}

QGraphicsDropShadowEffect* GetBlueShadowEffect(double fraction) {
  return WithAlpha(Templates().blue, fraction);
}

QGraphicsDropShadowEffect* GetBlueShadowEffectSmall(double fraction) {
  return WithAlpha(Templates().blue_small, fraction);
}

QGraphicsDropShadowEffect* GetGreyShadowEffect(double fraction) {
  return WithAlpha(Templates().grey, fraction);
}

QColor GetBlueShadowColor(double fraction) {
  QColor& color = Templates().blue_color;
  color.setAlpha(AlphaOf(fraction));
  // Returned by value, so later calls do not alter a colour already handed out.
  return color;
}
