#include "diagnostics/ui/window_exits.h"

#include <QCoreApplication>

#include "foundation/log_line.h"

namespace {

std::function<void()>& LoginOpener() {
  static std::function<void()> opener;
  return opener;
}

std::function<void()>& Quit() {
  static std::function<void()> quit = [] { QCoreApplication::quit(); };
  return quit;
}

}  // namespace

void SetLoginFormOpener(std::function<void()> opener) { LoginOpener() = std::move(opener); }

void OpenMainLoginForm() {
  if (LoginOpener()) {
    LoginOpener()();
  } else {
    LOG_LINE(LV_ERR, u"no login window to open");
  }
}

void SetApplicationQuit(std::function<void()> quit) { Quit() = std::move(quit); }

void QuitApplication() {
  if (Quit()) {
    Quit()();
  }
}
