/*
 * Runs a window drag: Press first offers the move to the window system and otherwise records where
 * the window was grabbed, after which Move derives the window's position from the mouse.
 */
#include "ui_kit/window_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowDrag::WindowDrag(QWidget* window)
    : WindowDrag(window, [window]() { return StartSystemMove(window); }) {}

WindowDrag::WindowDrag(QWidget* window, SystemMove system_move)
    : window_(window), system_move_(std::move(system_move)) {}

WindowDrag::Start WindowDrag::Press(const QMouseEvent* event) {
  // Cleared first, so that a press the window system takes over leaves no earlier drag running.
  following_ = false;
  if (event->button() != Qt::LeftButton) {
    return Start::kNone;
  }
  if (system_move_ && system_move_()) {
    return Start::kBySystem;
  }
  // Grabbed at (130, 210) with the window at (100, 200), the offset is (30, 10); a mouse at (150,
  // 230) then puts the window at (120, 220).
  grab_offset_ = event->globalPos() - window_->pos();
  following_ = true;
  return Start::kFollowing;
}

bool WindowDrag::Move(const QMouseEvent* event) {
  if (!following_ || !(event->buttons() & Qt::LeftButton)) {
    return false;
  }
  window_->move(event->globalPos() - grab_offset_);
  return true;
}

bool WindowDrag::StartSystemMove(QWidget* window) {
  QWindow* handle = window->window()->windowHandle();
  return handle != nullptr && handle->startSystemMove();
}
