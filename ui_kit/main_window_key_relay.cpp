/*
 * Creates the single relay on the first GetInstance call; callers must not delete it.
 */
#include "ui_kit/main_window_key_relay.h"

MainWindowKeyRelay* MainWindowKeyRelay::GetInstance() {
  static MainWindowKeyRelay relay;
  return &relay;
}
