#pragma once

#include <QPixmap>
#include <functional>

#include "im/ui/capture/capture_desktop.h"

// One capture over the screen for a caller that must hear how it ended: exactly
// one of the callbacks runs, on the GUI thread, whichever way the overlay
// closes (a confirm; the toolbar's cancel, Escape, a right click; or the
// overlay destroyed from outside). The overlay owns itself.
void StartCaptureSession(std::function<void(const QPixmap&)> captured,
                         std::function<void()> cancelled,
                         const CaptureDesktopGrab& grab = GrabPrimaryDesktop);
