#include "ui_kit/base_window.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QWindow>

#include "foundation/constants.h"
#include "ui_kit/window_registry.h"

BaseWindow::BaseWindow(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(QString::fromLatin1(kAppIconPath)));
}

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
  if (press_point_.y() >= kDragBandHeight) {
    return;
  }
  if (StartSystemMove()) {
    event->ignore();
    return;
  }
  manual_drag_ = true;
}

void BaseWindow::mouseMoveEvent(QMouseEvent* event) {
  if (manual_drag_ && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPos() - press_point_);
  }
}

void BaseWindow::mouseReleaseEvent(QMouseEvent* /*event*/) { manual_drag_ = false; }

void BaseWindow::closeEvent(QCloseEvent* event) {
  UnregisterWindow();
  event->accept();
}

bool BaseWindow::StartSystemMove() {
  QWindow* handle = window()->windowHandle();
  return handle != nullptr && handle->startSystemMove();
}
