#pragma once

#include <QColor>

class QGraphicsDropShadowEffect;

// Sets the shared drop-shadow templates to their offsets, blur radii and
// colours. Forms copy a template onto their own effect; a template is never
// installed on a widget.
void InitShadowEffects();

// Each getter sets the alpha of its template's colour to fraction x 255 and
// returns the template.
QGraphicsDropShadowEffect* GetBlueShadowEffect(double fraction);
QGraphicsDropShadowEffect* GetBlueShadowEffectSmall(double fraction);
QGraphicsDropShadowEffect* GetGreyShadowEffect(double fraction);

// A copy of the shared blue colour with its alpha set to fraction x 255.
QColor GetBlueShadowColor(double fraction);
