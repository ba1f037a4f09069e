#pragma once

#include <functional>

class QWidget;

// What UI-kit windows ask of the main window (dark cover, the window they stand
// on). The shell fills it while its main window is open; without one the calls do
// nothing.
struct MainWindowAccess {
  std::function<void(bool black)> set_black;
  std::function<QWidget*()> window;
};

void SetMainWindowAccess(MainWindowAccess access);
void MainWindowSetBlack(bool black);
// The open main window, the owner that pop-ups over it centre on; null while none is open.
QWidget* MainWindowOwner();
