/*
 * Maps class name and window id to a guarded pointer in two nested maps. Lookups filter entries
 * through IsLive, so an entry may outlast its window without being returned. CloseAllWindows bars
 * registration for good and then takes down the native windows.
 */
#include "ui_kit/window_registry.h"

#include <QWindow>

#include "ui_kit/base_window.h"

WindowRegistry& WindowRegistry::GetInstance() {
  static WindowRegistry registry;
  return registry;
}

bool WindowRegistry::RegisterWindow(const std::u16string& class_name,
                                    const std::u16string& window_id, BaseWindow* window) {
  if (closing_) {
    return false;
  }
  windows_[class_name][window_id] = window;
  return true;
}

void WindowRegistry::UnregisterWindow(const std::u16string& class_name,
                                      const std::u16string& window_id, const BaseWindow* window) {
  auto outer = windows_.find(class_name);
  if (outer == windows_.end()) {
    return;
  }
  auto inner = outer->second.find(window_id);
  if (inner == outer->second.end()) {
    return;
  }
  // A guarded pointer that went null still belongs to whoever registered it.
  if (window != nullptr && !inner->second.isNull() && inner->second.data() != window) {
    return;
  }
  // The inner map stays even when this empties it; lookups then answer as for an unknown class.
  outer->second.erase(inner);
}

QWidget* WindowRegistry::GetWindow(const std::u16string& class_name,
                                   const std::u16string& window_id) const {
  auto outer = windows_.find(class_name);
  if (outer == windows_.end()) {
    return nullptr;
  }
  auto inner = outer->second.find(window_id);
  if (inner == outer->second.end() || !IsLive(inner->second.data())) {
    return nullptr;
  }
  return inner->second.data();
}

QList<BaseWindow*> WindowRegistry::GetWindowsByClassName(const std::u16string& class_name) const {
  QList<BaseWindow*> result;
  auto outer = windows_.find(class_name);
  if (outer == windows_.end()) {
    return result;
  }
  for (const auto& entry : outer->second) {
    if (IsLive(entry.second.data())) {
      result.append(entry.second.data());
    }
  }
  return result;
}

QList<BaseWindow*> WindowRegistry::GetAllWindows() const {
  QList<BaseWindow*> result;
  for (const auto& outer : windows_) {
    for (const auto& entry : outer.second) {
      if (IsLive(entry.second.data())) {
        result.append(entry.second.data());
      }
    }
  }
  return result;
}

void WindowRegistry::CloseAllWindows() {
  // Set before the loop, so that code reacting to a closing window cannot register a new one.
  closing_ = true;
  // The list is a separate copy, so unregistering during the loop does not disturb the iteration.
  // It holds live windows only, which gives each a windowHandle() when the list is made.
  for (BaseWindow* window : GetAllWindows()) {
    window->windowHandle()->destroy();
  }
}

// Live: the object still exists and its native window has not been destroyed.
// Asking creates the native window of a window that has none yet, as the
// native handle lookup does.
bool WindowRegistry::IsLive(BaseWindow* window) {
  if (window == nullptr) {
    return false;
  }
  // Only a window without a QWindow gets one here. After destroy() the QWindow object remains
  // while its platform handle is null, so a closed window is reported as not live and is not
  // created again.
  if (window->windowHandle() == nullptr) {
    window->winId();
  }
  return window->windowHandle() != nullptr && window->windowHandle()->handle() != nullptr;
}
