#pragma once

// Makes the student service on the GUI thread, where its signals' receivers
// live, and fills the main window's student details pop-up and free-trial
// notice. Once, at start-up, before the main window opens. The students' page
// slot is filled by the student list.
void StartMyStudent();
