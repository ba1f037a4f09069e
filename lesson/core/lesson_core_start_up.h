#pragma once

// Builds the lesson command hub and the online-lesson manager on the GUI thread,
// before any call or lesson window needs them.
void StartLessonManagers();
