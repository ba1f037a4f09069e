#pragma once

#include "shell/main_window/main_window_pages.h"

// The student page's slot: the student list and the error notes, with the
// main window's turn to the library's error books and the trial guide.
MainWindowPage MyStudentPageSlot();

// Makes the student and friend services on the GUI thread, where their
<<<<<<< HEAD
// signals' receivers live, fills the students' hooks and the main window's
// student details pop-up, free-trial notice and search page. Once, at
// start-up, before the main window opens. The students' page slot is filled
// by the student list.
=======
// signals' receivers live, fills the students' hooks, page slot and the hint
// panel's name form. Once, at start-up, before the main window opens.
>>>>>>> st3
void StartMyStudent();
