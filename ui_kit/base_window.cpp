/*
 * Gives frameless windows their life cycle and their dragging. Create enters the window in the
 * registry and then lets the subclass build its content. A left press in the top band starts a
 * drag, which the move and release handlers carry on and end.
 */
#include "ui_kit/base_window.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>

#include "foundation/constants.h"
#include "ui_kit/window_registry.h"

BaseWindow::BaseWindow(QWidget* parent)
    : QWidget(parent), drag_(this, [this]() { return StartSystemMove(); }) {
  setWindowFlags(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(QString::fromLatin1(kAppIconPath)));
}

// Not callable from a base constructor: both steps reach pure virtual methods.
void BaseWindow::Create() {
  RegisterWindow();
  InitWindow();
}

bool BaseWindow::RegisterWindow() {
  return WindowRegistry::GetInstance().RegisterWindow(GetWindowClassName(), GetWindowId(), this);
}

void BaseWindow::UnregisterWindow() {
  WindowRegistry::GetInstance().UnregisterWindow(GetWindowClassName(), GetWindowId(), this);
}

void BaseWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  press_point_ = event->pos();
  if (press_point_.y() < kDragBandHeight && drag_.Press(event) == WindowDrag::Start::kBySystem) {
    event->ignore();
  }
}

void BaseWindow::mouseMoveEvent(QMouseEvent* event) { drag_.Move(event); }

void BaseWindow::mouseReleaseEvent(QMouseEvent* /*event*/) { drag_.Release(); }

void BaseWindow::closeEvent(QCloseEvent* event) {
  // The registry was handed this pointer, so the entry goes before WA_DeleteOnClose deletes the
  // window.
  UnregisterWindow();
  event->accept();
}

bool BaseWindow::StartSystemMove() { return WindowDrag::StartSystemMove(this); }
