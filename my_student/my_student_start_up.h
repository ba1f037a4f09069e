#pragma once

#include "shell/main_window/main_window_pages.h"

// The student page's slot: the student list and the error notes, with the
// main window's turn to the library's error books and the trial guide.
MainWindowPage MyStudentPageSlot();

// Makes the student and friend services on the GUI thread, where their
// signals' receivers live, fills the students' hooks, the student page's and
// the search page's slots, the main window's student details pop-up and
// free-trial notice, and the hint panel's name form. Once, at start-up, before
// the main window opens.
void StartMyStudent();
