#pragma once

#include <QPoint>
#include <functional>

class QWidget;

// What UI-kit windows ask of the main window (dark cover, centre point). The shell
// fills it while its main window is open; without one the calls do nothing.
struct MainWindowAccess {
  std::function<void(bool black)> set_black;
  std::function<QPoint(QWidget* window)> center_pos;
};

void SetMainWindowAccess(MainWindowAccess access);
void MainWindowSetBlack(bool black);
// False (and point unchanged) while no main window is open.
bool MainWindowCenterPos(QWidget* window, QPoint* point);
