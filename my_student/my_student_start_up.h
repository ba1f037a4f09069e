#pragma once

// Makes the student and friend services on the GUI thread, where their
// signals' receivers live, and fills the students' hooks. Once, at start-up,
// before the main window opens. The students' page slot is filled by the
// student list.
void StartMyStudent();
