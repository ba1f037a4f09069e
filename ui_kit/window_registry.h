#pragma once

#include <QList>
#include <QPointer>
#include <map>
#include <string>

class BaseWindow;
class QWidget;

// The open top-level windows by class name and window id, so that each window
// exists once per key and any code can reach one without holding a pointer.
// GUI thread only; the registry never owns or deletes a window. Entries hold
// guarded pointers, so a window deleted without closing is never returned.
class WindowRegistry {
public:
  // The process's registry; tests build registries of their own.
  static WindowRegistry& GetInstance();
  WindowRegistry() = default;

  // Stores the window under the two keys, replacing an earlier entry; false
  // (nothing stored) once CloseAllWindows has run.
  bool RegisterWindow(const std::u16string& class_name, const std::u16string& window_id,
                      BaseWindow* window);
  // Removes the entry under the two keys. With a window given, only when the
  // entry still holds that window, so an older window closing never removes a
  // newer one registered under the same keys.
  void UnregisterWindow(const std::u16string& class_name, const std::u16string& window_id,
                        const BaseWindow* window = nullptr);

  // The live window under the keys, or null.
  QWidget* GetWindow(const std::u16string& class_name, const std::u16string& window_id) const;
  // Live windows of one class name, in window-id order.
  QList<BaseWindow*> GetWindowsByClassName(const std::u16string& class_name) const;
  // Live windows in class-name, then window-id order.
  QList<BaseWindow*> GetAllWindows() const;

  // Refuses every later registration and destroys the native window of every
  // live registered window; the entries stay.
  void CloseAllWindows();
  bool IsClosing() const { return closing_; }

private:
  using WindowMap = std::map<std::u16string, QPointer<BaseWindow>>;

  static bool IsLive(BaseWindow* window);

  std::map<std::u16string, WindowMap> windows_;
  bool closing_ = false;
};
