/*
 * Keeps one set of services, built on first call with hooks unfilled.
 */
#include "shell/main_window/main_window_services.h"

MainWindowServices& GetMainWindowServices() {
  static MainWindowServices services;
  return services;
}
