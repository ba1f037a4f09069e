/*
 * Keeps one page table, built on first call with empty slots.
 */
#include "shell/main_window/main_window_pages.h"

MainWindowPageTable& GetMainWindowPages() {
  static MainWindowPageTable pages;
  return pages;
}
