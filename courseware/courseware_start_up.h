#pragma once

// Fills the lesson's and the main window's courseware ports with this
// subsystem's models, tiles and deck converter.
void StartCourseware();
