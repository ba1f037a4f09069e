#pragma once

#include <utility>

#include "ui_kit/window_registry.h"

// The lesson's stand-alone windows exist once each, registered under their
// class name as both keys.

template <typename Window>
Window* FindRegisteredWindow(const char16_t* key) {
  return qobject_cast<Window*>(WindowRegistry::GetInstance().GetWindow(key, key));
}

// Shows, raises and activates the window; false when there is none.
inline bool RaiseOpenWindow(QWidget* window) {
  if (window == nullptr) {
    return false;
  }
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}

// Builds a window without parent, registers it and shows it.
template <typename Window, typename... Args>
Window* OpenRegisteredWindow(Args&&... args) {
  auto* window = new Window(std::forward<Args>(args)..., nullptr);
  window->Create();
  window->show();
  return window;
}
