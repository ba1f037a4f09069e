#pragma once

#include <QRect>
#include <QSize>

// The zoom factor that fits an image of `image` size into `area`: 1.0 when it
// fits already, else the smaller ratio in tenths, never below 0.1. Computed in
// single precision so that the viewer and the clip window agree on the pixel.
float FitImageScale(const QSize& image, const QSize& area);

// The desktop work area (the screen without the task bar) of the primary screen.
QRect GetWorkArea();
