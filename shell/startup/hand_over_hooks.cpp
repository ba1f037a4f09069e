/*
 * Keeps one set of hand-over hooks, built on first call.
 */
#include "shell/startup/hand_over_hooks.h"

HandOverHooks& GetHandOverHooks() {
  static HandOverHooks hooks;
  return hooks;
}

void ShowMainLoginForm() { GetHandOverHooks().show_login_window.Run(); }
