#pragma once

// Fills the lesson core's window table and form factories with this
// subsystem's windows, before any call or lesson needs them.
void StartLessonWindows();
