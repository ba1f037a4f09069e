#pragma once

#include <QPoint>
#include <QWidget>
#include <string>

#include "ui_kit/window_drag.h"

class QMenu;

// Base of the program's top-level windows: frameless, deleted when closed,
// dragged by its top band, and registered in WindowRegistry under its class
// name and window id from Create until it closes.
class BaseWindow : public QWidget {
  Q_OBJECT

public:
  // Rows from the top that start a window drag.
  static constexpr int kDragBandHeight = 66;

  explicit BaseWindow(QWidget* parent = nullptr);

  // Registers, then builds the content (also when the registry refused).
  virtual void Create();
  virtual std::u16string GetWindowClassName() const = 0;
  virtual std::u16string GetWindowId() const = 0;
  virtual void InitWindow() = 0;
  // Only the main window has a tray menu.
  virtual void CreateTrayMenu() {}
  virtual void AttachTrayMenu() {}

  bool RegisterWindow();
  void UnregisterWindow();

  QPoint GetPressPoint() const { return press_point_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  // Asks the window system to move the window with the mouse; false where it
  // cannot, and the window then follows the mouse itself.
  virtual bool StartSystemMove();
  // The drag that windows with their own mouse handling start where they allow it.
  WindowDrag& Drag() { return drag_; }

  QMenu* tray_menu_ = nullptr;

private:
  QPoint press_point_;
  WindowDrag drag_;
};
