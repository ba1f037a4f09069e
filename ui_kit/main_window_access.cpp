#include "ui_kit/main_window_access.h"

namespace {

MainWindowAccess& Access() {
  static MainWindowAccess access;
  return access;
}

}  // namespace

void SetMainWindowAccess(MainWindowAccess access) { Access() = std::move(access); }

void MainWindowSetBlack(bool black) {
  if (Access().set_black) {
    Access().set_black(black);
  }
}

bool MainWindowCenterPos(QWidget* window, QPoint* point) {
  if (!Access().center_pos) {
    return false;
  }
  *point = Access().center_pos(window);
  return true;
}
