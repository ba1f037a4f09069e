/*
 * Finds the registered lesson window and casts it to its interface; a null or unrelated window
 * gives null, which callers must test.
 */
#include "lesson/window/ui/class_online_window_interface.h"

#include "foundation/window_class_names.h"
#include <QWidget>

#include "ui_kit/window_registry.h"

ClassOnlineWindowInterface* GetClassOnlineWindow() {
  QWidget* window = WindowRegistry::GetInstance().GetWindow(
      window_class_names::kClassOnlineWindow, window_class_names::kClassOnlineWindow);
  return dynamic_cast<ClassOnlineWindowInterface*>(window);
}
