/*
 * Keeps one process-wide MainWindowAccess, which SetMainWindowAccess replaces as a whole; both
 * helpers test their function before calling it.
 */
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

QWidget* MainWindowOwner() { return Access().window ? Access().window() : nullptr; }
