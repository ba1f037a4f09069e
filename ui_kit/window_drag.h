#pragma once

#include <QPoint>
#include <functional>

class QMouseEvent;
class QWidget;

// Moves a top-level window with the mouse. The window system moves it where
// it can (QWindow::startSystemMove); elsewhere the window follows the mouse
// until the button is released. Owned by the window it moves.
class WindowDrag {
public:
  enum class Start { kNone, kBySystem, kFollowing };
  // Asks the window system to move the window; false where it cannot.
  using SystemMove = std::function<bool()>;

  explicit WindowDrag(QWidget* window);
  WindowDrag(QWidget* window, SystemMove system_move);

  // Starts a drag on a left-button press; any other press starts none.
  Start Press(const QMouseEvent* event);
  // Moves the window while a drag of its own runs; true when it moved.
  bool Move(const QMouseEvent* event);
  void Release() { following_ = false; }
  bool IsFollowing() const { return following_; }

  // The window system's move of the window, false where it has none.
  static bool StartSystemMove(QWidget* window);

private:
  QWidget* window_;
  SystemMove system_move_;
  QPoint grab_offset_;
  bool following_ = false;
};
