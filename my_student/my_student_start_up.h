#pragma once

// Makes the student and friend services on the GUI thread, where their
// signals' receivers live, fills the students' hooks and the main window's
// student details pop-up, free-trial notice and search page. Once, at
// start-up, before the main window opens. The students' page slot is filled
// by the student list.
void StartMyStudent();
