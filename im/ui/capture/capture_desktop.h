#pragma once

#include <QPixmap>
#include <QRect>
#include <functional>

// What a capture cuts from: the photograph of the screen and where that screen
// lies on the desktop (the overlay covers it; the toolbar must stay on it).
struct CaptureDesktop {
  QPixmap picture;
  QRect geometry;
};

// Takes the photograph when an overlay is made; tests hand in a fake screen.
using CaptureDesktopGrab = std::function<CaptureDesktop()>;

// The whole primary screen; an empty picture when there is no screen.
CaptureDesktop GrabPrimaryDesktop();
