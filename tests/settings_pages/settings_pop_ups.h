/*
 * Finds the visible confirmation pop-ups among the application's top-level widgets and closes
 * them, delivering deferred deletions at once.
 */
#pragma once

#include <QApplication>
#include <QLabel>

#include "ui_kit/confirmation_pop_up_form.h"

// The confirmation pop-ups the settings page opens, newest last.
inline std::vector<ConfirmationPopUpForm*> OpenSettingsPopUps() {
  std::vector<ConfirmationPopUpForm*> open;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<ConfirmationPopUpForm*>(widget);
    if (form != nullptr && form->isVisible()) {
      open.push_back(form);
    }
  }
  return open;
}

inline void CloseSettingsPopUps() {
  // Loops over a snapshot, so closing a form cannot disturb the iteration.
  for (ConfirmationPopUpForm* form : OpenSettingsPopUps()) {
    form->close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
