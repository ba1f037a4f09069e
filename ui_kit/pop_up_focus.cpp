/*
 * Activates the pop-up's window if it is inactive, then focuses the pop-up.
 */
#include "ui_kit/pop_up_focus.h"

#include <QWidget>

void TakePopUpFocus(QWidget* pop_up) {
  if (!pop_up->isActiveWindow()) {
    pop_up->activateWindow();
  }
  pop_up->setFocus();
}
