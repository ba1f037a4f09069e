#pragma once

#include "shell/main_window/main_window_pages.h"

// Page 0: the home page with the student demands, in the main window's page table.
MainWindowPage HomePageSlot();
// Asks for the trial-course status; the answer opens the panel over the main window.
void OpenTrialCoursePanel();
// Fills the main window's home page (0), teacher homepage (5) and trial-course hook.
void StartHomepage();
