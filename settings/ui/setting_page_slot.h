#pragma once

#include "shell/main_window/main_window_pages.h"

// The main window's settings page: built with the window, its device tests
// run only while it is shown.
MainWindowPage SettingPageSlot();
