#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The capture toolbar's fixed size.
constexpr QSize kCaptureToolbarSize(172, 78);

// Where the toolbar goes for a selection (both in desktop coordinates): below
// the selection's bottom-right corner, else beside it, else inside it, and
// always on the screen when the screen can hold it.
QPoint CaptureToolbarPosition(const QRect& selection, const QRect& screen);
