/*
 * Photographs the primary screen through Qt, where window id 0 means the whole screen.
 */
#include "im/ui/capture/capture_desktop.h"

#include <QGuiApplication>
#include <QScreen>

CaptureDesktop GrabPrimaryDesktop() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return {};
  }
  return {screen->grabWindow(0), screen->geometry()};
}
