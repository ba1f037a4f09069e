/*
 * Sends both exits through replaceable functions: login through the shell's shared hook, quitting
 * through a static held here.
 */
#include "diagnostics/ui/window_exits.h"

#include <QCoreApplication>

#include "shell/startup/hand_over_hooks.h"

namespace {

std::function<void()>& Quit() {
  static std::function<void()> quit = [] { QCoreApplication::quit(); };
  return quit;
}

}  // namespace

void SetLoginFormOpener(std::function<void()> opener) {
  GetHandOverHooks().show_login_window.Set(std::move(opener));
}

void OpenMainLoginForm() { ShowMainLoginForm(); }

void SetApplicationQuit(std::function<void()> quit) { Quit() = std::move(quit); }

void QuitApplication() {
  // Calling an empty std::function would throw, so an empty replacement makes quitting do nothing.
  if (Quit()) {
    Quit()();
  }
}
